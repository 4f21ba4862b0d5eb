#pragma once
// Opens the request windows as the application's main window and runs the
// message loop until that window closes.

#include <windows.h>

#include "startup/RequestWindows.h"
#include "windows/win32/Win32Window.h"

#include <functional>
#include <memory>

namespace win32ui {

class Win32RequestWindowFactory : public IRequestWindowFactory {
public:
    // `afterMainWindowClosed` runs when the loop has ended because the main
    // window closed, before anything is torn down; the program ends there.
    explicit Win32RequestWindowFactory(HostSetup setup, std::function<void()> afterMainWindowClosed = {});

    void InitializeApplication() override;
    void EnableTooltips() override { tooltipsEnabled_ = true; }
    std::unique_ptr<IChatRequestWindow> CreateChatWindow(const ParameterValues& parameters) override;
    std::unique_ptr<IServiceRequestWindow> CreateServiceWindow() override;
    void RunMessageLoop() override;

    // The main window, while it exists.
    HWND MainWindow() const;
    bool TooltipsEnabled() const { return tooltipsEnabled_; }

private:
    void Adopt(Win32Window& window);
    bool MainWindowGone() const;

    HostSetup setup_;
    std::function<void()> afterMainWindowClosed_;
    Win32Window* main_ = nullptr;
    std::weak_ptr<void> mainAlive_;
    bool loopRunning_ = false;
    bool tooltipsEnabled_ = false;
};

}  // namespace win32ui
