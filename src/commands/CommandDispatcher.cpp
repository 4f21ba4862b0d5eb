#include "commands/CommandDispatcher.h"

#include "platform/Platform.h"
#include "text/Failure.h"
#include "support/LocalFiles.h"
#include "text/ScriptText.h"

#include <array>
#include <functional>

namespace {

using platform::DialogButton;
using platform::DialogKind;

const std::u16string& Field(const TStringArray& fields, size_t index) {
    static const std::u16string kMissing;
    return index < fields.size() ? fields[index] : kMissing;
}

bool AskYes(IChatCommandWindow& window, const std::u16string& question, DialogKind kind) {
    // The platform's standard dialog, titled after its kind.
    return window.Dialogs().MessageDlg(question, kind, {DialogButton::Yes, DialogButton::No}, {}, std::nullopt) ==
           platform::ResultYes;
}

void CloseChatWindow(IChatCommandWindow& window, const TStringArray& fields) {
    if (fields.size() >= 4)
        window.Dialogs().MessageDlg(fields[2], DialogKind::Information, {DialogButton::OK}, {u"OK"}, fields[1]);
    window.Fechar();
}

void CloseChatWindowWithQuery(IChatCommandWindow& window, const TStringArray& fields) {
    if (fields.size() == 1 || AskYes(window, fields[1], DialogKind::Confirmation)) window.RunScript(u"closeChat()");
}

void OnOpenCall(IChatCommandWindow& window, const TStringArray&) {
    window.SetConfirmarSair(true);
    window.RunScript(u"buildRemoteButton( [{ id: \"real\", name: \"VNC\" }, { id: \"anydesk\", name: \"Any Desk\" }])");
}

void QueryClose(IChatCommandWindow& window, const TStringArray& fields) {
    if (AskYes(window, Field(fields, 1), DialogKind::Warning)) window.RunScript(Field(fields, 2));
}

void OnReceiveMessage(IChatCommandWindow& window, const TStringArray&) {
    auto& windows = *platform::Current().windows;
    if (auto chat = window.ChatWindowHandle()) windows.FlashWindow(chat);
    if (auto application = window.ApplicationWindowHandle()) windows.FlashWindow(application);
}

void PrintScreenClient(IChatCommandWindow& window, const TStringArray& fields, bool userActed) {
    if (!userActed && !window.UserAllows(fields[0], kScreenshotQuestion)) {
        // As after a failed screenshot: the page's button comes back.
        window.RunScript(u"enabledButton(\".screenshot-button\")");
        return;
    }
    window.PrintScreenClient();
}

struct Command {
    std::u16string_view name;
    void (*handle)(IChatCommandWindow&, const TStringArray&, bool userActed);
    bool needsUserAct = false;
};

// In the order the names are compared.
const std::array<Command, 11> kCommands{{
    {u"PrintScreenClient", PrintScreenClient, true},
    {u"CloseChatWindow", [](IChatCommandWindow& w, const TStringArray& f, bool) { CloseChatWindow(w, f); }},
    {u"CloseChatWindowWithQuery",
     [](IChatCommandWindow& w, const TStringArray& f, bool) { CloseChatWindowWithQuery(w, f); }},
    {u"OnOpenCall", [](IChatCommandWindow& w, const TStringArray& f, bool) { OnOpenCall(w, f); }},
    {u"ConnectRemoteAttendantListening",
     [](IChatCommandWindow& w, const TStringArray& f, bool) { w.ConectarAtendenteVNC(f); }},
    {u"QueryClose", [](IChatCommandWindow& w, const TStringArray& f, bool) { QueryClose(w, f); }},
    {u"CloseVNCConnection", [](IChatCommandWindow& w, const TStringArray&, bool) { w.CloseVNCConnection(); }},
    {u"FileUploadClient", [](IChatCommandWindow& w, const TStringArray& f, bool) { w.FileUploadClient(f); }},
    {u"OnReceiveMessage", [](IChatCommandWindow& w, const TStringArray& f, bool) { OnReceiveMessage(w, f); }},
    {u"Refresh", [](IChatCommandWindow& w, const TStringArray&, bool) { w.RefreshChat(); }},
    {u"RedirectToBrowserAndClose", [](IChatCommandWindow& w, const TStringArray&, bool) { w.AbrirUrlNoBrowser(true); }},
}};

const Command* Find(const TStringArray& fields) {
    if (fields.empty()) return nullptr;
    for (const Command& command : kCommands)
        if (fields[0] == command.name) return &command;
    return nullptr;
}

}  // namespace

bool AskToAllow(platform::IDialogs& dialogs, const std::u16string& question) {
    return dialogs.AskNoByDefault(question, u"TarveNix - Permissão", u"Permitir", u"Não permitir");
}

bool CommandNeedsUserAct(std::u16string_view Tipo) {
    const Command* command = Find(TnTarvenixUtils::StrToStrArray(Tipo, u'|'));
    return command && command->needsUserAct;
}

void DispatchChatCommand(IChatCommandWindow& window, std::u16string_view Tipo, bool userActed) {
    try {
        const TStringArray fields = TnTarvenixUtils::StrToStrArray(Tipo, u'|');
        if (const Command* command = Find(fields)) command->handle(window, fields, userActed);
    } catch (const std::exception& failure) {
        window.Dialogs().ShowMessage(MessageOf(failure));
    }
}

bool ScreenConsent::Allows(std::u16string_view kind, const std::u16string& question, const std::function<bool()>& ask,
                           Clock::time_point now) {
    const auto refused = refused_.find(kind);
    const bool quiet = refused != refused_.end() && now - refused->second < kQuietAfterRefusal;
    if (!quiet) {
        if (ask()) return true;
        refused_.insert_or_assign(std::u16string(kind), now);
    }
    // The log is a diagnostic; the refusal stands even when it cannot be written.
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(
            (quiet ? u"Pedido da página recusado sem perguntar, o usuário recusou outro há pouco: "
                   : u"Pedido da página recusado pelo usuário: ") +
            QuotedForLog(question));
    } catch (const std::exception&) {
    }
    return false;
}
