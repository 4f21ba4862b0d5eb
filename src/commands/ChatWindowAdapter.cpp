#include "commands/ChatWindowAdapter.h"

#include "platform/Platform.h"
#include "remote/RemoteAttendant.h"
#include "text/Failure.h"

ChatWindowAdapter::ChatWindowAdapter(IChatWindowOperations& window, WindowThread::Poster post,
                                     platform::IDialogs& shown, std::u16string urlRoot)
    : window_(window),
      urlRoot_(std::move(urlRoot)),
      windowThread_(WindowThread::Create(std::move(post))),
      shown_(shown),
      dialogs_(windowThread_, shown),
      uploads_(*this) {}

ChatWindowAdapter::~ChatWindowAdapter() {
    Close();
    commands_.Join();
}

template <class Operation>
bool ChatWindowAdapter::OnWindow(Operation operation) {
    return windowThread_->Call([&] { operation(window_); });
}

void ChatWindowAdapter::Post(const std::u16string& Tipo, bool userActed) {
    // The window's closure is the window thread's to hold: a command that
    // was waiting its turn when it closed does not start.
    commands_.Post([this, Tipo, userActed] {
        if (!windowThread_->Closed()) DispatchChatCommand(*this, Tipo, userActed);
    });
}

void ChatWindowAdapter::Close() { windowThread_->Close(); }

void ChatWindowAdapter::Join() {
    commands_.Join();
    uploads_.Join();
}

void ChatWindowAdapter::RunScript(const std::u16string& script) {
    windowThread_->Post([this, script] { window_.RunScript(script); });
}

void ChatWindowAdapter::Fechar() {
    OnWindow([](IChatWindowOperations& window) { window.Fechar(); });
}

void ChatWindowAdapter::AbrirUrlNoBrowser(bool _AFechar) {
    OnWindow([_AFechar](IChatWindowOperations& window) { window.AbrirUrlNoBrowser(_AFechar); });
}

void ChatWindowAdapter::RefreshChat() {
    OnWindow([](IChatWindowOperations& window) { window.RefreshChat(); });
}

void ChatWindowAdapter::SetConfirmarSair(bool value) {
    OnWindow([value](IChatWindowOperations& window) { window.SetConfirmarSair(value); });
}

bool ChatWindowAdapter::UserAllows(std::u16string_view kind, const std::u16string& question) {
    const auto ask = [&] { return AskToAllow(dialogs_, question); };
    return consent_.Allows(kind, question, ask, ScreenConsent::Clock::now());
}

platform::WindowHandle ChatWindowAdapter::ChatWindowHandle() {
    platform::WindowHandle handle = 0;
    OnWindow([&](IChatWindowOperations& window) { handle = window.ChatWindowHandle(); });
    return handle;
}

void ChatWindowAdapter::ConectarAtendenteVNC(const TStringArray& fields) {
    // Remote assistance hands the whole machine over: the user is always asked.
    const AskUser allow = [this, &fields](const std::u16string& question) { return UserAllows(fields[0], question); };
    ::ConectarAtendenteVNC(fields, [this](const std::u16string& script) { RunScript(script); }, &dialogs_, allow);
}

void ChatWindowAdapter::CloseVNCConnection() { ::CloseVNCConnection(&dialogs_); }

void ChatWindowAdapter::HideWindow() {
    OnWindow([](IChatWindowOperations& window) { window.HideWindow(); });
}

void ChatWindowAdapter::ShowWindow() {
    OnWindow([](IChatWindowOperations& window) { window.ShowWindow(); });
}

void ChatWindowAdapter::RepaintWindow() {
    OnWindow([](IChatWindowOperations& window) { window.RepaintWindow(); });
}

void ChatWindowAdapter::RepaintBrowser() {
    OnWindow([](IChatWindowOperations& window) { window.RepaintBrowser(); });
}

RgbPicture ChatWindowAdapter::CaptureScreen() {
    // Nothing of the screen is taken once the window has closed.
    if (windowThread_->Closed()) throw Failure(u"A janela do atendimento foi fechada.");
    return platform::Current().screen->CaptureScreen();
}

std::u16string ChatWindowAdapter::GetUrlRoot() { return urlRoot_; }

IChatUploadWindow::WindowThreadCall ChatWindowAdapter::CallOnWindowThread() {
    return [windowThread = windowThread_](const std::function<void()>& work) { return windowThread->Call(work); };
}

std::shared_ptr<platform::IDialogs> ChatWindowAdapter::LastingDialogs() {
    // The dialogs shown hold no window of their own.
    return std::make_shared<WindowThreadDialogs>(windowThread_, shown_);
}
