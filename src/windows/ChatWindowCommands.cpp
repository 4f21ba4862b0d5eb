#include "windows/ChatWindowCommands.h"

#include "remote/RemoteAttendant.h"
#include "support/Failure.h"
#include "windows/nFrmChatTarvenixClient_U.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <cstring>

ChatWindowCommands::ChatWindowCommands(TnFrmChatTarvenixClient& window)
    : window_(window),
      windowThread_(WindowThread::Create([](WindowThread::Task task) {
          QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
      })),
      dialogs_(windowThread_, shownDialogs_),
      uploads_(*this) {}

ChatWindowCommands::~ChatWindowCommands() {
    Close();
    commands_.Join();
}

template <class Operation>
bool ChatWindowCommands::OnWindow(Operation operation) {
    return windowThread_->Call([&] { operation(window_); });
}

void ChatWindowCommands::Post(const std::u16string& Tipo, bool userActed) {
    commands_.Post([this, Tipo, userActed] { DispatchChatCommand(*this, Tipo, userActed); });
}

void ChatWindowCommands::Close() {
    windowThread_->Close();
    commands_.Stop();
}

void ChatWindowCommands::Join() {
    commands_.Join();
    uploads_.Join();
}

void ChatWindowCommands::RunScript(const std::u16string& script) {
    windowThread_->Post([this, script] {
        if (window_.FChromiumWindow) TnTarvenixUtils::ExecCommandJS(*window_.FChromiumWindow, script);
    });
}

void ChatWindowCommands::Fechar() {
    OnWindow([](TnFrmChatTarvenixClient& window) { window.Fechar(); });
}

void ChatWindowCommands::AbrirUrlNoBrowser(bool _AFechar) {
    OnWindow([_AFechar](TnFrmChatTarvenixClient& window) { window.AbrirUrlNoBrowser(_AFechar); });
}

void ChatWindowCommands::RefreshChat() {
    OnWindow([](TnFrmChatTarvenixClient& window) { window.RefreshChat(); });
}

void ChatWindowCommands::SetConfirmarSair(bool value) {
    OnWindow([value](TnFrmChatTarvenixClient& window) { window.SetConfirmarSair(value); });
}

bool ChatWindowCommands::UserAllows(std::u16string_view kind, const std::u16string& question) {
    const auto ask = [&] {
        bool allowed = false;
        OnWindow([&](TnFrmChatTarvenixClient& window) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("TarveNix - Permissão"), ToQString(question),
                            QMessageBox::NoButton, &window);
            box.setTextFormat(Qt::PlainText);
            box.setWindowModality(Qt::WindowModal);
            QPushButton* allow = box.addButton(QStringLiteral("Permitir"), QMessageBox::AcceptRole);
            QPushButton* refuse = box.addButton(QStringLiteral("Não permitir"), QMessageBox::RejectRole);
            box.setDefaultButton(refuse);
            box.setEscapeButton(refuse);
            box.exec();
            allowed = box.clickedButton() == allow;
        });
        return allowed;
    };
    return consent_.Allows(kind, question, ask, ScreenConsent::Clock::now());
}

platform::WindowHandle ChatWindowCommands::ChatWindowHandle() {
    platform::WindowHandle handle = 0;
    OnWindow([&](TnFrmChatTarvenixClient& window) { handle = static_cast<platform::WindowHandle>(window.winId()); });
    return handle;
}

void ChatWindowCommands::ConectarAtendenteVNC(const TStringArray& fields, bool userActed) {
    AskUser allow;
    if (!userActed)
        allow = [this, &fields](const std::u16string& question) { return UserAllows(fields[0], question); };
    ::ConectarAtendenteVNC(fields, [this](const std::u16string& script) { RunScript(script); }, &dialogs_, allow);
}

void ChatWindowCommands::CloseVNCConnection() { ::CloseVNCConnection(&dialogs_); }

void ChatWindowCommands::HideWindow() {
    OnWindow([](TnFrmChatTarvenixClient& window) { window.hide(); });
}

void ChatWindowCommands::ShowWindow() {
    OnWindow([](TnFrmChatTarvenixClient& window) { window.show(); });
}

void ChatWindowCommands::RepaintWindow() {
    OnWindow([](TnFrmChatTarvenixClient& window) { window.repaint(); });
}

void ChatWindowCommands::RepaintBrowser() {
    OnWindow([](TnFrmChatTarvenixClient& window) {
        if (window.FChromiumWindow) window.FChromiumWindow->repaint();
    });
}

RgbPicture ChatWindowCommands::CaptureScreen() {
    QImage grabbed;
    bool noScreen = false;
    // The whole primary screen from (0, 0), at its full size.
    const bool ran = windowThread_->Call([&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) grabbed = screen->grabWindow(0).toImage();
        else noScreen = true;
    });
    if (!ran) throw Failure(u"A janela do atendimento foi fechada.");
    if (noScreen) throw Failure(u"Nenhuma tela disponível para a captura.");
    // The conversion is the command thread's work, not the window's.
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) throw Failure(u"Não foi possível capturar a tela.");
    RgbPicture picture{image.width(), image.height(), {}};
    const size_t stride = static_cast<size_t>(image.width()) * 3;
    picture.pixels.resize(stride * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.pixels.data() + stride * static_cast<size_t>(y), image.constScanLine(y), stride);
    return picture;
}

std::u16string ChatWindowCommands::GetUrlRoot() { return TnFrmChatTarvenixClient::GetUrlRoot(); }
