#include "windows/ChatWindowClose.h"

#include <utility>

ChatWindowClose::Step ChatWindowClose::CloseRequested() {
    if (FConfirmarSair && !forced_) {
        state_ = State::Asking;
        return Step::AskFirst;
    }
    Close();
    return Step::CloseNow;
}

bool ChatWindowClose::ExitAnswered(bool yes) {
    const bool closes = yes || forced_;
    if (closes)
        Close();
    else
        state_ = State::Open;
    return closes;
}

void ChatWindowClose::CloseWithoutAsking() {
    FConfirmarSair = false;
    forced_ = true;
}

void ChatWindowClose::Destroyed() {
    CloseWithoutAsking();
    Close();
}

bool ChatWindowClose::LoadErrorArrived() {
    if (!FFecharNoNavigateError || state_ != State::Open) return false;
    state_ = State::Asking;
    return true;
}

void ChatWindowClose::LoadErrorAnswered() {
    if (state_ == State::Asking) state_ = State::Open;
}

void ChatWindowClose::Close() {
    if (state_ == State::Closed) return;
    state_ = State::Closed;
    for (auto& told : std::exchange(whenClosed_, {})) told();
}
