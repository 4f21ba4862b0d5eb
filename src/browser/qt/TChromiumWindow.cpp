#include "browser/TChromiumWindow.h"

#include "browser/ClosedPages.h"
#include "browser/Downloads.h"
#include "browser/EngineStart.h"
#include "browser/HostPage.h"
#include "browser/HostView.h"
#include "browser/ScriptBridge.h"
#include "platform/Platform.h"
#include "platform/ProxyConfig.h"
#include "support/LocalFiles.h"
#include "support/ProxyLogins.h"
#include "text/ScriptText.h"
#include "text/TextUtils.h"

#include <QApplication>
#include <QAuthenticator>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <exception>

namespace {

// The engine's code for a navigation that ended before its page came: a
// cancel, a refusal, or an address that turned out to be a download.
constexpr int kAborted = -3;
// The engine's code for a connection that timed out.
constexpr int kTimedOut = -7;
// How long an aborted navigation may take to show up as a download; the
// engine announces one within milliseconds.
constexpr int kDownloadNoticeMs = 1000;
// Enough for the refusals a burst of clicks or redirects can make.
constexpr std::size_t kUrlsRemembered = 16;
// A first load that makes no progress for this long is not coming.
constexpr int kFirstLoadStallMs = 30000;

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

engine::WebOrigin OriginOf(const QUrl& url) {
    return {url.scheme().toLower().toStdString(), url.host(QUrl::FullyEncoded).toLower().toStdString(), url.port(-1)};
}

// What the action log names a document by: its origin, never its path or
// query (the chat address carries the user's token).
QString OriginText(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

// The sites as the page's own check reads them.
QVariantList SitesForPage(const std::vector<engine::Site>& sites) {
    QVariantList list;
    for (const auto& site : sites) {
        const QString scheme = QString::fromStdString(site.scheme);
        const QString host = QString::fromStdString(site.host);
        if (!site.exact) {
            list.append(QVariantMap{{QStringLiteral("scheme"), scheme}, {QStringLiteral("domain"), host}});
            continue;
        }
        // Serialised as browsers serialise an origin: default port left out.
        QUrl origin;
        origin.setScheme(scheme);
        origin.setHost(host);
        if (site.port != (site.scheme == "https" ? 443 : 80)) origin.setPort(site.port);
        list.append(QVariantMap{{QStringLiteral("origin"), origin.toString()}});
    }
    return list;
}

}  // namespace

TChromiumWindow::TChromiumWindow(QWidget* parent) : ChromiumHostWidget(parent) { qApp->installEventFilter(this); }

TChromiumWindow::~TChromiumWindow() {
    // Nothing is delivered to a window that is going away.
    if (endpoint_) endpoint_->Discard();
}

ChromiumHostFactory TChromiumWindow::Factory() {
    return [](QWidget* parent) -> ChromiumHostWidget* { return new TChromiumWindow(parent); };
}

void TChromiumWindow::SetDefaultUrl(const std::u16string& url) { defaultUrl_ = url; }

std::u16string TChromiumWindow::DefaultUrl() const { return defaultUrl_; }

void TChromiumWindow::SetSiteAddress(const std::u16string& url) { siteAddress_ = url; }

bool TChromiumWindow::CreateBrowser() {
    if (!engine::EngineStarted() || state_ == State::Creating || state_ == State::Ready) return false;
    // A closed page goes only when a new browser takes its place.
    delete view_;
    state_ = State::Creating;

    senders_ = {};
    senders_.SetChatAddress(OriginOf(QUrl(ToQString(siteAddress_.empty() ? defaultUrl_ : siteAddress_))));
    turnedAway_.clear();
    downloaded_.clear();
    view_ = new HostView(this, [this](const QUrl& link) {
        SendOut(link, engine::ForNewWindow(OriginOf(link), true), u"Link recusado");
    });
    auto* page = new HostPage(engine::EngineProfile(), view_,
                              [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
                                  return AdmitNavigation(url, type, isMainFrame);
                              });
    auto* channel = new QWebChannel(page);
    endpoint_ = new engine::BridgeEndpoint(
        [this](const BridgeMessage& message) {
            if (OnProcessMessageReceived) OnProcessMessageReceived(message);
        },
        [this](const QString* frameOrigin, const QString& text) { return AdmitBridgeCall(frameOrigin, text); },
        [this](const QString& frameOrigin, const QString& text) { LogRefusedCall(frameOrigin, text); }, channel);
    endpoint_->SetSites(SitesForPage(senders_.Sites()));
    channel->registerObject(QString::fromLatin1(engine::kBridgeObjectName), endpoint_);
    page->setWebChannel(channel);
    view_->setPage(page);
    QObject::connect(page, &QWebEnginePage::loadingChanged, this,
                     [this](const QWebEngineLoadingInfo& info) { HandleLoading(info); });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, this,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         HandleRendererEnd(status, exitCode);
                     });
    QObject::connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
                     [this](const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost) {
                         AnswerProxy(url, *authenticator, proxyHost);
                     });
    // Every sign of progress restarts the watch; the first load's end stops it.
    if (!firstLoadWatch_) {
        firstLoadWatch_ = new QTimer(this);
        firstLoadWatch_->setSingleShot(true);
        firstLoadWatch_->setInterval(kFirstLoadStallMs);
        QObject::connect(firstLoadWatch_, &QTimer::timeout, this, [this] { FirstLoadStalled(); });
    }
    QObject::connect(page, &QWebEnginePage::loadProgress, this, [this] {
        if (!senders_.FirstLoadHasEnded()) firstLoadWatch_->start();
    });
    firstLoadWatch_->start();
    QObject::connect(page, &QWebEnginePage::newWindowRequested, this,
                     [this](QWebEngineNewWindowRequest& request) { HandleNewWindow(request); });
    downloads_ = QObject::connect(engine::EngineProfile(), &QWebEngineProfile::downloadRequested, this,
                                  [this](QWebEngineDownloadRequest* download) { HandleDownload(download); });
    view_->setGeometry(rect());
    view_->show();
    view_->setUrl(QUrl(ToQString(defaultUrl_)));

    // The browser counts as created once the event loop has run, as with an
    // engine whose creation completes asynchronously.
    QTimer::singleShot(0, this, [this] {
        if (state_ == State::Creating) state_ = State::Ready;
    });
    return true;
}

bool TChromiumWindow::Initialized() const { return state_ == State::Ready; }

void TChromiumWindow::CloseBrowser(bool /*forceClose*/) {
    if (state_ != State::Ready) return;
    state_ = State::Closing;
    if (endpoint_) endpoint_->Discard();
    // A page dialog goes with the window, and the page gets no other.
    if (auto* page = dynamic_cast<HostPage*>(view_->page())) page->Close();
    view_->page()->disconnect(this);
    QObject::disconnect(downloads_);
    view_->hide();
    // The page itself stays: script sent after the close (the close
    // sequence's last word to the page) must still run, and the requests it
    // starts must still go out. Destroying a page can also wait on a busy
    // renderer; the process ends without it.
}

std::u16string TChromiumWindow::MainFrameUrl() const {
    if (!view_) return {};
    return view_->page()->url().toString().toStdU16String();
}

void TChromiumWindow::ExecuteJavaScript(const std::u16string& code, const std::u16string& /*scriptUrl*/) {
    // Allowed until the page has gone, also after a close request.
    if (!view_) return;
    if (state_ != State::Closing) {
        view_->page()->runJavaScript(ToQString(code));
        return;
    }
    // The process waits a little for what a closed page still runs.
    engine::ClosedPageScriptSent();
    view_->page()->runJavaScript(ToQString(code), [](const QVariant&) { engine::ClosedPageScriptDone(); });
}

void TChromiumWindow::DeleteCookies() {
    if (!Initialized()) return;
    view_->page()->profile()->cookieStore()->deleteAllCookies();
}

bool TChromiumWindow::TakeUserActForScreen() { return acts_.TakeForScreen(std::chrono::steady_clock::now()); }

void TChromiumWindow::resizeEvent(QResizeEvent* event) {
    ChromiumHostWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
}

bool TChromiumWindow::AdmitBridgeCall(const QString* frameOrigin, const QString& text) {
    // The top frame's own address at the time of the call: a page the chat
    // was navigated to loses the bridge, and so do its sub-frames.
    const QUrl top = view_ ? view_->page()->url() : QUrl();
    const engine::WebOrigin topOrigin = OriginOf(top);
    if (senders_.Honours(topOrigin, frameOrigin ? OriginOf(QUrl(*frameOrigin)) : topOrigin)) return true;
    LogRefusedCall(frameOrigin ? *frameOrigin : OriginText(top), text);
    return false;
}

void TChromiumWindow::LogRefusedCall(const QString& sender, const QString& text) {
    Log(u"external.Notificar recusado, documento de " + QuotedForLog(sender.toStdU16String()) + u": " +
        QuotedForLog(text.toStdU16String()));
}

void TChromiumWindow::Log(const std::u16string& line) {
    if (refusalsLogged_ > kRefusalsLogged) return;
    const bool last = refusalsLogged_++ == kRefusalsLogged;
    // The log is a diagnostic; the refusal stands even when it cannot be written.
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(last ? u"outras recusas desta página não serão registradas" : line);
    } catch (const std::exception&) {
    }
}

bool TChromiumWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    const bool act = type == QEvent::MouseButtonPress || type == QEvent::TouchBegin ||
                     (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat());
    if (act) {
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && view_ && (widget == view_ || view_->isAncestorOf(widget)))
            acts_.Acted(std::chrono::steady_clock::now());
    }
    return ChromiumHostWidget::eventFilter(watched, event);
}

bool TChromiumWindow::UserMayLetOutAddress() const {
    return acts_.MayLetOutAddress(std::chrono::steady_clock::now());
}

bool TChromiumWindow::AdmitNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
    if (!isMainFrame) return AdmitFrameNavigation(url, type);
    // The host's own first address, a waiting page of another scheme included.
    if (type == QWebEnginePage::NavigationTypeTyped && url == QUrl(ToQString(defaultUrl_))) return true;
    const engine::Destination destination = engine::ForNavigation(senders_, OriginOf(url), UserMayLetOutAddress());
    if (destination == engine::Destination::Window) return true;
    Remember(turnedAway_, url);
    SendOut(url, destination, u"Navegação recusada");
    return false;
}

bool TChromiumWindow::AdmitFrameNavigation(const QUrl& url, QWebEnginePage::NavigationType type) {
    const bool byUser = type == QWebEnginePage::NavigationTypeLinkClicked && UserMayLetOutAddress();
    const engine::Destination destination = engine::ForFrameNavigation(
        url.scheme().toLower().toStdString(), url.toString(QUrl::FullyEncoded).toLower().toStdString(), byUser);
    if (destination == engine::Destination::Window) return true;
    SendOut(url, destination, u"Navegação de quadro recusada");
    return false;
}

bool TChromiumWindow::KeepTopFrameOnSites(const QWebEngineLoadingInfo& info) {
    const auto isWeb = [](const QUrl& url) {
        return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    };
    if (!senders_.FirstLoadHasEnded() || isWeb(info.url())) return false;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        Log(u"Navegação recusada, endereço " + QuotedForLog(info.url().toString(QUrl::FullyEncoded).toStdU16String()));
        return true;
    }
    // The engine asks no one before such a page replaces the top frame's:
    // once it has finished with this load, the page it left is shown again,
    // by its history entry (going back would skip an entry that a script
    // left without a click).
    QTimer::singleShot(0, this, [this, isWeb] {
        if (state_ != State::Ready || !view_) return;
        QWebEnginePage* page = view_->page();
        if (isWeb(page->url())) return;
        if (page->history()->canGoBack())
            page->history()->goToItem(page->history()->backItem());
        else if (lastShown_.isValid())
            page->load(lastShown_);
    });
    return true;
}

void TChromiumWindow::HandleNewWindow(QWebEngineNewWindowRequest& request) {
    // Never a window of the program: the request is not taken up.
    const QUrl address = request.requestedUrl();
    const bool byUser = request.isUserInitiated() && UserMayLetOutAddress();
    SendOut(address, engine::ForNewWindow(OriginOf(address), byUser), u"Janela nova recusada");
}

void TChromiumWindow::SendOut(const QUrl& address, engine::Destination destination, const char16_t* refusal) {
    const std::u16string text = address.toString(QUrl::FullyEncoded).toStdU16String();
    if (destination == engine::Destination::DefaultBrowser) {
        // The act that let it out lets out nothing more.
        acts_.AddressLetOut();
        // Logged as every address handed to the default browser is.
        try {
            TnTarvenixUtils::LogarAcoesTarvenix(u"AbrirUrlNoBrowser " + text);
        } catch (const std::exception&) {
        }
        platform::Current().shell->OpenUrl(text);
    } else {
        Log(std::u16string(refusal) + u", endereço " + QuotedForLog(text));
    }
}

void TChromiumWindow::HandleDownload(QWebEngineDownloadRequest* download) {
    // Each host answers for the downloads of its own page.
    if (state_ != State::Ready || !view_ || download->page() != view_->page()) return;
    Remember(downloaded_, download->url());
    // A file is saved only when the user's act asked for it, one per act.
    if (!UserMayLetOutAddress()) {
        Log(u"Download recusado, endereço " +
            QuotedForLog(download->url().toString(QUrl::FullyEncoded).toStdU16String()));
        download->cancel();
        return;
    }
    acts_.AddressLetOut();
    engine::SaveDownload(*download, window());
}

void TChromiumWindow::AnswerProxy(const QUrl& url, QAuthenticator& authenticator, const QString& proxyHost) {
    const std::string host = proxyHost.toLower().toStdString();
    auto& logins = ProxyLogins::Process();
    const auto given = proxyLoginsGiven_.find(host);
    std::optional<platform::Login> login;
    if (given == proxyLoginsGiven_.end()) {
        for (const std::string& proxy : platform::ProxiesFor(url.toString(QUrl::FullyEncoded).toStdString()))
            if (ProxyLogins::HostOf(proxy) == host) login = logins.Known(host, proxy);
        if (!login) login = logins.Known(host);
    }
    if (!login)
        login = logins.Next(host, given == proxyLoginsGiven_.end() ? std::nullopt : std::optional(given->second),
                            *platform::Current().dialogs);
    // Without one the engine cancels, and the page's load fails and says so.
    if (!login) return;
    proxyLoginsGiven_[host] = *login;
    authenticator.setUser(QString::fromStdU16String(login->user));
    authenticator.setPassword(QString::fromStdU16String(login->password));
}

void TChromiumWindow::FirstLoadStalled() {
    if (state_ != State::Ready || !view_ || senders_.FirstLoadHasEnded()) return;
    const QUrl url = view_->page()->url();
    Remember(turnedAway_, url);
    view_->page()->triggerAction(QWebEnginePage::Stop);
    const std::u16string text = u"O serviço não respondeu em " + IntToText(kFirstLoadStallMs / 1000) + u" segundos.";
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(u"Falha ao carregar " + QuotedForLog(OriginText(url).toStdU16String()) +
                                            u": " + text);
    } catch (const std::exception&) {
    }
    if (OnLoadError) OnLoadError(true, kTimedOut, text, url.toString().toStdU16String());
}

void TChromiumWindow::LogLoadFailure(const QWebEngineLoadingInfo& info) {
    // The address cut to its origin: the chat's carries the user's token.
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(u"Falha ao carregar " +
                                            QuotedForLog(OriginText(info.url()).toStdU16String()) + u": " +
                                            QuotedForLog(info.errorString().toStdU16String()) + u" (código " +
                                            IntToText(info.errorCode()) + u")");
    } catch (const std::exception&) {
    }
}

void TChromiumWindow::HandleRendererEnd(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
    if (state_ != State::Ready || !view_) return;
    const char16_t* why = u"terminou";
    switch (status) {
        case QWebEnginePage::NormalTerminationStatus: break;
        case QWebEnginePage::AbnormalTerminationStatus: why = u"terminou com erro"; break;
        case QWebEnginePage::CrashedTerminationStatus: why = u"falhou"; break;
        case QWebEnginePage::KilledTerminationStatus: why = u"foi encerrado pelo sistema"; break;
    }
    QWebEnginePage* page = view_->page();
    const bool loadingAgain =
        rendererEnds_.Ended(std::chrono::steady_clock::now()) == engine::RendererEnds::Step::LoadAgain;
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(
            u"O processo da página de " + QuotedForLog(OriginText(page->url()).toStdU16String()) + u" " + why +
            u" (código " + IntToText(exitCode) + u"); a página " + (loadingAgain ? u"" : u"não ") +
            u"será carregada de novo.");
    } catch (const std::exception&) {
    }
    if (loadingAgain) {
        // As a browser's reload: a new process takes the page's place.
        if (page->url().isEmpty())
            page->load(QUrl(ToQString(defaultUrl_)));
        else
            page->triggerAction(QWebEnginePage::Reload);
    }
    if (OnRendererEnded) OnRendererEnded(loadingAgain);
}

bool TChromiumWindow::Take(std::deque<QUrl>& urls, const QUrl& url) {
    const auto found = std::find(urls.begin(), urls.end(), url);
    if (found == urls.end()) return false;
    urls.erase(found);
    return true;
}

void TChromiumWindow::Remember(std::deque<QUrl>& urls, const QUrl& url) {
    urls.push_back(url);
    if (urls.size() > kUrlsRemembered) urls.pop_front();
}

void TChromiumWindow::HandleLoading(const QWebEngineLoadingInfo& info) {
    // Qt reports navigations of the main frame only.
    if (KeepTopFrameOnSites(info)) return;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
    // The window's own refusal leaves the page as it was: no load failed.
    if (Take(turnedAway_, info.url())) return;
    if (info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain && info.errorCode() == kAborted) {
        // Reported once it is known not to have become a download.
        QTimer::singleShot(kDownloadNoticeMs, this, [this, info] {
            if (Take(downloaded_, info.url()) || state_ == State::Closing || !OnLoadError) return;
            LogLoadFailure(info);
            OnLoadError(true, kAborted, info.errorString().toStdU16String(), info.url().toString().toStdU16String());
        });
        return;
    }
    const bool loaded = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                        (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                         info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain);
    // A waiting page of another scheme is not where the service's load ends.
    const QString scheme = info.url().scheme().toLower();
    if (loaded && !senders_.FirstLoadHasEnded() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        firstLoadWatch_->stop();
        senders_.FirstLoadEnded(OriginOf(info.url()));
        if (endpoint_) endpoint_->SetSites(SitesForPage(senders_.Sites()));
    }
    if (loaded && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) lastShown_ = info.url();
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (OnLoadEnd) OnLoadEnd(true, 200);
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // A page that arrived with an HTTP error status has still loaded.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                if (OnLoadEnd) OnLoadEnd(true, info.errorCode());
                break;
            }
            [[fallthrough]];
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            LogLoadFailure(info);
            if (OnLoadError)
                OnLoadError(true, info.errorCode(), info.errorString().toStdU16String(),
                            info.url().toString().toStdU16String());
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
            break;
    }
}
