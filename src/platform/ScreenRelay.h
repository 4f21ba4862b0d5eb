#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Remote assistance with a VNC server that only listens (wayvnc): the
// server is started for the session, on a socket only this user reaches,
// and a relay of ours joins it to the attendant's viewer, which listens for
// the reverse connection. The session lasts until the viewer or the server
// goes, Stop() is called, or the program ends; the server goes with it.
// Why a session could not start: in words for the user, and the server's
// own words for the action log.
struct RelayFailure {
    std::u16string reason;
    std::u16string serverOutput;
};

class IScreenRelay {
public:
    virtual ~IScreenRelay() = default;
    // Starts `server` and connects it to host:port, after ending any earlier
    // session. Nothing once both ends are joined.
    virtual std::optional<RelayFailure> Start(const std::u16string& server, const std::u16string& host,
                                              std::uint16_t port) = 0;
    virtual void Stop() = 0;
};

}  // namespace platform
