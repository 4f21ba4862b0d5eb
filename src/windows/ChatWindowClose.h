#pragma once
// The chat window's close as one state: the one place that knows whether the
// window is open, asking or closed. The window tells it each event and
// carries out what it answers; whoever else needs to know asks it, or is
// told once when the window has closed.

#include <functional>
#include <vector>

class ChatWindowClose {
public:
    enum class State {
        Open,    // nothing is being asked
        Asking,  // the exit question or the load error's question is on screen
        Closed,  // the close sequence has run, or the window is gone
    };
    enum class Step {
        AskFirst,  // show the exit question, then tell ExitAnswered
        CloseNow,  // run the close sequence
    };

    State Current() const { return state_; }
    bool Closed() const { return state_ == State::Closed; }

    // True: a close asks the user first. Set by "OnOpenCall"; cleared by a
    // close without asking.
    bool ConfirmarSair() const { return FConfirmarSair; }
    void SetConfirmarSair(bool value) { FConfirmarSair = value; }
    // True: a load error asks the user and closes the window (loading mode
    // and after a refresh).
    bool FecharNoNavigateError() const { return FFecharNoNavigateError; }
    void SetFecharNoNavigateError(bool value) { FFecharNoNavigateError = value; }

    // A close request while Open.
    Step CloseRequested();
    // The exit question's answer: whether the window closes. A close
    // without asking that came meanwhile wins over a "No".
    bool ExitAnswered(bool yes);
    // The page or the program closes the window without asking; also while
    // a question is on screen, whose answer then closes it.
    void CloseWithoutAsking();
    // Another program destroyed the window: it is closed, nothing is asked.
    void Destroyed();
    // A load error: whether its question is to be asked now. While another
    // question is on screen (the frames of one failing page) it is not.
    bool LoadErrorArrived();
    // The load error's question has been answered; the window then opens
    // the browser or asks to close.
    void LoadErrorAnswered();

    // Called once, when the state becomes Closed.
    void WhenClosed(std::function<void()> told) { whenClosed_.push_back(std::move(told)); }

private:
    void Close();

    State state_ = State::Open;
    bool FConfirmarSair = false;
    bool FFecharNoNavigateError = false;
    bool forced_ = false;
    std::vector<std::function<void()>> whenClosed_;
};
