#pragma once
// How a host is written: an IPv4 or IPv6 address, or a DNS name, checked
// character by character so that what passes can be handed on safely.

#include <cstddef>
#include <string_view>

// Four decimal numbers 0-255 separated by dots, without leading zeros.
bool IsIPv4Address(std::u16string_view text);
// Eight groups of 1-4 hex digits, one "::" for a run of zero groups, an IPv4
// address as the last two groups allowed; no brackets, no zone.
bool IsIPv6Address(std::u16string_view text);
// Labels of ASCII letters, digits and "-" (never first or last), 1-63
// characters each, joined by dots, 253 characters at most; a name whose last
// label is all digits must be an IPv4 address instead.
bool IsDnsName(std::u16string_view text);
// A decimal number in [min, max] with at most `digits` digits and no leading zero.
bool IsDecimalIn(std::u16string_view text, std::size_t digits, unsigned min, unsigned max);
