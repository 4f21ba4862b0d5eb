#pragma once
// The attendant's address, as the chat page hands it over for a reverse VNC
// connection: a host with an optional port, and nothing else. It is checked
// before any tool command line is built, because those lines run through the
// command interpreter, where any other character could start a command of
// its own (and where x11vnc would read "/", "+", "," or "=" as a file, a
// repeater or a list).

#include "platform/Dialogs.h"
#include "text/HostNames.h"

#include <cstdint>
#include <string>
#include <string_view>

// A host (IPv4, IPv6 bare or in brackets, DNS name) with, except for a bare
// IPv6 address, an optional ":" and a port 1-65535 without leading zeros.
bool IsAttendantAddress(std::u16string_view address);

// A valid address's host, without brackets, and port: 5500, where viewers
// listen for reverse connections, when it names none.
struct AttendantEndpoint {
    std::u16string host;
    std::uint16_t port = 5500;
};
AttendantEndpoint EndpointOf(std::u16string_view address);

// Accepts a valid address; otherwise writes the refusal to the action log,
// tells the user (with `dialogs`, or those in force) and answers false. No
// tool may be started then.
bool AcceptAttendantAddress(std::u16string_view address, platform::IDialogs* dialogs = nullptr);
