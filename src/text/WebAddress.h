#pragma once
// The parts of an address that decide where it goes: its scheme, host and
// port. Addresses come from the page's engine in their canonical form (host
// in its ASCII form, IPv6 in brackets), so the parts are read as written.

#include <string>
#include <string_view>

struct AddressParts {
    std::string scheme;  // lower case; empty when the address has none
    std::string host;    // lower case, without user, port and IPv6 brackets
    int port = -1;       // -1: none written, the scheme's default
    bool operator==(const AddressParts&) const = default;
};

AddressParts AddressPartsOf(std::string_view address);

// The address as the action log names a document: scheme, host and port,
// never its path or query (the chat address carries the user's token).
std::string OriginText(std::string_view address);
