#pragma once
// What a window does when the process that runs its page ends (a crash, a
// kill, no memory left): the page loads again by itself once; when it ends
// again soon after, the window gives up as on a page that cannot be loaded.
//
// Free of Qt: the engine layer tells it each end and carries out the answer.

#include <chrono>
#include <optional>

namespace engine {

class RendererEnds {
public:
    using Clock = std::chrono::steady_clock;
    enum class Step { LoadAgain, GiveUp };

    // A second end this soon after the one before gives up.
    static constexpr std::chrono::minutes kAgainWithin{1};

    Step Ended(Clock::time_point now);

private:
    std::optional<Clock::time_point> last_;
};

}  // namespace engine
