#pragma once
// The page of a browser host. It asks its host before any frame goes
// anywhere, refuses at once every permission a page asks for, and shows the
// page's own alert, confirm and prompt dialogs in Portuguese, without keeping
// the user from the window: its close works while one is shown, and a page
// that keeps opening them can be stopped.

#include "browser/PageDialogs.h"

#include <QPointer>
#include <QWebEnginePage>

#include <functional>

class QDialog;

class HostPage : public QWebEnginePage {
public:
    // Whether a navigation of a frame happens in this page.
    using AdmitNavigation = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    HostPage(QWebEngineProfile* profile, QObject* parent, AdmitNavigation admit);

    // The window is closing: a dialog on screen goes, and the page's further
    // dialogs are answered at once.
    void Close();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

private:
    // Shows the page's dialog and answers whether the user answered it; false
    // at once when the page's dialogs are not shown any more.
    bool Run(QDialog& dialog);
    bool Stopped() const;

    AdmitNavigation admit_;
    engine::PageDialogs dialogs_;
    QPointer<QDialog> shown_;
    bool closed_ = false;
};
