#pragma once
// The user's acts in a window, a click or a key, and what each may let out.
// Within the span after it, one act lets out one address (a page handed to
// the default browser, or a file's save question), and a click or touch lets
// out one screenshot: a key does not, since the user may be typing a message
// while the page asks for the screen. Only the latest act counts: a page
// cannot save up the user's clicks.
//
// Free of Qt: the engine layer tells it each act and asks before it lets
// anything out.

#include <chrono>
#include <optional>

namespace engine {

class UserActs {
public:
    using Clock = std::chrono::steady_clock;

    // How long a click or a key press counts as the user's own for what the
    // page does next, as the engine counts it for pop-ups.
    static constexpr std::chrono::milliseconds kSpan{5000};

    // `pointer`: a click or a touch, not a key.
    void Acted(Clock::time_point now, bool pointer);

    // Whether an act within the span has let out no address yet.
    bool MayLetOutAddress(Clock::time_point now) const;
    // The act's one address has gone.
    void AddressLetOut();
    // Takes the act's one screen command: true when a click or touch within
    // the span is the latest act and has let out none yet.
    bool TakeForScreen(Clock::time_point now);

private:
    bool Recent(Clock::time_point now) const { return last_ && now - *last_ < kSpan; }

    std::optional<Clock::time_point> last_;
    bool pointer_ = false;
    bool addressUsed_ = false;
    bool screenUsed_ = false;
};

}  // namespace engine
