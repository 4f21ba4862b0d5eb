#include "text/CodePointRanges.h"
#include "text/FormatCharacter.h"

namespace {

// Written at build time from utf8proc's data by tools/mark-table.
constexpr CodePointRange kFormatCharacters[] = {
#include "FormatCharacters.inc"
};

}  // namespace

bool IsFormatCharacter(char32_t code) { return InRanges(code, kFormatCharacters); }
