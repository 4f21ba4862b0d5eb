#include "windows/ServiceWindowController.h"

#include "platform/Platform.h"
#include "startup/nRequestHandlers_U.h"
#include "support/LocalFiles.h"
#include "text/TextUtils.h"
#include "windows/WaitingPage.h"

#include <utility>

namespace {

constexpr char16_t kLoadErrorQuestion[] =
    u"Não foi possível conectar ao Tarvenix. Deseja abrir o endereço pelo seu navegador ? ";

}  // namespace

void ServiceWindowController::Abrir(const std::u16string& _AUrl) {
    FUrl = _AUrl;
    view_.SetTimerEnabled(true);
    IChromiumHost& host = *view_.Host();
    host.SetDefaultUrl(WaitingPageUrl(_AUrl));
    // The service's site is the window's own, not the waiting page's.
    host.SetSiteAddress(_AUrl);
    host.OnLoadError = [this](bool mainFrame, int code, const std::u16string& text, const std::u16string& url) {
        OnLoadError(mainFrame, code, text, url);
    };
    // The host loads a page whose process ended once; gone for good, it is a
    // page that cannot be loaded.
    host.OnRendererEnded = [this](bool loadingAgain) {
        if (!loadingAgain) view_.PostMessage(WM_LOADERROR);
    };
}

void ServiceWindowController::Timer1Timer() {
    view_.SetTimerEnabled(false);
    IChromiumHost& host = *view_.Host();
    if (host.CreateBrowser()) return;
    if (host.Initialized()) return;
    view_.SetTimerEnabled(true);
}

void ServiceWindowController::OnLoadError(bool, int errorCode, const std::u16string& errorText,
                                          const std::u16string&) {
    loadErrorReason_.Noted(errorCode, errorText);
    view_.PostMessage(WM_LOADERROR);
}

void ServiceWindowController::MessageArrived(unsigned message) {
    if (message == WM_LOADERROR) DoLoadError();
}

void ServiceWindowController::DoLoadError() {
    if (loadErrorHandled_ || closed_) return;
    loadErrorHandled_ = true;
    const std::u16string question = loadErrorReason_.Before(kLoadErrorQuestion);
    const int answer = TnTarvenixUtils::MyMessageDlg(
        question, platform::DialogKind::Error, {platform::DialogButton::Yes, platform::DialogButton::No},
        {u"Sim", u"Não"}, u"Tarvenix");
    if (answer == platform::ResultYes)
        TnTarvenixUtils::AbrirUrlNoBrowser(ReplaceFirst(FUrl, u"&isDravelt=true", u""));
    view_.CloseWindow();
}

bool ServiceWindowController::CloseRequested() {
    if (!closed_) {
        closed_ = true;
        for (auto& told : std::exchange(whenClosed_, {})) told();
    }
    return true;
}
