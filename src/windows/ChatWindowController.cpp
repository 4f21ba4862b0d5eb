#include "windows/ChatWindowController.h"

#include "platform/Platform.h"
#include "startup/nRequestHandlers_U.h"
#include "support/LocalFiles.h"
#include "text/Failure.h"
#include "text/TextUtils.h"
#include "uploads/ChatUploads.h"

namespace {

constexpr char16_t kExitQuestion[] = u"O atendimento será encerrado. Deseja sair sem efetuar a avaliação? ";
constexpr char16_t kLoadErrorQuestion[] =
    u"Não foi possível conectar ao Dravelt Tarvenix. Deseja abrir o chamado pelo seu navegador ? ";
constexpr char16_t kConfirmButtonScript[] =
    u"document.getElementsByClassName(\"chat-widget-zq-btn-yes btn-zq-confirm btn-yes\").item(0).click();";

}  // namespace

ChatWindowController::ChatWindowController(IChatView& view, ParameterValues parameters)
    : view_(view),
      parameters_(std::move(parameters)),
      FComandos(std::make_unique<ChatWindowAdapter>(*this, view.WindowThreadPoster(), view.CommandDialogs(),
                                                    GetUrlRoot())) {
    // From the close on no page command reaches the window.
    FClose.WhenClosed([this] { FComandos->Close(); });
}

ChatWindowController::~ChatWindowController() {
    FComandos.reset();
    if (IChromiumHost* host = view_.Host()) host->CloseBrowser(true);
}

void ChatWindowController::Iniciar() {
    IChromiumHost& host = *view_.Host();
    host.OnProcessMessageReceived = [this](const BridgeMessage& message) {
        return Chromium1ProcessMessageReceived(message);
    };
    host.OnLoadEnd = [this](bool mainFrame, int status) { OnLoadEnd(mainFrame, status); };
    host.OnLoadError = [this](bool mainFrame, int code, const std::u16string& text, const std::u16string& url) {
        OnLoadError(mainFrame, code, text, url);
    };
    host.OnRendererEnded = [this](bool loadingAgain) { OnRendererEnded(loadingAgain); };
    host.SetDefaultUrl(MontarUrl(true));
    FClose.SetConfirmarSair(false);
    view_.ShowHost(false);
    view_.ShowWindow(false);
}

void ChatWindowController::Abrir() {
    view_.ShowWindow(true);
    SetarModoLoading();
    ConfigurarVisual();
    if (IChromiumHost* host = view_.Host()) host->DeleteCookies();
    view_.SetNormalState();
}

// Anchors matter only to a control inside another; the window keeps them for
// its users and nothing else.
void ChatWindowController::ConfigurarVisual() {}

void ChatWindowController::SetarModoLoading() {
    view_.ShowPage(1);
    FClose.SetFecharNoNavigateError(true);
    view_.SetMaximizeButton(false);
}

void ChatWindowController::SetarModoChat() {
    view_.ShowPage(0);
    FClose.SetFecharNoNavigateError(false);
    view_.SetMaximizeButton(true);
}

std::u16string ChatWindowController::MontarUrl(bool _AEhDravelt) const {
    return TnTarvenixUtils::MontarUrlChat(parameters_, _AEhDravelt);
}

std::u16string ChatWindowController::GetUrlRoot() const {
    const std::u16string url = Trim(parameters_.GetValue(u"Url", u""));
    const std::u16string lower = AsciiLower(url);
    if (StartsWith(lower, u"http://") || StartsWith(lower, u"https://")) return url;
    return u"https://" + url;
}

void ChatWindowController::AbrirUrlNoBrowser(bool _AFechar) {
    TnTarvenixUtils::AbrirUrlNoBrowser(MontarUrl(false));
    if (_AFechar) CloseWithoutAsking();
}

void ChatWindowController::CloseWithoutAsking() {
    FClose.CloseWithoutAsking();
    view_.CloseWindow();
}

void ChatWindowController::RefreshChat() {
    FClose.SetFecharNoNavigateError(true);
    view_.RepaintHost();
}

// The close request is handled later on the window thread, where the close
// state lives; it is dropped if the window is gone by then.
void ChatWindowController::Fechar() { view_.PostMessage(WM_CLOSE_REQUEST); }

void ChatWindowController::nLabel1Click() { AbrirUrlNoBrowser(true); }

void ChatWindowController::Notificar(const std::u16string& Tipo) {
    // A screenshot runs without asking only when the user's click in the
    // page started it, judged as the command arrives.
    IChromiumHost* host = view_.Host();
    const bool userActed = CommandNeedsUserAct(Tipo) && host && host->TakeUserActForScreen();
    FComandos->Post(Tipo, userActed);
}

// The load events only post, so that the steps they start (a dialog among
// them) run after the engine has finished with the event.
void ChatWindowController::OnLoadEnd(bool, int) { view_.PostMessage(WM_LOADEND); }

void ChatWindowController::OnLoadError(bool, int errorCode, const std::u16string& errorText, const std::u16string&) {
    loadErrorReason_.Noted(errorCode, errorText);
    view_.PostMessage(WM_LOADERROR);
}

bool ChatWindowController::Chromium1ProcessMessageReceived(const BridgeMessage& message) {
    bool Result = false;
    try {
        if (!message.hasArguments) return Result;
        if (Trim(message.name) != u"Notificar") return Result;
        const std::u16string text = message.arguments.empty() ? std::u16string() : message.arguments.front();
        Notificar(text);
        Result = true;
    } catch (const std::exception& failure) {
        TnTarvenixUtils::StandardMessageDlg(MessageOf(failure), platform::DialogKind::Error,
                                            {platform::DialogButton::OK});
    }
    return Result;
}

void ChatWindowController::OnRendererEnded(bool loadingAgain) {
    if (FClose.Closed()) return;
    // The loading picture again, as in the first load; the load's end or
    // error decides what follows, and a page gone for good asks as one that
    // cannot be loaded.
    view_.ShowHost(false);
    SetarModoLoading();
    if (!loadingAgain) view_.PostMessage(WM_LOADERROR);
}

void ChatWindowController::RunScript(const std::u16string& script) {
    if (IChromiumHost* host = view_.Host()) TnTarvenixUtils::ExecCommandJS(*host, script);
}

void ChatWindowController::MessageArrived(unsigned message) {
    switch (message) {
        case WM_LOADEND: DoLoadEnd(); break;
        case WM_LOADERROR: DoLoadError(); break;
        case WM_CLOSE_REQUEST: CloseWithoutAsking(); break;
        default: break;
    }
}

void ChatWindowController::DoLoadEnd() {
    view_.ShowHost(true);
    wbWebBrowser1NavigateComplete2();
}

void ChatWindowController::wbWebBrowser1NavigateComplete2() {
    platform::Current().clock->Sleep(200);
    SetarModoChat();
}

void ChatWindowController::DoLoadError() { wbWebBrowser1NavigateError(); }

void ChatWindowController::wbWebBrowser1NavigateError() {
    if (!FClose.LoadErrorArrived()) return;
    const std::u16string question = loadErrorReason_.Before(kLoadErrorQuestion);
    const int answer = TnTarvenixUtils::MyMessageDlg(
        question, platform::DialogKind::Error, {platform::DialogButton::Yes, platform::DialogButton::No},
        {u"Sim", u"Não"}, u"Dravelt Tarvenix");
    FClose.LoadErrorAnswered();
    if (answer == platform::ResultYes)
        AbrirUrlNoBrowser(true);
    else
        view_.CloseWindow();
}

void ChatWindowController::Timer1Timer() {
    view_.SetTimerEnabled(false);
    IChromiumHost* host = view_.Host();
    if (!host) {
        view_.SetTimerEnabled(true);  // not prepared yet
        return;
    }
    if (host->CreateBrowser()) return;
    if (host->Initialized()) return;
    view_.SetTimerEnabled(true);
}

bool ChatWindowController::CloseRequested() {
    switch (FClose.Current()) {
        case ChatWindowClose::State::Closed:
            // A late close request (a queued Fechar, say): nothing is left to
            // clean up or to ask.
            return true;
        case ChatWindowClose::State::Asking:
            // A question is on screen; its answer decides.
            return false;
        case ChatWindowClose::State::Open:
            break;
    }
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) return false;
    FormClose();
    return true;
}

void ChatWindowController::FormCloseQuery(bool& CanClose) {
    const bool askFirst = FClose.CloseRequested() == ChatWindowClose::Step::AskFirst;
    CanClose = !askFirst || FClose.ExitAnswered(TnTarvenixUtils::StandardMessageDlg(
                                                    kExitQuestion, platform::DialogKind::Warning,
                                                    {platform::DialogButton::Yes, platform::DialogButton::No}) ==
                                                platform::ResultYes);
    if (!CanClose) return;
    TnTarvenixUtils::DeleteFolder(ScreenshotFolder(), view_.Handle());
    if (IChromiumHost* host = view_.Host()) host->CloseBrowser(true);
}

void ChatWindowController::FormClose() {
    if (IChromiumHost* host = view_.Host()) TnTarvenixUtils::ExecCommandJS(*host, kConfirmButtonScript);
}

void ChatWindowController::Destroyed() {
    if (FClose.Current() == ChatWindowClose::State::Open) {
        CloseWithoutAsking();
        if (FClose.Closed()) return;
    }
    // A question on screen holds the close; with the window gone nobody can
    // answer it, and the window is closed all the same.
    FClose.Destroyed();
}
