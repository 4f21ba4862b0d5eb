#pragma once
// The browser host control on Qt WebEngine: a widget that owns at most one
// browser, which fills it and follows its size. It translates the engine's
// events into the page guard's terms and carries out its answers: what the
// page may do is the guard's to decide.

#include "browser/PageGuard.h"
#include "browser/qt/ChromiumHostWidget.h"
#include "browser/qt/ScriptBridge.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <string>

class QAuthenticator;
class QTimer;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

class TChromiumWindow : public ChromiumHostWidget {
public:
    explicit TChromiumWindow(QWidget* parent);
    ~TChromiumWindow() override;

    void SetDefaultUrl(const std::u16string& url) override;
    std::u16string DefaultUrl() const override;
    void SetSiteAddress(const std::u16string& url) override;
    bool CreateBrowser() override;
    bool Initialized() const override;
    void CloseBrowser(bool forceClose) override;
    std::u16string MainFrameUrl() const override;
    void ExecuteJavaScript(const std::u16string& code, const std::u16string& scriptUrl) override;
    void DeleteCookies() override;
    bool TakeUserActForScreen() override;

    // The engine's view while a browser exists (tests and diagnostics).
    QWebEngineView* View() const { return view_; }

    // The creator the windows are given.
    static ChromiumHostFactory Factory();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Notes the user's clicks and keys in the view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { None, Creating, Ready, Closing };

    void HandleLoading(const QWebEngineLoadingInfo& info);
    void TakeBackTopFrame();
    void HandleDownload(QWebEngineDownloadRequest* download);
    void HandleRendererEnd(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void AnswerProxy(const QUrl& url, QAuthenticator& authenticator, const QString& proxyHost);
    void FirstLoadStalled();
    // Tells the window what the guard says of a load.
    void Report(const engine::LoadReport& report, const QUrl& url);

    State state_ = State::None;
    std::u16string defaultUrl_;
    std::u16string siteAddress_;
    QPointer<QWebEngineView> view_;
    QPointer<engine::BridgeEndpoint> endpoint_;
    QMetaObject::Connection downloads_;
    engine::PageGuard guard_;
    // The page's process ended and the page is not loaded again.
    bool pageGone_ = false;
    QTimer* firstLoadWatch_ = nullptr;
};
