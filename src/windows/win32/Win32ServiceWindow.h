#pragma once
// The service page window on Win32: the browser host filling it, showing
// what the service window's controller says.

#include <windows.h>

#include "windows/ServiceWindowController.h"
#include "windows/win32/Win32Window.h"

namespace win32ui {

class Win32ServiceWindow final : public Win32RequestWindow<IServiceRequestWindow, IWindowView> {
public:
    explicit Win32ServiceWindow(HostSetup setup);
    ~Win32ServiceWindow() override;

    ServiceWindowController& Controller() { return controller_; }

    // The handlers' window.
    void Abrir(const std::u16string& url) override { controller_.Abrir(url); }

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
