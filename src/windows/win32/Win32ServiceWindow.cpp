#include "windows/win32/Win32ServiceWindow.h"

namespace win32ui {

Win32ServiceWindow::Win32ServiceWindow(HostSetup setup)
    : Win32RequestWindow(u"nFrmWebBrowserPadrao", 636, 422, kServiceIconId), controller_(*this) {
    controller_.WhenClosed([this] { NotifyClosed(); });
    MakeHost(setup);
    controller_.FormCreate();
}

Win32ServiceWindow::~Win32ServiceWindow() { Detach(); }

void Win32ServiceWindow::FocusArrived() {
    if (webview2::WebView2Host* host = Browser()) host->Focus();
}

// The page takes the keyboard as soon as it can, if the window has it.
void Win32ServiceWindow::BrowserWindowsMade() {
    if (HWND window = Window(); window && ::GetForegroundWindow() == window) FocusArrived();
}

}  // namespace win32ui
