#pragma once
// The chat window's rules, whatever toolkit shows it: the loading picture
// until the chat page has loaded, the default browser offered when it cannot
// be loaded, the exit question once a conversation is open, the bridge's
// reception and the page's commands, and the clean-up when it closes. The
// view (Qt or Win32) shows what this says and hands it the window's events.

#include "commands/ChatWindowAdapter.h"
#include "startup/nTarvenixClasses_U.h"
#include "windows/ChatWindowClose.h"
#include "windows/LoadErrorReason.h"
#include "windows/WindowView.h"

#include <functional>
#include <memory>
#include <string>

class ChatWindowController final : public IChatWindowOperations {
public:
    ChatWindowController(IChatView& view, ParameterValues parameters);
    // Nothing reaches the window from now on; a command still running is
    // let go and ends first. The browser is asked to close once more.
    ~ChatWindowController() override;

    // After the view has made its host control: the host's events, the chat
    // address, and everything hidden.
    void Iniciar();
    // Shows the window in loading mode.
    void Abrir();
    void ConfigurarVisual();
    void SetarModoLoading();
    void SetarModoChat();
    std::u16string MontarUrl(bool _AEhDravelt) const;
    // The service root address the uploads use; safe on any thread.
    std::u16string GetUrlRoot() const;
    void nLabel1Click();

    // The page's commands enter here, in arrival order. They run one at a
    // time on the command thread; this returns at once.
    void Notificar(const std::u16string& Tipo);

    // The host's events; the load events may come from any thread.
    void OnLoadEnd(bool mainFrame, int httpStatusCode);
    void OnLoadError(bool mainFrame, int errorCode, const std::u16string& errorText, const std::u16string& failedUrl);
    bool Chromium1ProcessMessageReceived(const BridgeMessage& message);
    void OnRendererEnded(bool loadingAgain);

    // The view's events.
    void MessageArrived(unsigned message);
    void DoLoadEnd();
    void DoLoadError();
    void Timer1Timer();
    // The window is asked to close: whether it does. Runs the exit question
    // and the close sequence.
    bool CloseRequested();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    // Another program destroyed the window: the close sequence runs as far
    // as it can, without asking.
    void Destroyed();
    // The close sequence without the exit question.
    void CloseWithoutAsking();

    // The one place that knows whether the window has closed.
    const ChatWindowClose& CloseState() const { return FClose; }
    bool HasClosed() const { return FClose.Closed(); }
    // Told once, when the window has closed.
    void WhenClosed(std::function<void()> told) { FClose.WhenClosed(std::move(told)); }

    ChatWindowAdapter& Commands() { return *FComandos; }

    // What the commands and the uploads have the window do, on the window
    // thread.
    void Fechar() override;
    void AbrirUrlNoBrowser(bool _AFechar) override;
    void RefreshChat() override;
    void SetConfirmarSair(bool value) override { FClose.SetConfirmarSair(value); }
    void RunScript(const std::u16string& script) override;
    platform::WindowHandle ChatWindowHandle() override { return view_.Handle(); }
    void HideWindow() override { view_.ShowWindow(false); }
    void ShowWindow() override { view_.ShowWindow(true); }
    void RepaintWindow() override { view_.RepaintWindow(); }
    void RepaintBrowser() override { view_.RepaintHost(); }

private:
    void wbWebBrowser1NavigateComplete2();
    void wbWebBrowser1NavigateError();

    IChatView& view_;
    const ParameterValues parameters_;
    // FConfirmarSair and FFecharNoNavigateError, with where the close stands.
    ChatWindowClose FClose;
    LoadErrorReason loadErrorReason_;
    // The page commands and the two uploads (FThreadScreenshot, FThreadUpload).
    std::unique_ptr<ChatWindowAdapter> FComandos;
};
