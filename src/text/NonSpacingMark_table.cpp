#include "text/CodePointRanges.h"
#include "text/NonSpacingMark.h"

namespace {

// Written at build time from utf8proc's data by tools/mark-table.
constexpr CodePointRange kMarks[] = {
#include "NonSpacingMarks.inc"
};

}  // namespace

bool IsNonSpacingMark(char32_t code) { return InRanges(code, kMarks); }
