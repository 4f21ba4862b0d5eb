#include "windows/qt/nFrmChatTarvenixClient_U.h"

#include "support/nPanel_U.h"
#include "support/nScrollBox_U.h"
#include "windows/qt/WindowIcons.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr char16_t kOpenInBrowserHint[] = u"Abrir o atendimento no navegador padrão";
constexpr char16_t kLoadingName[] = u"Carregando o atendimento…";

}  // namespace

TnFrmChatTarvenixClient::TnFrmChatTarvenixClient(ChromiumHostFactory hostFactory, ParameterValues parameters,
                                                 QWidget* parent)
    : RequestWindow(parent),
      hostFactory_(std::move(hostFactory)),
      FController(std::make_unique<ChatWindowController>(*this, std::move(parameters))) {
    FController->WhenClosed([this] { NotifyClosed(); });
    setWindowTitle(QStringLiteral("TarveNix - Atendimento"));
    resize(384, 450);
    SetMinimumOuterSize(380, 450);
    setWindowIcon(ChatWindowIcon());
    SetMaximizeButton(true);

    pgc1 = new QStackedWidget(this);
    ts1 = new QWidget;
    nScrollBox1 = new TnScrollBox(ts1);
    nScrollBox1->setFrameShape(QFrame::NoFrame);
    nScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nScrollBox1->setWidgetResizable(true);
    auto* boxContent = new QWidget;
    nScrollBox1->setWidget(boxContent);
    auto* pageLayout = new QVBoxLayout(ts1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(nScrollBox1);

    nPanelBar = new TnPanel(boxContent);
    nPanelBar->SetColor(Qt::white);
    nPanelBar->SetBevelOuter(TPanelBevel::bvNone);
    nPanelBar->setFixedHeight(15);
    nPanelBar->hide();
    auto* boxLayout = new QVBoxLayout(boxContent);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(nPanelBar);
    boxLayout->addStretch();

    img1 = new QLabel(nPanelBar);
    img1->setFixedSize(13, 13);
    img1->setPixmap(OpenInBrowserPicture());
    img1->setCursor(Qt::PointingHandCursor);
    img1->setToolTip(QString::fromUtf16(kOpenInBrowserHint));
    img1->setStatusTip(QString::fromUtf16(kOpenInBrowserHint));
    img1->setAccessibleName(QString::fromUtf16(kOpenInBrowserHint));
    img1->installEventFilter(this);
    auto* barLayout = new QHBoxLayout(nPanelBar);
    barLayout->setContentsMargins(0, 1, 1, 1);
    barLayout->addStretch();
    barLayout->addWidget(img1);

    ts2 = new QWidget;
    img2 = new QLabel(ts2);
    img2->setPixmap(LoadingPicture());
    img2->setScaledContents(true);
    img2->setEnabled(false);
    img2->setAccessibleName(QString::fromUtf16(kLoadingName));
    auto* loadingLayout = new QVBoxLayout(ts2);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(img2);

    pgc1->addWidget(ts1);
    pgc1->addWidget(ts2);
    pgc1->setCurrentIndex(1);
    pgc1->setGeometry(rect());

    connect(Timer1, &QTimer::timeout, this, [this] { FController->Timer1Timer(); });
}

TnFrmChatTarvenixClient::~TnFrmChatTarvenixClient() {
    // The controller goes while the host control it closes still exists.
    FController.reset();
}

void TnFrmChatTarvenixClient::Iniciar() {
    FChromiumWindow = hostFactory_(this);
    FChromiumWindow->setGeometry(rect());
    FController->Iniciar();
}

void TnFrmChatTarvenixClient::ShowPage(int index) {
    pgc1->setCurrentIndex(index);
    pgc1->setGeometry(rect());
}

// The engine takes no input for a page until it has drawn it, and it draws
// only what is on screen: a browser hidden while its page loads would let
// the user's first click after it shows come to nothing. Out of sight, it
// stays on screen under the loading page. Shown, it takes the keyboard, so
// that a field the page focuses gets what the user types.
void TnFrmChatTarvenixClient::ShowHost(bool shown) {
    if (!FChromiumWindow) return;
    FChromiumWindow->show();
    if (shown) {
        FChromiumWindow->raise();
        FChromiumWindow->setFocus(Qt::OtherFocusReason);
    } else {
        pgc1->raise();
    }
}

void TnFrmChatTarvenixClient::RepaintHost() {
    if (FChromiumWindow) FChromiumWindow->repaint();
}

void TnFrmChatTarvenixClient::SetMaximizeButton(bool shown) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (shown) flags |= Qt::WindowMaximizeButtonHint;
    if (flags == windowFlags()) return;
    if (QWindow* native = windowHandle()) {
        // setWindowFlags would hide a shown window; tell both sides instead.
        overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

bool TnFrmChatTarvenixClient::eventFilter(QObject* watched, QEvent* event) {
    if (watched == img1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        img1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        FController->nLabel1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TnFrmChatTarvenixClient::closeEvent(QCloseEvent* event) { event->setAccepted(FController->CloseRequested()); }

void TnFrmChatTarvenixClient::resizeEvent(QResizeEvent* event) {
    pgc1->setGeometry(rect());
    if (FChromiumWindow) FChromiumWindow->setGeometry(rect());
    QWidget::resizeEvent(event);
}
