#pragma once
// The chat window as its page commands and its uploads reach it. Commands
// run on a thread of their own, one at a time and in arrival order; every
// window operation they need crosses here to the window thread, which never
// waits for them, and their dialogs cross through Dialogs(). Once the window
// has closed nothing crosses any more: window operations are dropped and
// dialogs answer as if dismissed.

#include "commands/CommandDispatcher.h"
#include "commands/CommandThread.h"
#include "commands/WindowThread.h"
#include "commands/WindowThreadDialogs.h"
#include "uploads/ChatUploads.h"

#include <memory>

// What the chat window does, on its own thread, for its commands and uploads.
class IChatWindowOperations {
public:
    virtual ~IChatWindowOperations() = default;
    virtual void Fechar() = 0;
    virtual void AbrirUrlNoBrowser(bool _AFechar) = 0;
    virtual void RefreshChat() = 0;
    virtual void SetConfirmarSair(bool value) = 0;
    // ExecCommandJS on the window's browser; nothing without one.
    virtual void RunScript(const std::u16string& script) = 0;
    virtual platform::WindowHandle ChatWindowHandle() = 0;
    virtual void HideWindow() = 0;
    virtual void ShowWindow() = 0;
    virtual void RepaintWindow() = 0;
    virtual void RepaintBrowser() = 0;
};

class ChatWindowAdapter final : public IChatCommandWindow, public IChatUploadWindow {
public:
    // Made on the window thread; the window owns it. `post` queues work on
    // the window thread; `shown` shows the commands' dialogs there; the
    // uploads go to `urlRoot` + "/arquivo/upload".
    ChatWindowAdapter(IChatWindowOperations& window, WindowThread::Poster post, platform::IDialogs& shown,
                      std::u16string urlRoot);
    // Closes, and waits for the command that runs, which is let go at once.
    // The program itself ends without destroying it.
    ~ChatWindowAdapter() override;

    ChatUploads& Uploads() { return uploads_; }

    // Hands a command text to the command thread; `userActed`: an act of the
    // user's in the window started it.
    void Post(const std::u16string& Tipo, bool userActed);
    // Window thread, when the window closes or goes: nothing reaches it from
    // now on, and the commands not yet started are dropped.
    void Close();
    // Waits until the command thread and the uploads have ended; after Close.
    void Join();

    // Both sides.
    platform::IDialogs& Dialogs() override { return dialogs_; }
    void RunScript(const std::u16string& script) override;

    // Commands.
    void Fechar() override;
    void AbrirUrlNoBrowser(bool _AFechar) override;
    void RefreshChat() override;
    void SetConfirmarSair(bool value) override;
    bool UserAllows(std::u16string_view kind, const std::u16string& question) override;
    platform::WindowHandle ChatWindowHandle() override;
    platform::WindowHandle ApplicationWindowHandle() override { return 0; }  // Qt has no hidden application window
    void PrintScreenClient() override { uploads_.PrintScreenClient(); }
    void FileUploadClient(const TStringArray& fields) override { uploads_.FileUploadClient(fields); }
    void ConectarAtendenteVNC(const TStringArray& fields) override;
    void CloseVNCConnection() override;

    // Uploads.
    void HideWindow() override;
    void ShowWindow() override;
    void RepaintWindow() override;
    void RepaintBrowser() override;
    RgbPicture CaptureScreen() override;
    std::u16string GetUrlRoot() override;
    WindowThreadCall CallOnWindowThread() override;
    bool OnWindowThread() override { return windowThread_->OnWindowThread(); }
    std::shared_ptr<platform::IDialogs> LastingDialogs() override;

private:
    // Runs `operation` on the window with the window thread, and waits.
    template <class Operation>
    bool OnWindow(Operation operation);

    IChatWindowOperations& window_;  // touched on the window thread only, while it is open
    const std::u16string urlRoot_;
    std::shared_ptr<WindowThread> windowThread_;
    platform::IDialogs& shown_;
    WindowThreadDialogs dialogs_;
    ChatUploads uploads_;
    ScreenConsent consent_;  // command thread only
    CommandThread commands_;
};
