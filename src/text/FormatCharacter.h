#pragma once
// Invisible format characters: Unicode general category Cf (direction marks
// and overrides, zero-width joiners, the byte order mark, ...), as utf8proc's
// character data has it.

bool IsFormatCharacter(char32_t code);
