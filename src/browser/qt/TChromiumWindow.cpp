#include "browser/qt/TChromiumWindow.h"

#include "browser/qt/ClosedPages.h"
#include "browser/qt/Downloads.h"
#include "browser/qt/EngineStart.h"
#include "browser/qt/HostPage.h"
#include "browser/qt/HostView.h"
#include "platform/Platform.h"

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

#include <chrono>

namespace {

// The engine's error domain and code of a navigation that ended before its
// page came: a cancel, a refusal, or an address that turned out to be a
// download.
constexpr int kAborted = -3;

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Addresses as the guard reads them: written in full, host in its ASCII form.
std::string Address(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

int Milliseconds(std::chrono::milliseconds span) { return static_cast<int>(span.count()); }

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

engine::LoadEnd LoadEndOf(const QWebEngineLoadingInfo& info) {
    engine::LoadEnd end;
    end.url = Address(info.url());
    end.text = info.errorString().toStdU16String();
    end.code = info.errorCode();
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            end.kind = engine::LoadEnd::Kind::Loaded;
            end.code = 200;
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // A page that arrived with an HTTP error status has still loaded.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                end.kind = engine::LoadEnd::Kind::Loaded;
            else if (info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain && info.errorCode() == kAborted)
                end.kind = engine::LoadEnd::Kind::Aborted;
            else
                end.kind = engine::LoadEnd::Kind::Failed;
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
            break;
    }
    return end;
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

    const QUrl first(ToQString(defaultUrl_));
    guard_.Start(Address(first), siteAddress_.empty() ? std::string() : Address(QUrl(ToQString(siteAddress_))));
    view_ = new HostView(this, [this](const QUrl& link) { guard_.OpenLinkOutside(Address(link)); });
    auto* page = new HostPage(engine::EngineProfile(), view_,
                              [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
                                  if (isMainFrame)
                                      return guard_.AdmitTopNavigation(
                                          Address(url), type == QWebEnginePage::NavigationTypeTyped);
                                  return guard_.AdmitFrameNavigation(Address(url),
                                                                     type == QWebEnginePage::NavigationTypeLinkClicked);
                              });
    auto* channel = new QWebChannel(page);
    endpoint_ = new engine::BridgeEndpoint(
        [this](const BridgeMessage& message) {
            if (OnProcessMessageReceived) OnProcessMessageReceived(message);
        },
        [this](const QString* frameOrigin, const QString& text) {
            const std::string top = view_ ? Address(view_->page()->url()) : std::string();
            return guard_.AdmitBridgeCall(
                top, frameOrigin ? std::optional(frameOrigin->toStdString()) : std::nullopt, text.toStdU16String());
        },
        [this](const QString& frameOrigin, const QString& text) {
            guard_.BridgeCallRefused(frameOrigin.toStdString(), text.toStdU16String());
        },
        channel);
    endpoint_->SetSites(SitesForPage(guard_.Sites()));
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
        firstLoadWatch_->setInterval(Milliseconds(engine::PageGuard::kFirstLoadStall));
        QObject::connect(firstLoadWatch_, &QTimer::timeout, this, [this] { FirstLoadStalled(); });
    }
    QObject::connect(page, &QWebEnginePage::loadProgress, this, [this] {
        if (guard_.WatchingFirstLoad()) firstLoadWatch_->start();
    });
    firstLoadWatch_->start();
    QObject::connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        // Never a window of the program: the request is not taken up.
        guard_.NewWindowRequested(Address(request.requestedUrl()), request.isUserInitiated());
    });
    downloads_ = QObject::connect(engine::EngineProfile(), &QWebEngineProfile::downloadRequested, this,
                                  [this](QWebEngineDownloadRequest* download) { HandleDownload(download); });
    view_->setGeometry(rect());
    view_->show();
    // The keyboard focus given to the host is the page's.
    setFocusProxy(view_);
    view_->setUrl(first);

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
    firstLoadWatch_->stop();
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
    // A page whose process is gone for good runs nothing more.
    if (pageGone_) return;
    // The process waits a little for what a closed page still runs.
    engine::ClosedPageScriptSent();
    view_->page()->runJavaScript(ToQString(code), [](const QVariant&) { engine::ClosedPageScriptDone(); });
}

void TChromiumWindow::DeleteCookies() {
    if (!Initialized()) return;
    view_->page()->profile()->cookieStore()->deleteAllCookies();
}

bool TChromiumWindow::TakeUserActForScreen() { return guard_.TakeUserActForScreen(); }

void TChromiumWindow::resizeEvent(QResizeEvent* event) {
    ChromiumHostWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
}

bool TChromiumWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::TouchBegin;
    const bool key = type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    if (pointer || key) {
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && view_ && (widget == view_ || view_->isAncestorOf(widget)))
            guard_.UserActed(pointer);
    }
    return ChromiumHostWidget::eventFilter(watched, event);
}

void TChromiumWindow::HandleLoading(const QWebEngineLoadingInfo& info) {
    // Qt reports navigations of the main frame only.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        guard_.TopLoadStarted(Address(info.url()));
        return;
    }
    bool takeBack = false;
    const engine::LoadEnd end = LoadEndOf(info);
    const engine::LoadReport report = guard_.TopLoadEnded(end, takeBack);
    if (takeBack) {
        // Once the engine has finished with this load.
        QTimer::singleShot(0, this, [this] { TakeBackTopFrame(); });
        return;
    }
    if (report.kind == engine::LoadReport::Kind::CheckLater) {
        QTimer::singleShot(Milliseconds(engine::PageGuard::kDownloadNotice), this, [this, end, url = info.url()] {
            if (state_ == State::Ready) Report(guard_.AbortedLoadChecked(end), url);
        });
        return;
    }
    if (report.kind == engine::LoadReport::Kind::Loaded) {
        if (!guard_.WatchingFirstLoad()) firstLoadWatch_->stop();
        if (endpoint_) endpoint_->SetSites(SitesForPage(guard_.Sites()));
    }
    Report(report, info.url());
}

void TChromiumWindow::Report(const engine::LoadReport& report, const QUrl& url) {
    switch (report.kind) {
        case engine::LoadReport::Kind::Loaded:
            if (OnLoadEnd) OnLoadEnd(true, report.code);
            break;
        case engine::LoadReport::Kind::Failed:
            firstLoadWatch_->stop();
            if (OnLoadError) OnLoadError(true, report.code, report.text, url.toString().toStdU16String());
            break;
        case engine::LoadReport::Kind::Nothing:
        case engine::LoadReport::Kind::CheckLater:
            break;
    }
}

void TChromiumWindow::TakeBackTopFrame() {
    if (state_ != State::Ready || !view_) return;
    // The page it left is shown again, by its history entry (going back
    // would skip an entry that a script left without a click).
    QWebEnginePage* page = view_->page();
    const QString scheme = page->url().scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return;
    if (page->history()->canGoBack())
        page->history()->goToItem(page->history()->backItem());
    else if (!guard_.LastShown().empty())
        page->load(QUrl(QString::fromStdString(guard_.LastShown())));
}

void TChromiumWindow::HandleDownload(QWebEngineDownloadRequest* download) {
    // Each host answers for the downloads of its own page.
    if (state_ != State::Ready || !view_ || download->page() != view_->page()) return;
    if (!guard_.AdmitDownload(Address(download->url()))) {
        download->cancel();
        return;
    }
    engine::SaveDownload(*download, window());
}

void TChromiumWindow::AnswerProxy(const QUrl& url, QAuthenticator& authenticator, const QString& proxyHost) {
    const auto login = guard_.ProxyLogin(Address(url), proxyHost.toStdString(), *platform::Current().dialogs);
    if (!login) {
        // A null authenticator cancels the request (one left as it is sends
        // an empty login, and is asked about again); the load then ends on
        // the engine's own page, which the guard reports as the failure.
        authenticator = QAuthenticator();
        return;
    }
    authenticator.setUser(QString::fromStdU16String(login->user));
    authenticator.setPassword(QString::fromStdU16String(login->password));
}

void TChromiumWindow::FirstLoadStalled() {
    if (state_ != State::Ready || !view_) return;
    const QUrl url = view_->page()->url();
    const engine::LoadReport report = guard_.FirstLoadStalled(Address(url));
    if (report.kind == engine::LoadReport::Kind::Nothing) return;
    view_->page()->triggerAction(QWebEnginePage::Stop);
    Report(report, url);
}

void TChromiumWindow::HandleRendererEnd(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
    if (state_ != State::Ready || !view_) return;
    engine::RendererEnd how = engine::RendererEnd::Normal;
    switch (status) {
        case QWebEnginePage::NormalTerminationStatus: break;
        case QWebEnginePage::AbnormalTerminationStatus: how = engine::RendererEnd::Abnormal; break;
        case QWebEnginePage::CrashedTerminationStatus: how = engine::RendererEnd::Crashed; break;
        case QWebEnginePage::KilledTerminationStatus: how = engine::RendererEnd::Killed; break;
    }
    QWebEnginePage* page = view_->page();
    const bool loadingAgain = guard_.RendererEnded(how, exitCode, Address(page->url()));
    pageGone_ = !loadingAgain;
    if (loadingAgain) {
        // As a browser's reload: a new process takes the page's place.
        if (page->url().isEmpty())
            page->load(QUrl(ToQString(defaultUrl_)));
        else
            page->triggerAction(QWebEnginePage::Reload);
    }
    if (OnRendererEnded) OnRendererEnded(loadingAgain);
}
