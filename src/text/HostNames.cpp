#include "text/HostNames.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool AllDigits(std::u16string_view text) {
    for (char16_t c : text)
        if (!IsDigit(c)) return false;
    return !text.empty();
}

// Counts the 16-bit groups of one side of an IPv6 address; an IPv4 address
// may stand for the last two when `ipv4Tail` allows it.
bool CountGroups(std::u16string_view side, bool ipv4Tail, int& groups) {
    groups = 0;
    if (side.empty()) return true;
    while (true) {
        const auto colon = side.find(u':');
        const std::u16string_view group = side.substr(0, colon);
        if (colon == std::u16string_view::npos && ipv4Tail && group.find(u'.') != std::u16string_view::npos) {
            if (!IsIPv4Address(group)) return false;
            groups += 2;
            return true;
        }
        if (group.empty() || group.size() > 4) return false;
        for (char16_t c : group)
            if (!IsHexDigit(c)) return false;
        ++groups;
        if (colon == std::u16string_view::npos) return true;
        side.remove_prefix(colon + 1);
    }
}

}  // namespace

bool IsDecimalIn(std::u16string_view text, std::size_t digits, unsigned min, unsigned max) {
    if (!AllDigits(text) || text.size() > digits || (text.size() > 1 && text[0] == u'0')) return false;
    unsigned value = 0;
    for (char16_t c : text) value = value * 10 + static_cast<unsigned>(c - u'0');
    return value >= min && value <= max;
}

bool IsIPv4Address(std::u16string_view text) {
    for (int part = 0; part < 4; ++part) {
        const auto dot = text.find(u'.');
        if ((part < 3) == (dot == std::u16string_view::npos)) return false;
        if (!IsDecimalIn(text.substr(0, dot), 3, 0, 255)) return false;
        if (dot != std::u16string_view::npos) text.remove_prefix(dot + 1);
    }
    return true;
}

bool IsIPv6Address(std::u16string_view text) {
    int left = 0, right = 0;
    const auto gap = text.find(u"::");
    if (gap == std::u16string_view::npos) return CountGroups(text, true, left) && left == 8;
    return CountGroups(text.substr(0, gap), false, left) && CountGroups(text.substr(gap + 2), true, right) &&
           left + right <= 7;
}

bool IsDnsName(std::u16string_view text) {
    if (text.empty() || text.size() > 253) return false;
    std::u16string_view label;
    while (true) {
        const auto dot = text.find(u'.');
        label = text.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-') return false;
        for (char16_t c : label)
            if (!IsLetter(c) && !IsDigit(c) && c != u'-') return false;
        if (dot == std::u16string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    // A numeric last label makes the name read as an IPv4 address.
    return !AllDigits(label);
}

