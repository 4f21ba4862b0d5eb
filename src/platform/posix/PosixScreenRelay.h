#pragma once

#include "platform/ScreenRelay.h"

#include <future>
#include <mutex>
#include <thread>

namespace platform {

// wayvnc on a Unix socket in a folder of the user's own, and the relay on
// a thread that lives as long as the session: the server is its child and
// is told to end when that thread ends, also when the process ends
// abruptly.
class PosixScreenRelay : public IScreenRelay {
public:
    ~PosixScreenRelay() override;
    std::optional<RelayFailure> Start(const std::u16string& server, const std::u16string& host,
                                      std::uint16_t port) override;
    void Stop() override;

private:
    std::mutex mutex_;
    std::thread session_;
    int stop_[2] = {-1, -1};  // a pipe: written to end the session
};

}  // namespace platform
