#pragma once
// A file name that came from outside (a server's download, say), made safe
// to create in a folder of the user's on either system.

#include <cstddef>
#include <string>
#include <string_view>

// How a system counts a file name against its limit.
enum class NameUnits {
    Utf8Bytes,   // Linux and most Unix file systems
    Utf16Units,  // Windows
};

// The longest name a file system takes, in its units.
inline constexpr std::size_t kLongestFileName = 255;

// This build's system's units.
NameUnits SystemNameUnits();

// `name` in at most `room` units: its extension (a short one) is kept and the
// part before it is cut, only ever between whole characters (a letter with
// its combining marks, never half of a UTF-16 pair).
std::u16string FitFileName(std::u16string_view name, std::size_t room, NameUnits units = SystemNameUnits());

// Keeps only the last path component; characters that Windows refuses in a
// name and control characters become "_"; invisible format characters
// (direction marks and overrides, zero-width ones) go, so the name reads as
// it is; leading dots and blanks, and trailing dots and blanks, go; a name
// the system reserves for a device (CON, NUL, COM1, ... with any extension)
// gets a "_" in front; an overlong name is fitted to the system's limit. An
// empty result becomes `fallback`.
std::u16string SafeFileName(std::u16string_view proposed, std::u16string_view fallback = u"arquivo",
                            NameUnits units = SystemNameUnits());
