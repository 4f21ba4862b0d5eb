#pragma once
// The service page window on Win32: the browser host filling it, showing
// what the service window's controller says.

#include <windows.h>

#include "windows/ServiceWindowController.h"
#include "windows/win32/Win32Window.h"

namespace win32ui {

class Win32ServiceWindow final : public Win32Window, public IServiceRequestWindow, public IWindowView {
public:
    explicit Win32ServiceWindow(HostSetup setup);
    ~Win32ServiceWindow() override;

    ServiceWindowController& Controller() { return controller_; }

    // The handlers' window.
    void Abrir(const std::u16string& url) override { controller_.Abrir(url); }
    void SetTitle(const std::u16string& title) override { SetTitleText(title); }
    void SetOuterSize(int width, int height) override { SetOuterPixels(width, height); }
    void Close() override { RequestClose(); }
    int Width() const override { return OuterWidth(); }
    int Height() const override { return OuterHeight(); }
    void SetLeft(int left) override { MoveLeftEdge(left); }
    void SetTop(int top) override { MoveTopEdge(top); }
    std::vector<MonitorBounds> Monitors() const override { return SystemMonitors(); }

    // The controller's view.
    IChromiumHost* Host() override { return Browser(); }
    void SetTimerEnabled(bool enabled) override { EnableTimer1(enabled); }
    void PostMessage(unsigned message) override { PostViewMessage(message); }
    void CloseWindow() override { RequestClose(); }
    platform::WindowHandle Handle() override { return reinterpret_cast<platform::WindowHandle>(Window()); }

    bool ClosedForGood() const override { return controller_.HasClosed(); }
    void DestroyedBySomeoneElse() override { controller_.Destroyed(); }

protected:
    void Timer1() override { controller_.Timer1Timer(); }
    void Arrived(unsigned message) override { controller_.MessageArrived(message); }
    bool AskClose() override { return controller_.CloseRequested(); }
    // The page has the keyboard whenever the window has: it has nothing else.
    void FocusArrived() override;
    void BrowserWindowsMade() override;

private:
    ServiceWindowController controller_;
};

}  // namespace win32ui
