#include "remote/RemoteAttendant.h"

#include "remote/AttendantAddress.h"
#include "remote/VncConnectors.h"
#include "text/ScriptText.h"

TNotificacao CriarNotificacaoAtendente(RunPageScript runScript) {
    return std::make_shared<std::function<void(const std::u16string&)>>(
        [runScript = std::move(runScript)](const std::u16string& text) {
            runScript(u"notifyEvent(\"Solicitação de conexão remota enviada ao atendente\", false);");
            // Tool output must reach the attendant as text, never as script.
            runScript(u"sendInteractionToAttendant(\"" + EscapeForScriptString(text) + u"\")");
        });
}

TNotificacao CriarAvisoFalhaAtendente(RunPageScript runScript) {
    return std::make_shared<std::function<void(const std::u16string&)>>(
        [runScript = std::move(runScript)](const std::u16string& text) {
            runScript(u"notifyEvent(\"Não foi possível iniciar a conexão remota\", true);");
            runScript(u"sendInteractionToAttendant(\"" + EscapeForScriptString(text) + u"\")");
        });
}

namespace {

std::u16string RemoteAccessQuestion(TnTarvenixRemoteConnection& connection, const std::u16string& address) {
    // AnyDesk makes no use of the address, so the question does not name it.
    const bool vnc = dynamic_cast<TnTarvenixVNC*>(&connection) != nullptr;
    return u"O atendimento pede acesso remoto ao seu computador (" + connection.PegarNome() +
           (vnc ? u", endereço " + address : std::u16string()) + u"). Permitir?";
}

}  // namespace

void ConectarAtendenteVNC(const TStringArray& fields, RunPageScript runScript, platform::IDialogs* dialogs,
                          const AskUser& allow) {
    if (fields.size() < 2) return;
    // Without a type key: RealVNC, which then tells the attendant nothing
    // when it starts.
    const bool named = fields.size() > 2;
    auto connection = TnTarvenixUtils::CriarObjVNC(named ? fields[2] : u"real");
    if (!connection) return;
    // The VNC tools put the address into their command lines; AnyDesk has no
    // use for it.
    if (dynamic_cast<TnTarvenixVNC*>(connection.get()) && !AcceptAttendantAddress(fields[1], dialogs)) return;
    if (allow && !allow(RemoteAccessQuestion(*connection, fields[1]))) return;
    if (named) connection->SetDoNotificacao(CriarNotificacaoAtendente(runScript));
    // Told in either form: the attendant would otherwise wait for a
    // connection that never comes.
    connection->SetFailureReport(CriarAvisoFalhaAtendente(std::move(runScript)));
    connection->SetDialogs(dialogs);
    connection->Conectar(u"ip=" + fields[1]);
}

void CloseVNCConnection(platform::IDialogs* dialogs) { TnTarvenixUtils::DesconectarVNC(u"real", u"", dialogs); }
