#include "browser/qt/HostPage.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

namespace {

// As browsers title a page's dialog: who is talking.
QString TitleFor(const QUrl& origin) {
    const QString host = origin.host();
    return host.isEmpty() ? QStringLiteral("Tarvenix") : host + QStringLiteral(" diz");
}

}  // namespace

HostPage::HostPage(QWebEngineProfile* profile, QObject* parent, AdmitNavigation admit)
    : QWebEnginePage(profile, parent), admit_(std::move(admit)) {
    // Every launch of a scheme the engine does not know comes through
    // acceptNavigationRequest, not only those that follow a click.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    // The service's tone for a new message plays while the user is still in
    // another program and has not clicked the chat yet.
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // A chat needs none of them; refused at once, the page's promises and
    // callbacks end as on a refusal in a browser.
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

void HostPage::Close() {
    closed_ = true;
    if (shown_) shown_->reject();
}

bool HostPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return !admit_ || admit_(url, type, isMainFrame);
}

bool HostPage::Stopped() const {
    return closed_ || dialogs_.Opening(engine::PageDialogs::Clock::now()) == engine::PageDialogs::Show::Not;
}

bool HostPage::Run(QDialog& dialog) {
    const auto show = dialogs_.Opening(engine::PageDialogs::Clock::now());
    if (Stopped()) return false;
    QCheckBox* stop = nullptr;
    if (show == engine::PageDialogs::Show::OfferingToStop) {
        stop = new QCheckBox(QStringLiteral("Impedir que esta página crie caixas de diálogo adicionais"));
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            box->setCheckBox(stop);
        else if (dialog.layout())
            dialog.layout()->addWidget(stop);
        else
            delete std::exchange(stop, nullptr);
    }
    // Not modal: the window's own close goes on working while the page
    // waits; the loop also ends when the application's loops are told to.
    QEventLoop answered;
    QObject::connect(&dialog, &QDialog::finished, &answered, &QEventLoop::quit);
    dialog.setWindowModality(Qt::NonModal);
    shown_ = &dialog;
    dialog.show();
    dialog.activateWindow();
    answered.exec();
    shown_ = nullptr;
    const bool byUser = !dialog.isVisible() && !closed_;
    dialog.hide();
    dialogs_.Closed(engine::PageDialogs::Clock::now(), stop && stop->isChecked());
    return byUser;
}

void HostPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    QMessageBox box(QMessageBox::Information, TitleFor(securityOrigin), msg, QMessageBox::Ok,
                    QWebEngineView::forPage(this));
    box.setTextFormat(Qt::PlainText);
    Run(box);
}

bool HostPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    QMessageBox box(QMessageBox::Question, TitleFor(securityOrigin), msg, QMessageBox::Ok | QMessageBox::Cancel,
                    QWebEngineView::forPage(this));
    box.setTextFormat(Qt::PlainText);
    return Run(box) && box.clickedButton() == box.button(QMessageBox::Ok);
}

bool HostPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                QString* result) {
    QInputDialog dialog(QWebEngineView::forPage(this));
    dialog.setWindowTitle(TitleFor(securityOrigin));
    dialog.setLabelText(msg);
    dialog.setTextValue(defaultValue);
    // The page's text is text, never markup.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    const bool stopped = Stopped();
    const bool accepted = Run(dialog) && dialog.result() == QDialog::Accepted;
    // Stopped dialogs answer an empty text, as browsers answer them.
    if (!accepted && !(stopped && !closed_)) return false;
    if (result) *result = accepted ? dialog.textValue() : QString();
    return true;
}
