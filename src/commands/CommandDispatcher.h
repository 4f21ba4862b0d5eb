#pragma once
// Which command does what: the commands the chat page sends through
// external.Notificar, and the window operations they use. The chat window's
// adapter implements IChatCommandWindow and hands every command text to
// DispatchChatCommand.

#include "platform/Dialogs.h"
#include "text/StringArray.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class IChatCommandWindow {
public:
    virtual ~IChatCommandWindow() = default;
    // The dialogs of the commands, shown by the window thread.
    virtual platform::IDialogs& Dialogs() = 0;
    // Clears the exit question and posts a close request to the window.
    virtual void Fechar() = 0;
    virtual void AbrirUrlNoBrowser(bool _AFechar) = 0;
    virtual void RefreshChat() = 0;
    virtual void SetConfirmarSair(bool value) = 0;
    // ExecCommandJS on the window's browser.
    virtual void RunScript(const std::u16string& script) = 0;
    // The handles flashed on a new message; 0 for one the window lacks.
    virtual platform::WindowHandle ChatWindowHandle() = 0;
    virtual platform::WindowHandle ApplicationWindowHandle() = 0;
    // Asks the user whether the page may have what `question` names: false
    // when the user says no, or without asking when the window has closed or
    // the user refused a request of this `kind` a moment ago.
    virtual bool UserAllows(std::u16string_view kind, const std::u16string& question) = 0;
    virtual void PrintScreenClient() = 0;
    virtual void FileUploadClient(const TStringArray& fields) = 0;
    // Remote assistance: the window forwards these to the connectors. The
    // user is always asked first, through UserAllows.
    virtual void ConectarAtendenteVNC(const TStringArray& fields) = 0;
    virtual void CloseVNCConnection() = 0;
};

// Whether the command takes the screen (a screenshot): it then runs without
// asking only when the user's click in the window started it.
bool CommandNeedsUserAct(std::u16string_view Tipo);

// The question for a screenshot the page asks for by itself.
inline constexpr char16_t kScreenshotQuestion[] = u"O atendimento pede uma captura da sua tela. Permitir?";

// Puts a request for the screen to the user, "Não permitir" being the
// answer Return and Escape give.
bool AskToAllow(platform::IDialogs& dialogs, const std::u16string& question);

// Handles one command text. Never fails: a failure is shown in a plain
// message box with its text and the command is abandoned. Every dialog it
// shows is the window's Dialogs(). `userActed`: the user's click in the
// window started the command: a screenshot then runs without asking.
void DispatchChatCommand(IChatCommandWindow& window, std::u16string_view Tipo, bool userActed);

// The user's answers to the page's requests for the screen. After a refusal,
// requests of the same kind are refused without asking for a minute, so that
// a page cannot keep the question on the user's screen. Refusals go to the
// action log.
class ScreenConsent {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::minutes kQuietAfterRefusal{1};

    // Whether the request may go ahead; `ask` puts `question` to the user.
    bool Allows(std::u16string_view kind, const std::u16string& question, const std::function<bool()>& ask,
                Clock::time_point now);

private:
    std::map<std::u16string, Clock::time_point, std::less<>> refused_;
};
