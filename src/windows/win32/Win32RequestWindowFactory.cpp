#include "windows/win32/Win32RequestWindowFactory.h"

#include "windows/win32/Win32ChatWindow.h"
#include "windows/win32/Win32ServiceWindow.h"

#include <commctrl.h>

#include <string_view>

namespace win32ui {

namespace {

// Dismisses the system's dialogs this thread shows (the dialog class).
void EndThisThreadsDialogs() {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t type[16] = {};
            ::GetClassNameW(window, type, 16);
            if (std::wstring_view(type) == L"#32770") ::EndDialog(window, IDCANCEL);
            return TRUE;
        },
        0);
}

}  // namespace

Win32RequestWindowFactory::Win32RequestWindowFactory(HostSetup setup, std::function<void()> afterMainWindowClosed)
    : setup_(std::move(setup)), afterMainWindowClosed_(std::move(afterMainWindowClosed)) {}

void Win32RequestWindowFactory::InitializeApplication() {
    // The system's visual styles for the dialogs' controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
}

void Win32RequestWindowFactory::Adopt(Win32Window& window) {
    main_ = &window;
    mainAlive_ = window.AliveToken();
    window.OnClosed = [this] {
        // A dialog still on screen (a page command's question, the page's
        // own) ends with the window: nobody is left to answer it, and its
        // loop would hold the request. Then every loop ends; a quit left for
        // a loop that is not running would end the next one at once.
        EndThisThreadsDialogs();
        if (loopRunning_) ::PostQuitMessage(0);
    };
}

std::unique_ptr<IChatRequestWindow> Win32RequestWindowFactory::CreateChatWindow(const ParameterValues& parameters) {
    auto window = std::make_unique<Win32ChatWindow>(setup_, parameters);
    Adopt(*window);
    return window;
}

std::unique_ptr<IServiceRequestWindow> Win32RequestWindowFactory::CreateServiceWindow() {
    auto window = std::make_unique<Win32ServiceWindow>(setup_);
    Adopt(*window);
    return window;
}

bool Win32RequestWindowFactory::MainWindowGone() const {
    return !main_ || mainAlive_.expired() || main_->ClosedForGood() || !main_->Window();
}

HWND Win32RequestWindowFactory::MainWindow() const { return MainWindowGone() ? nullptr : main_->Window(); }

void Win32RequestWindowFactory::RunMessageLoop() {
    if (MainWindowGone()) return;
    // The loop shows the main window, as the service window expects.
    main_->ShowIfHidden();
    loopRunning_ = true;
    MSG message;
    while (!MainWindowGone()) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    loopRunning_ = false;
    // The quit the main window's close asked for, when the loop ended first.
    ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    if (MainWindowGone() && afterMainWindowClosed_) afterMainWindowClosed_();
}

}  // namespace win32ui
