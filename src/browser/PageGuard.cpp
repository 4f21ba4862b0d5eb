#include "browser/PageGuard.h"

#include "platform/Platform.h"
#include "platform/ProxyConfig.h"
#include "support/LocalFiles.h"
#include "support/ProxyLogins.h"
#include "text/ScriptText.h"
#include "text/TextUtils.h"
#include "text/WebAddress.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

// Enough for the refusals a burst of clicks or redirects can make.
constexpr std::size_t kUrlsRemembered = 16;
// The status of the engine's page for a request whose proxy login was not
// given.
constexpr int kProxyLoginRequired = 407;

bool IsWeb(const std::string& url) {
    const std::string scheme = AddressPartsOf(url).scheme;
    return scheme == "http" || scheme == "https";
}

std::u16string Quoted(const std::string& text) { return QuotedForLog(FromUtf8(text)); }

// The log is a diagnostic: what it records stands even when it cannot be
// written.
void Log(const std::u16string& line) {
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(line);
    } catch (const std::exception&) {
    }
}

void LogLoadFailure(const std::string& url, const std::u16string& why) {
    Log(u"Falha ao carregar " + Quoted(OriginText(url)) + u": " + why);
}

}  // namespace

bool ReasonIsForTheUser(int errorCode) {
    return errorCode == kLoadTimedOut || errorCode == kProxyLoginNotGiven || errorCode == kEngineUnavailable;
}

void PageGuard::Start(const std::string& firstAddress, const std::string& siteAddress) {
    firstAddress_ = firstAddress;
    senders_ = {};
    senders_.SetChatAddress(AddressPartsOf(siteAddress.empty() ? firstAddress : siteAddress));
    turnedAway_.clear();
    downloaded_.clear();
    reported_ = false;
    proxyLoginsGiven_.clear();
    proxiesRefused_.clear();
    proxyRefusedThisLoad_ = false;
}

void PageGuard::UserActed(bool pointer, Clock::time_point now) { acts_.Acted(now, pointer); }

bool PageGuard::TakeUserActForScreen(Clock::time_point now) { return acts_.TakeForScreen(now); }

bool PageGuard::AdmitTopNavigation(const std::string& url, bool ownLoad) {
    // The host's own first address, a waiting page of another scheme included.
    if (ownLoad && url == firstAddress_) return true;
    const Destination destination = ForNavigation(senders_, AddressPartsOf(url), MayLetOutAddress(Clock::now()));
    if (destination == Destination::Window) return true;
    Remember(turnedAway_, url);
    SendOut(url, destination, u"Navegação recusada");
    return false;
}

bool PageGuard::AdmitFrameNavigation(const std::string& url, bool byUser) {
    const AddressParts parts = AddressPartsOf(url);
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const Destination destination =
        ForFrameNavigation(parts.scheme, lower, byUser && MayLetOutAddress(Clock::now()));
    if (destination == Destination::Window) return true;
    SendOut(url, destination, u"Navegação de quadro recusada");
    return false;
}

void PageGuard::NewWindowRequested(const std::string& url, bool byUser) {
    SendOut(url, ForNewWindow(AddressPartsOf(url), byUser && MayLetOutAddress(Clock::now())),
            u"Janela nova recusada");
}

void PageGuard::OpenLinkOutside(const std::string& url) {
    // The menu's own item is the user's act.
    SendOut(url, ForNewWindow(AddressPartsOf(url), true), u"Link recusado");
}

void PageGuard::ExternalSchemeRequested(const std::string& url, bool byUser) {
    SendOut(url, ForNewWindow(AddressPartsOf(url), byUser && MayLetOutAddress(Clock::now())),
            u"Navegação recusada");
}

void PageGuard::SendOut(const std::string& url, Destination destination, const char16_t* refusal) {
    const std::u16string text = FromUtf8(url);
    if (destination != Destination::DefaultBrowser) {
        LogRefusal(std::u16string(refusal) + u", endereço " + QuotedForLog(text));
        return;
    }
    // The act that let it out lets out nothing more.
    acts_.AddressLetOut();
    // Logged as every address handed to the default browser is.
    Log(u"AbrirUrlNoBrowser " + text);
    platform::Current().shell->OpenUrl(text);
}

bool PageGuard::AdmitDownload(const std::string& url) {
    Remember(downloaded_, url);
    if (!MayLetOutAddress(Clock::now())) {
        LogRefusal(u"Download recusado, endereço " + Quoted(url));
        return false;
    }
    acts_.AddressLetOut();
    return true;
}

bool PageGuard::TopLoadStarted(const std::string& url) {
    if (!senders_.FirstLoadHasEnded() || IsWeb(url)) {
        reported_ = false;
        proxyRefusedThisLoad_ = false;
        return false;
    }
    LogRefusal(u"Navegação recusada, endereço " + Quoted(url));
    return true;
}

LoadReport PageGuard::TopLoadEnded(const LoadEnd& end, bool& takeBack) {
    takeBack = false;
    const bool web = IsWeb(end.url);
    if (senders_.FirstLoadHasEnded() && !web) {
        // Shown again once the engine has finished with this load.
        takeBack = true;
        return {};
    }
    // The window's own refusal leaves the page as it was: no load failed.
    if (Take(turnedAway_, end.url)) return {};
    // The engine shows its own page for a proxy login the user did not give:
    // the load failed, and the user is told why.
    if (proxyRefusedThisLoad_ && (end.kind == LoadEnd::Kind::Failed ||
                                  (end.kind == LoadEnd::Kind::Loaded && end.code == kProxyLoginRequired))) {
        if (reported_) return {};
        return Failure(end.url, kProxyLoginNotGiven,
                       u"O proxy da rede pediu um usuário e uma senha, que não foram informados.");
    }
    switch (end.kind) {
        case LoadEnd::Kind::Aborted:
            // Reported once it is known not to have become a download.
            return reported_ ? LoadReport{} : LoadReport{LoadReport::Kind::CheckLater, kLoadAborted, end.text};
        case LoadEnd::Kind::Failed:
            if (reported_) return {};
            return Failure(end.url, end.code, end.text);
        case LoadEnd::Kind::Loaded:
            break;
    }
    // A waiting page of another scheme is not where the service's load ends.
    if (web) {
        if (!senders_.FirstLoadHasEnded()) senders_.FirstLoadEnded(AddressPartsOf(end.url));
        lastShown_ = end.url;
    }
    return {LoadReport::Kind::Loaded, end.code, {}};
}

LoadReport PageGuard::AbortedLoadChecked(const LoadEnd& end) {
    if (Take(downloaded_, end.url) || reported_) return {};
    return Failure(end.url, kLoadAborted, end.text);
}

LoadReport PageGuard::Failure(const std::string& url, int code, const std::u16string& text) {
    reported_ = true;
    LogLoadFailure(url, ReasonIsForTheUser(code) ? text
                                                 : QuotedForLog(text) + u" (código " + IntToText(code) + u")");
    return {LoadReport::Kind::Failed, code, text};
}

LoadReport PageGuard::FirstLoadStalled(const std::string& url) {
    if (!WatchingFirstLoad()) return {};
    return Failure(url, kLoadTimedOut,
                   u"O serviço não respondeu em " + IntToText(kFirstLoadStall.count()) + u" segundos.");
}

bool PageGuard::AdmitBridgeCall(const std::string& top, const std::optional<std::string>& frameOrigin,
                                const std::u16string& text) {
    // The top frame's own address at the time of the call: a page the chat
    // was navigated to loses the bridge, and so do its sub-frames.
    const WebOrigin topOrigin = AddressPartsOf(top);
    if (senders_.Honours(topOrigin, frameOrigin ? AddressPartsOf(*frameOrigin) : topOrigin)) return true;
    BridgeCallRefused(frameOrigin ? *frameOrigin : OriginText(top), text);
    return false;
}

void PageGuard::BridgeCallRefused(const std::string& sender, const std::u16string& text) {
    LogRefusal(u"external.Notificar recusado, documento de " + Quoted(sender) + u": " + QuotedForLog(text));
}

std::optional<platform::Login> PageGuard::ProxyLogin(const std::string& url, const std::string& proxyHost,
                                                     platform::IDialogs& dialogs) {
    std::string host = proxyHost;
    std::transform(host.begin(), host.end(), host.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (std::find(proxiesRefused_.begin(), proxiesRefused_.end(), host) != proxiesRefused_.end()) {
        proxyRefusedThisLoad_ = true;
        return {};
    }
    auto& logins = ProxyLogins::Process();
    const auto given = proxyLoginsGiven_.find(host);
    std::optional<platform::Login> login;
    if (given == proxyLoginsGiven_.end()) {
        for (const std::string& proxy : platform::ProxiesFor(url))
            if (ProxyLogins::HostOf(proxy) == host) login = logins.Known(host, proxy);
        if (!login) login = logins.Known(host);
    }
    if (!login)
        login = logins.Next(host, given == proxyLoginsGiven_.end() ? std::nullopt : std::optional(given->second),
                            dialogs);
    if (!login) {
        proxiesRefused_.push_back(host);
        proxyRefusedThisLoad_ = true;
        return {};
    }
    proxyLoginsGiven_[host] = *login;
    return login;
}

bool PageGuard::RendererEnded(RendererEnd how, int exitCode, const std::string& url, Clock::time_point now) {
    const char16_t* why = u"terminou";
    switch (how) {
        case RendererEnd::Normal: break;
        case RendererEnd::Abnormal: why = u"terminou com erro"; break;
        case RendererEnd::Crashed: why = u"falhou"; break;
        case RendererEnd::Killed: why = u"foi encerrado pelo sistema"; break;
    }
    const bool loadingAgain = rendererEnds_.Ended(now) == RendererEnds::Step::LoadAgain;
    Log(u"O processo da página de " + Quoted(OriginText(url)) + u" " + why + u" (código " + IntToText(exitCode) +
        u"); a página " + (loadingAgain ? u"" : u"não ") + u"será carregada de novo.");
    if (loadingAgain) reported_ = false;
    return loadingAgain;
}

void PageGuard::LogRefusal(const std::u16string& line) {
    if (refusalsLogged_ > kRefusalsLogged) return;
    const bool last = refusalsLogged_++ == kRefusalsLogged;
    Log(last ? u"outras recusas desta página não serão registradas" : line);
}

bool PageGuard::Take(std::deque<std::string>& urls, const std::string& url) {
    const auto found = std::find(urls.begin(), urls.end(), url);
    if (found == urls.end()) return false;
    urls.erase(found);
    return true;
}

void PageGuard::Remember(std::deque<std::string>& urls, const std::string& url) {
    urls.push_back(url);
    if (urls.size() > kUrlsRemembered) urls.pop_front();
}

}  // namespace engine
