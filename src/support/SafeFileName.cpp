#include "support/SafeFileName.h"

#include "platform/FileSystem.h"
#include "text/FormatCharacter.h"
#include "text/NonSpacingMark.h"
#include "text/TextUtils.h"

#include <array>
#include <utility>

namespace {

// An extension longer than this is no extension but part of the name.
constexpr std::size_t kLongestExtension = 16;

bool Forbidden(char16_t c) {
    return c < 0x20 || c == 0x7F || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos;
}

bool ReservedForADevice(std::u16string_view name) {
    static constexpr std::array<std::u16string_view, 4> kPlain{u"con", u"prn", u"aux", u"nul"};
    const std::u16string stem = AsciiLower(name.substr(0, name.find(u'.')));
    for (const auto reserved : kPlain)
        if (stem == reserved) return true;
    // COM1 to COM9 and LPT1 to LPT9.
    return stem.size() == 4 && (stem.starts_with(u"com") || stem.starts_with(u"lpt")) && stem[3] >= u'1' &&
           stem[3] <= u'9';
}

bool HighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool LowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point at `at` and how many units it takes; a lone surrogate
// stands for itself.
std::pair<char32_t, std::size_t> CodePointAt(std::u16string_view text, std::size_t at) {
    if (HighSurrogate(text[at]) && at + 1 < text.size() && LowSurrogate(text[at + 1]))
        return {0x10000 + ((char32_t(text[at]) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00), 2};
    return {text[at], 1};
}

std::size_t Units(char32_t code, NameUnits units) {
    if (units == NameUnits::Utf16Units) return code > 0xFFFF ? 2 : 1;
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

std::size_t Length(std::u16string_view text, NameUnits units) {
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto [code, size] = CodePointAt(text, at);
        length += Units(code, units);
        at += size;
    }
    return length;
}

}  // namespace

NameUnits SystemNameUnits() {
    return platform::kPathSeparator == u'\\' ? NameUnits::Utf16Units : NameUnits::Utf8Bytes;
}

std::u16string FitFileName(std::u16string_view name, std::size_t room, NameUnits units) {
    if (Length(name, units) <= room) return std::u16string(name);
    const auto dot = name.rfind(u'.');
    const std::u16string_view extension =
        dot != std::u16string_view::npos && dot > 0 && name.size() - dot <= kLongestExtension ? name.substr(dot)
                                                                                              : std::u16string_view();
    const std::u16string_view stem = name.substr(0, name.size() - extension.size());
    const std::size_t extensionLength = Length(extension, units);
    if (extensionLength >= room) return std::u16string(FitFileName(stem, room, units));
    // Whole characters only: a cut falls before a code point that is no
    // combining mark of the one before.
    std::size_t keep = 0, length = 0;
    for (std::size_t at = 0; at < stem.size();) {
        const auto [code, size] = CodePointAt(stem, at);
        if (length + Units(code, units) + extensionLength > room) break;
        length += Units(code, units);
        at += size;
        if (at == stem.size() || !NonSpacingMarkAt(stem, at)) keep = at;
    }
    return std::u16string(stem.substr(0, keep)) + std::u16string(extension);
}

std::u16string SafeFileName(std::u16string_view proposed, std::u16string_view fallback, NameUnits units) {
    const auto cut = proposed.find_last_of(u"/\\");
    const std::u16string_view last = cut == std::u16string_view::npos ? proposed : proposed.substr(cut + 1);
    std::u16string name;
    for (std::size_t at = 0; at < last.size();) {
        const auto [code, size] = CodePointAt(last, at);
        if (!IsFormatCharacter(code)) {
            const bool lone = size == 1 && (HighSurrogate(last[at]) || LowSurrogate(last[at]));
            name += lone || Forbidden(last[at]) ? std::u16string(u"_") : std::u16string(last.substr(at, size));
        }
        at += size;
    }
    const auto first = name.find_first_not_of(u". ");
    name = first == std::u16string::npos ? std::u16string() : name.substr(first);
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
    if (name.empty()) return std::u16string(fallback);
    if (ReservedForADevice(name)) name = u"_" + name;
    return FitFileName(name, kLongestFileName, units);
}
