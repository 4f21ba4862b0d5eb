#pragma once
// A Unicode category as the sorted ranges of its code points, for builds
// that carry the category's table instead of utf8proc.

#include <algorithm>
#include <cstddef>
#include <iterator>

struct CodePointRange {
    char32_t first, last;
};

template <std::size_t N>
bool InRanges(char32_t code, const CodePointRange (&ranges)[N]) {
    const auto after = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                                        [](char32_t c, const CodePointRange& r) { return c < r.first; });
    return after != std::begin(ranges) && code <= std::prev(after)->last;
}
