#pragma once
// What both request windows share on Win32: the top-level window itself,
// its Timer1, the view's posted messages and queued work, outer size and
// placement in screen pixels, the monitor list, and the browser host filling
// the client area. The chat and service windows add their controller.

#include <windows.h>

#include "browser/webview2/WebView2Host.h"
#include "commands/WindowThread.h"
#include "platform/Dialogs.h"
#include "startup/RequestWindows.h"
#include "windows/WindowView.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win32ui {

class Win32PageQuestions;

// How a window makes its browser host: the engine, where it keeps its
// data, and who asks the page's questions (none: the window's own dialogs).
struct HostSetup {
    webview2::EngineEntry engine;
    std::u16string userDataFolder;
    webview2::IPageQuestions* questions = nullptr;
};
// The installed engine, its data in the program's writable folder.
HostSetup SystemHostSetup();

// The program's icons and pictures in its resources.
inline constexpr int kChatIconId = 1;
inline constexpr int kServiceIconId = 2;
// The chat's loading picture, a bitmap in the program's resources.
inline constexpr int kLoadingPictureId = 3;

// The system's monitors in the system's order, full bounds.
std::vector<MonitorBounds> SystemMonitors();

// Queues `work` on the thread of `window`; it is dropped, and freed, when
// the window is gone by then. Safe from any thread.
void PostWork(HWND window, std::function<void()> work);

class Win32Window {
public:
    Win32Window(const std::u16string& title, int width, int height, int iconId);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Null once the window is gone.
    HWND Window() const { return window_; }
    webview2::WebView2Host* Browser() const { return host_.get(); }
    // Told once, when the window has closed for good.
    std::function<void()> OnClosed;
    // Whether the window has closed for good; its controller knows.
    virtual bool ClosedForGood() const = 0;
    // Another party destroyed the window before it closed.
    virtual void DestroyedBySomeoneElse() = 0;
    // Gone: closed, or never made. The token expires with the object.
    std::weak_ptr<void> AliveToken() const { return alive_; }
    // Shows the window when nothing has shown it yet.
    void ShowIfHidden();

protected:
    void MakeHost(const HostSetup& setup);
    void EnableTimer1(bool enabled);
    // Any thread: the view's message reaches Arrived on the window thread.
    void PostViewMessage(unsigned message);
    // Asks the window to close, as the system's close button does.
    void RequestClose();
    void SetTitleText(const std::u16string& title);
    // Outer sizes in pixels at 96 dpi, scaled to the window's.
    void SetOuterPixels(int width, int height);
    void SetMinimumOuterPixels(int width, int height);
    int OuterWidth() const;
    int OuterHeight() const;
    void MoveLeftEdge(int left);
    void MoveTopEdge(int top);
    void NotifyClosed();
    // From now on the window's messages reach the system only: the derived
    // window is being torn down.
    void Detach();
    RECT ClientBounds() const;
    bool Destroying() const { return destroying_; }
    platform::DialogsInForce& Dialogs() { return dialogs_; }
    // The font of the system's message boxes, at the window's scale.
    HFONT MessageFont();

    // The window's own events, on the window thread.
    virtual void Timer1() = 0;
    virtual void Arrived(unsigned message) = 0;
    // Whether the window closes.
    virtual bool AskClose() = 0;
    virtual void Resized() {}
    virtual void FocusArrived() {}
    // The engine has made its windows in the browser's area.
    virtual void BrowserWindowsMade() {}

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    int Scale(int pixels) const;

    std::atomic<HWND> window_{nullptr};
    std::unique_ptr<Win32PageQuestions> questions_;
    platform::DialogsInForce dialogs_;
    HWND browserArea_ = nullptr;
    std::unique_ptr<webview2::WebView2Host> host_;
    SIZE minimum_{0, 0};
    bool destroying_ = false;
    bool timer1_ = false;
    UINT_PTR nextLater_ = 100;
    std::map<UINT_PTR, std::function<void()>> laters_;
    HFONT font_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// What both request windows share as the handlers' window (`Interface`)
// and as their controller's view (`View`).
template <class Interface, class View>
class Win32RequestWindow : public Win32Window, public Interface, public View {
public:
    using Win32Window::Win32Window;

    void SetTitle(const std::u16string& title) override { SetTitleText(title); }
    void SetOuterSize(int width, int height) override { SetOuterPixels(width, height); }
    void Close() override { RequestClose(); }
    int Width() const override { return OuterWidth(); }
    int Height() const override { return OuterHeight(); }
    void SetLeft(int left) override { MoveLeftEdge(left); }
    void SetTop(int top) override { MoveTopEdge(top); }
    std::vector<MonitorBounds> Monitors() const override { return SystemMonitors(); }

    IChromiumHost* Host() override { return Browser(); }
    void SetTimerEnabled(bool enabled) override { EnableTimer1(enabled); }
    void PostMessage(unsigned message) override { PostViewMessage(message); }
    void CloseWindow() override { RequestClose(); }
    platform::WindowHandle Handle() override { return reinterpret_cast<platform::WindowHandle>(Window()); }
};

}  // namespace win32ui
