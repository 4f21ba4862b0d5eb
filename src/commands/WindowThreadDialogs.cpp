#include "commands/WindowThreadDialogs.h"

int WindowThreadDialogs::MessageDlg(const std::u16string& text, platform::DialogKind kind,
                                    platform::DialogButtons buttons, const std::vector<std::u16string>& captions,
                                    const platform::DialogTitle& title) {
    int answer = platform::DismissedResult(buttons);
    windowThread_->Call([&] { answer = shown_.MessageDlg(text, kind, buttons, captions, title); });
    return answer;
}

void WindowThreadDialogs::ShowMessage(const std::u16string& text) {
    windowThread_->Call([&] { shown_.ShowMessage(text); });
}

std::u16string WindowThreadDialogs::PromptOpenFile(const std::u16string& title, const std::u16string& filter,
                                                   const std::u16string& defaultExtension,
                                                   platform::FileListing listing) {
    std::u16string chosen;
    windowThread_->Call([&] { chosen = shown_.PromptOpenFile(title, filter, defaultExtension, listing); });
    return chosen;
}

std::optional<platform::Login> WindowThreadDialogs::PromptProxyLogin(const std::u16string& proxy) {
    std::optional<platform::Login> login;
    windowThread_->Call([&] { login = shown_.PromptProxyLogin(proxy); });
    return login;
}

bool WindowThreadDialogs::AskNoByDefault(const std::u16string& text, const std::u16string& title,
                                         const std::u16string& yes, const std::u16string& no) {
    bool allowed = false;
    windowThread_->Call([&] { allowed = shown_.AskNoByDefault(text, title, yes, no); });
    return allowed;
}
