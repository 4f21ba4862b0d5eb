#pragma once
// The windows' views as the controllers see them, free of any toolkit: they
// record what the controller has them show, and the test's own thread plays
// the window thread, running what was posted to it when the test says so.

#include "testlib/FakeHost.h"
#include "windows/WindowView.h"

#include "platform/Platform.h"

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The window thread's queue of posted work; safe to post to from any thread.
class FakeWindowThread {
public:
    void Post(std::function<void()> work) {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    // Runs what has been posted, and what that posts, until nothing is left.
    void Run() {
        for (;;) {
            std::function<void()> work;
            {
                const std::lock_guard lock(mutex_);
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
        }
    }
    WindowThread::Poster Poster() {
        return [this](std::function<void()> work) { Post(std::move(work)); };
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// The dialogs in force, as a view hands them to the commands.
class CurrentDialogs final : public platform::IDialogs {
public:
    int MessageDlg(const std::u16string& text, platform::DialogKind kind, platform::DialogButtons buttons,
                   const std::vector<std::u16string>& captions, const platform::DialogTitle& title) override {
        return platform::Current().dialogs->MessageDlg(text, kind, buttons, captions, title);
    }
    void ShowMessage(const std::u16string& text) override { platform::Current().dialogs->ShowMessage(text); }
    std::u16string PromptOpenFile(const std::u16string& title, const std::u16string& filter,
                                  const std::u16string& defaultExtension, platform::FileListing listing) override {
        return platform::Current().dialogs->PromptOpenFile(title, filter, defaultExtension, listing);
    }
    bool AskNoByDefault(const std::u16string& text, const std::u16string& title, const std::u16string& yes,
                        const std::u16string& no) override {
        return platform::Current().dialogs->AskNoByDefault(text, title, yes, no);
    }
};

template <class View>
class FakeView : public View {
public:
    FakeHost host;
    bool hostMade = true;
    bool timerEnabled = true;
    bool closed = false;
    int closeAttempts = 0;
    FakeWindowThread windowThread;
    // Wired by the test to its controller.
    std::function<void(unsigned)> messageArrived;
    std::function<bool()> closeRequested;

    IChromiumHost* Host() override { return hostMade ? &host : nullptr; }
    void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void PostMessage(unsigned message) override {
        windowThread.Post([this, message] {
            if (!closed && messageArrived) messageArrived(message);
        });
    }
    void CloseWindow() override {
        ++closeAttempts;
        if (!closed && closeRequested) closed = closeRequested();
    }
    platform::WindowHandle Handle() override { return 77; }
};

class FakeChatView : public FakeView<IChatView> {
public:
    int page = 1;
    bool hostShown = true;
    bool maximizeButton = true;
    bool shown = true;
    bool normalState = false;
    int repaints = 0;
    int hostRepaints = 0;
    CurrentDialogs dialogs;

    void ShowPage(int index) override { page = index; }
    void ShowHost(bool visible) override { hostShown = visible; }
    void SetMaximizeButton(bool visible) override { maximizeButton = visible; }
    void ShowWindow(bool visible) override { shown = visible; }
    void SetNormalState() override { normalState = true; }
    void RepaintWindow() override { ++repaints; }
    void RepaintHost() override { ++hostRepaints; }
    WindowThread::Poster WindowThreadPoster() override { return windowThread.Poster(); }
    platform::IDialogs& CommandDialogs() override { return dialogs; }
};
