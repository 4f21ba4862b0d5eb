#include "windows/qt/nFrmWebBrowserPadrao_U.h"

#include "windows/qt/WindowIcons.h"

#include <QCloseEvent>
#include <QTimer>

TnFrmWebBrowserPadrao::TnFrmWebBrowserPadrao(ChromiumHostFactory hostFactory, QWidget* parent)
    : RequestWindow(parent), hostFactory_(std::move(hostFactory)), FController(*this) {
    FController.WhenClosed([this] { NotifyClosed(); });
    setWindowTitle(QStringLiteral("nFrmWebBrowserPadrao"));
    resize(636, 422);
    setWindowIcon(ServiceWindowIcon());

    connect(Timer1, &QTimer::timeout, this, [this] { FController.Timer1Timer(); });
    FormCreate(this);
}

void TnFrmWebBrowserPadrao::FormCreate(QObject*) {
    FChromiumWindow = hostFactory_(this);
    FChromiumWindow->setGeometry(rect());
    FController.FormCreate();
    // The page has the keyboard from the start: the window has nothing else.
    FChromiumWindow->setFocus(Qt::OtherFocusReason);
}

void TnFrmWebBrowserPadrao::closeEvent(QCloseEvent* event) { event->setAccepted(FController.CloseRequested()); }

void TnFrmWebBrowserPadrao::resizeEvent(QResizeEvent* event) {
    if (FChromiumWindow) FChromiumWindow->setGeometry(rect());
    QWidget::resizeEvent(event);
}
