#include "windows/qt/QtRequestWindowFactory.h"

#include "platform/WindowEvents.h"
#include "windows/qt/nFrmChatTarvenixClient_U.h"
#include "windows/qt/nFrmWebBrowserPadrao_U.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>

namespace {

// Hints stay silent until the handler turns them on.
class TooltipGate : public QObject {
public:
    explicit TooltipGate(const bool& enabled) : enabled_(enabled) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip && !enabled_) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    const bool& enabled_;
};

// The main window destroyed by someone else (another X client may): its
// close sequence runs as far as it can, and the request ends.
class DestroyedWindowWatch : public QAbstractNativeEventFilter {
public:
    DestroyedWindowWatch(const QPointer<QWidget>& window, std::function<void()> destroyed)
        : window_(window), destroyed_(std::move(destroyed)) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        // The handle of the window as it is now: one Qt replaced is not it.
        if (window_ && window_->internalWinId() &&
            platform::DestroyedBySystem(eventType.toStdString(), message,
                                        static_cast<platform::WindowHandle>(window_->internalWinId())))
            QMetaObject::invokeMethod(QCoreApplication::instance(), destroyed_, Qt::QueuedConnection);
        return false;
    }

private:
    const QPointer<QWidget>& window_;
    std::function<void()> destroyed_;
};

int g_argc = 1;
char g_programName[] = "PTarveNixApp";
char* g_argv[] = {g_programName, nullptr};

}  // namespace

QtRequestWindowFactory::QtRequestWindowFactory(ChromiumHostFactory hostFactory,
                                               std::function<void()> afterMainWindowClosed)
    : hostFactory_(std::move(hostFactory)), afterMainWindowClosed_(std::move(afterMainWindowClosed)) {}

QtRequestWindowFactory::~QtRequestWindowFactory() {
    if (tooltipFilter_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(tooltipFilter_.get());
    if (destroyedWatch_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(destroyedWatch_.get());
}

void QtRequestWindowFactory::InitializeApplication() {
    // The program entry normally has made the application already (the engine
    // needs it first); this keeps the factory usable on its own.
    if (!QApplication::instance()) ownApplication_ = std::make_unique<QApplication>(g_argc, g_argv);
    // The loop ends with the main window, not with the last window: a dialog
    // closing must not end it, and the main window may close before it runs.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!tooltipFilter_) {
        tooltipFilter_ = std::make_unique<TooltipGate>(tooltipsEnabled_);
        QCoreApplication::instance()->installEventFilter(tooltipFilter_.get());
    }
    if (!destroyedWatch_) {
        destroyedWatch_ = std::make_unique<DestroyedWindowWatch>(main_, [this] { MainWindowDestroyed(); });
        QCoreApplication::instance()->installNativeEventFilter(destroyedWatch_.get());
    }
}

void QtRequestWindowFactory::EnableTooltips() { tooltipsEnabled_ = true; }

template <class Window>
Window* QtRequestWindowFactory::Adopt(Window* window) {
    main_ = window;
    window->OnClosed = [] {
        // Every loop ends, a dialog's still on screen included.
        QCoreApplication::exit(0);
    };
    // The window holds its own closure; the factory only asks, or tells.
    mainHasClosed_ = [window = QPointer<Window>(window)] { return !window || window->HasClosed(); };
    mainDestroyed_ = [window = QPointer<Window>(window)] {
        if (window) window->Destroyed();
    };
    return window;
}

bool QtRequestWindowFactory::MainWindowGone() const { return mainHasClosed_ && mainHasClosed_(); }

void QtRequestWindowFactory::MainWindowDestroyed() {
    if (!main_ || MainWindowGone()) return;
    // The window closes as far as it can without asking; a question on
    // screen ends with it.
    mainDestroyed_();
    QCoreApplication::exit(0);
}

std::unique_ptr<IChatRequestWindow> QtRequestWindowFactory::CreateChatWindow(const ParameterValues& parameters) {
    return std::unique_ptr<IChatRequestWindow>(Adopt(new TnFrmChatTarvenixClient(hostFactory_, parameters)));
}

std::unique_ptr<IServiceRequestWindow> QtRequestWindowFactory::CreateServiceWindow() {
    return std::unique_ptr<IServiceRequestWindow>(Adopt(new TnFrmWebBrowserPadrao(hostFactory_)));
}

void QtRequestWindowFactory::RunMessageLoop() {
    if (!main_ || MainWindowGone()) return;
    // The loop shows the main window, as the service window expects.
    if (!main_->isVisible()) main_->show();
    QApplication::exec();
    if (MainWindowGone() && afterMainWindowClosed_) afterMainWindowClosed_();
}
