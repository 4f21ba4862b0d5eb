#pragma once
// Why the last load failed, kept for the load error's question when the user
// is to be told: the load events may come from the engine's own thread, the
// question is asked on the window thread.

#include "browser/PageGuard.h"

#include <mutex>
#include <string>

class LoadErrorReason {
public:
    void Noted(int errorCode, const std::u16string& errorText) {
        const std::lock_guard lock(mutex_);
        reason_ = engine::ReasonIsForTheUser(errorCode) ? errorText : std::u16string();
    }
    // `question`, after the reason when there is one.
    std::u16string Before(const std::u16string& question) {
        const std::lock_guard lock(mutex_);
        return reason_.empty() ? question : reason_ + u"\r\n" + question;
    }

private:
    std::mutex mutex_;
    std::u16string reason_;
};
