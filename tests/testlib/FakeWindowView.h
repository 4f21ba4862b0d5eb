#pragma once
// The windows' views as the controllers see them, free of any toolkit: they
// record what the controller has them show, and the test's own thread plays
// the window thread, running what was posted to it when the test says so.

#include "testlib/EventQueue.h"
#include "testlib/FakeHost.h"
#include "windows/WindowView.h"

#include "platform/Platform.h"

#include <functional>

template <class View>
class FakeView : public View {
public:
    FakeHost host;
    bool hostMade = true;
    bool timerEnabled = true;
    bool closed = false;
    int closeAttempts = 0;
    testing_support::EventQueue windowThread;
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
    platform::DialogsInForce dialogs;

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
