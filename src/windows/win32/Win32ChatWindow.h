#pragma once
// The chat window on Win32: the loading page over the browser host that
// fills the window, showing what the chat's controller says and handing it
// the window's events.

#include <windows.h>

#include "windows/ChatWindowController.h"
#include "windows/win32/Win32Window.h"

#include <memory>

namespace win32ui {

// The page commands' dialogs: those in force, shown so that they leave the
// chat free; it can still be closed while one waits.
class DialogsLeavingWindowsFree : public platform::DialogsInForce {
public:
    int MessageDlg(const std::u16string& text, platform::DialogKind kind, platform::DialogButtons buttons,
                   const std::vector<std::u16string>& captions, const platform::DialogTitle& title) override;
    void ShowMessage(const std::u16string& text) override;
    std::u16string PromptOpenFile(const std::u16string& title, const std::u16string& filter,
                                  const std::u16string& defaultExtension, platform::FileListing listing) override;
    bool AskNoByDefault(const std::u16string& text, const std::u16string& title, const std::u16string& yes,
                        const std::u16string& no) override;
};

class Win32ChatWindow final : public Win32RequestWindow<IChatRequestWindow, IChatView> {
public:
    Win32ChatWindow(HostSetup setup, ParameterValues parameters);
    ~Win32ChatWindow() override;

    ChatWindowController& Controller() { return *controller_; }
    // The loading page, a child window over the browser.
    HWND LoadingPage() const { return loading_; }

    // The handlers' window.
    void Iniciar() override;
    void Abrir() override { controller_->Abrir(); }
    // The controller's view.
    void ShowPage(int index) override;
    void ShowHost(bool shown) override;
    void SetMaximizeButton(bool shown) override;
    void ShowWindow(bool shown) override;
    void SetNormalState() override;
    void RepaintWindow() override;
    void RepaintHost() override { RepaintWindow(); }
    WindowThread::Poster WindowThreadPoster() override;
    platform::IDialogs& CommandDialogs() override { return commandDialogs_; }

    bool ClosedForGood() const override { return !controller_ || controller_->HasClosed(); }
    void DestroyedBySomeoneElse() override {
        if (controller_) controller_->Destroyed();
    }

protected:
    void Timer1() override { controller_->Timer1Timer(); }
    void Arrived(unsigned message) override { controller_->MessageArrived(message); }
    bool AskClose() override { return controller_->CloseRequested(); }
    void Resized() override;
    void FocusArrived() override;

private:
    DialogsLeavingWindowsFree commandDialogs_;
    void RaiseLoadingPage();

    HostSetup setup_;
    HWND loading_ = nullptr;
    bool hostShown_ = false;
    std::unique_ptr<ChatWindowController> controller_;
};

}  // namespace win32ui
