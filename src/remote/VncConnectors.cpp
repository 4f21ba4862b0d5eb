#include "remote/VncConnectors.h"

#include "platform/Platform.h"
#include "remote/AttendantAddress.h"
#include "remote/ToolLocations.h"
#include "text/Failure.h"
#include "support/LocalFiles.h"
#include "text/TextUtils.h"

namespace {

// Every value a line's placeholder may take must be an address: they go
// into a line that the command interpreter runs. An empty value is harmless.
bool AcceptParameterValues(const std::u16string& parameters, platform::IDialogs& dialogs) {
    for (const auto& item : TnTarvenixUtils::StrToStrArray(parameters, u';')) {
        const auto parts = TnTarvenixUtils::StrToStrArray(item, u'=');
        if (parts.size() == 2 && !parts[1].empty() && !AcceptAttendantAddress(parts[1], &dialogs)) return false;
    }
    return true;
}

}  // namespace

bool TnTarvenixVNC::ConnectWithoutToolLines(const std::u16string& parameters) {
    const auto sharing = remote_tools::VncScreenSharing();
    if (sharing == remote_tools::ScreenSharing::ToolLines) return false;
    if (sharing == remote_tools::ScreenSharing::Unavailable) {
        ReportFailure({}, remote_tools::UnavailableSharingAdvice());
        return true;
    }
    const std::u16string address = TnTarvenixUtils::GetValorParametro(u"ip", parameters);
    if (!AcceptAttendantAddress(address, &Dialogs())) return true;
    const std::u16string folder = PegarPastaAplicativo();
    if (folder.empty()) return true;
    const AttendantEndpoint viewer = EndpointOf(address);
    const auto failure = platform::Current().relay->Start(folder + PegarExeObrigatorio(), viewer.host, viewer.port);
    if (!failure) return true;
    // The log is a diagnostic; the user is told either way.
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(u"Acesso remoto via " + PegarNome() + u" para " + address + u": " +
                                            failure->reason + u"\r\n" + failure->serverOutput);
    } catch (const std::exception&) {
    }
    ReportFailure(failure->serverOutput, failure->reason);
    return true;
}

bool TnTarvenixVNC::DisconnectWithoutToolLines() {
    const auto sharing = remote_tools::VncScreenSharing();
    if (sharing == remote_tools::ScreenSharing::Relay) platform::Current().relay->Stop();
    return sharing != remote_tools::ScreenSharing::ToolLines;
}

void TnTarvenixVNC::Conectar(const std::u16string& _AParameters) {
    if (ConnectWithoutToolLines(_AParameters)) return;
    if (!AcceptParameterValues(_AParameters, Dialogs())) return;
    FParameters = _AParameters;
    // The lines before the last prepare the server and may fail harmlessly
    // when that is done already; the last one makes the connection.
    const ToolLineResult last = ExecutarComandos(PegarComandosConectar());
    if (last.Failed()) ReportFailure(last.output);
}

void TnTarvenixVNC::Desconectar(const std::u16string& _AParameters) {
    if (DisconnectWithoutToolLines()) return;
    if (!AcceptParameterValues(_AParameters, Dialogs())) return;
    FParameters = _AParameters;
    ExecutarComandos(PegarComandosDesconectar());
}

ToolLineResult TnTarvenixVNC::ExecutarComandos(const TStringArray& list) {
    FPathPastaVNC = PegarPastaAplicativo();
    if (FPathPastaVNC.empty()) return {};
    TStringArray expanded;
    expanded.reserve(list.size());
    for (const auto& line : list) expanded.push_back(AplicarParametros(line));
    ToolLineResult last;
    for (const auto& line : expanded) last = TnTarvenixUtils::RunToolLine(line, FPathPastaVNC);
    return last;
}

std::u16string TnTarvenixVNC::AplicarParametros(const std::u16string& line) const {
    std::u16string result = line;
    for (const auto& item : TnTarvenixUtils::StrToStrArray(FParameters, u';')) {
        const auto parts = TnTarvenixUtils::StrToStrArray(item, u'=');
        if (parts.size() != 2) continue;
        result = ReplaceFirst(result, u"{" + parts[0] + u"}", parts[1]);
    }
    return result;
}

TStringArray TnTarvenixVNCTightVNC::PegarPathsPossiveis() { return remote_tools::TightVncFolders(); }
std::u16string TnTarvenixVNCTightVNC::PegarNomeArqCache() { return u"pathtightvnc.txt"; }
std::u16string TnTarvenixVNCTightVNC::PegarNome() { return u"Tight VNC"; }
std::u16string TnTarvenixVNCTightVNC::PegarExeObrigatorio() { return remote_tools::TightVncExecutable(); }
TStringArray TnTarvenixVNCTightVNC::PegarComandosConectar() { return remote_tools::TightVncConnectLines(); }
TStringArray TnTarvenixVNCTightVNC::PegarComandosDesconectar() { return remote_tools::TightVncDisconnectLines(); }

std::u16string RealVncAddress(const std::u16string& parameters) {
    std::u16string address = TnTarvenixUtils::GetValorParametro(u"ip", parameters);
    if (const auto colon = address.find(u':'); colon != std::u16string::npos) address.insert(colon, 1, u':');
    return address;
}

TStringArray TnTarvenixVNCRealVNC::PegarPathsPossiveis() { return remote_tools::RealVncFolders(); }
std::u16string TnTarvenixVNCRealVNC::PegarNomeArqCache() { return u"pathvnc.txt"; }
std::u16string TnTarvenixVNCRealVNC::PegarNome() { return u"Real VNC"; }
std::u16string TnTarvenixVNCRealVNC::PegarExeObrigatorio() { return remote_tools::RealVncExecutable(); }

TStringArray TnTarvenixVNCRealVNC::PegarComandosConectar() {
    return {remote_tools::RealVncListedConnectLine(RealVncAddress(FParameters))};
}

TStringArray TnTarvenixVNCRealVNC::PegarComandosDesconectar() { return {remote_tools::RealVncDisconnectLine()}; }

void TnTarvenixVNCRealVNC::Conectar(const std::u16string& _AParameters) {
    if (ConnectWithoutToolLines(_AParameters)) return;
    const std::u16string address = TnTarvenixUtils::GetValorParametro(u"ip", _AParameters);
    if (!address.empty() && !AcceptAttendantAddress(address, &Dialogs())) return;
    const std::u16string folder = PegarPastaAplicativo();
    if (folder.empty()) return;
    const std::u16string commandLine = remote_tools::RealVncIConnectLine(RealVncAddress(_AParameters));
    const ToolLineResult run = TnTarvenixUtils::RunToolLine(commandLine, folder);
    const std::u16string log = u"\r\n" + commandLine + u"\r\n" + run.output;
    if (!run.Failed()) ReportToAttendant(u"Cliente tentando conectar via VNC...");
    try {
        TnTarvenixUtils::GravarArquivo(log, TnTarvenixUtils::WritableFolder() + u"logvnc.txt", false);
    } catch (const std::exception& failure) {
        Dialogs().ShowMessage(MessageOf(failure));
    }
    if (run.Failed()) ReportFailure(run.output);
}
