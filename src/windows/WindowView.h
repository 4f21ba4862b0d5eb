#pragma once
// What the window controllers ask of a window's toolkit (Qt, Win32): the
// toolkit shows what the controller says and hands it the window's events,
// its timer and its posted messages. Window thread only, but for PostMessage.

#include "browser/ChromiumHost.h"
#include "commands/WindowThread.h"
#include "platform/Dialogs.h"

// Private window messages that carry the engine's load events to the window
// thread, and the platform's own close request.
inline constexpr unsigned WM_LOADERROR = 0x8101;
inline constexpr unsigned WM_LOADEND = 0x8102;
inline constexpr unsigned WM_CLOSE_REQUEST = 0x0010;

class IWindowView {
public:
    virtual ~IWindowView() = default;
    // The browser host control, filling the client area; null until the
    // window has made it.
    virtual IChromiumHost* Host() = 0;
    // Timer1: every 500 ms while enabled, the controller's Timer1Timer.
    virtual void SetTimerEnabled(bool enabled) = 0;
    // Posts `message` to the window itself; the controller gets it later on
    // the window thread (MessageArrived), unless the window is gone by then.
    // Safe from any thread.
    virtual void PostMessage(unsigned message) = 0;
    // Asks the toolkit to close the window; it asks the controller whether
    // it closes (CloseRequested).
    virtual void CloseWindow() = 0;
    virtual platform::WindowHandle Handle() = 0;
};

class IChatView : public IWindowView {
public:
    // pgc1's pages: 0 the chat page, 1 the loading page.
    virtual void ShowPage(int index) = 0;
    virtual void ShowHost(bool shown) = 0;
    virtual void SetMaximizeButton(bool shown) = 0;
    virtual void ShowWindow(bool shown) = 0;
    // Neither minimised nor maximised.
    virtual void SetNormalState() = 0;
    virtual void RepaintWindow() = 0;
    virtual void RepaintHost() = 0;
    // Queues work on the window thread's event loop.
    virtual WindowThread::Poster WindowThreadPoster() = 0;
    // The dialogs of the page's commands, shown so that they leave the
    // window free: the chat can still be closed while one waits.
    virtual platform::IDialogs& CommandDialogs() = 0;
};
