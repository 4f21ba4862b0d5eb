#pragma once
// The page's own dialogs (alert, confirm, prompt, the leave question). A page
// that opens one after another could keep the user from the chat, so from the
// second within a few seconds on the user is offered to stop them, as browsers
// do; once stopped, the page's dialogs are answered at once, as if dismissed.
//
// Free of Qt: the engine layer shows the dialogs and tells this each one.

#include <chrono>
#include <optional>

namespace engine {

class PageDialogs {
public:
    using Clock = std::chrono::steady_clock;
    enum class Show {
        Plain,           // the dialog alone
        OfferingToStop,  // with the choice to stop the page's dialogs
        Not,             // answered at once: the user stopped them
    };

    // A dialog this soon after the one before is offered with the choice.
    static constexpr std::chrono::seconds kSoonAfter{3};

    Show Opening(Clock::time_point now) const;
    // The dialog has been answered; `stop`: the user chose to stop them.
    void Closed(Clock::time_point now, bool stop);

private:
    std::optional<Clock::time_point> lastClosed_;
    bool stopped_ = false;
};

}  // namespace engine
