#include "remote/AttendantAddress.h"

#include "platform/Platform.h"
#include "support/LocalFiles.h"
#include "text/HostNames.h"
#include "text/ScriptText.h"

#include <exception>

namespace {

bool IsPort(std::u16string_view text) { return IsDecimalIn(text, 5, 1, 65535); }

}  // namespace

bool IsAttendantAddress(std::u16string_view address) {
    if (!address.empty() && address.front() == u'[') {
        const auto close = address.find(u']');
        if (close == std::u16string_view::npos || !IsIPv6Address(address.substr(1, close - 1))) return false;
        const std::u16string_view rest = address.substr(close + 1);
        return rest.empty() || (rest.front() == u':' && IsPort(rest.substr(1)));
    }
    if (IsIPv6Address(address)) return true;
    const auto colon = address.find(u':');
    const std::u16string_view host = address.substr(0, colon);
    if (!IsIPv4Address(host) && !IsDnsName(host)) return false;
    return colon == std::u16string_view::npos || IsPort(address.substr(colon + 1));
}

AttendantEndpoint EndpointOf(std::u16string_view address) {
    std::u16string_view host = address, port;
    if (!address.empty() && address.front() == u'[') {
        const auto close = address.find(u']');
        host = address.substr(1, close - 1);
        if (close + 1 < address.size()) port = address.substr(close + 2);
    } else if (!IsIPv6Address(address)) {
        const auto colon = address.find(u':');
        host = address.substr(0, colon);
        if (colon != std::u16string_view::npos) port = address.substr(colon + 1);
    }
    AttendantEndpoint endpoint{std::u16string(host)};
    if (!port.empty()) {
        endpoint.port = 0;
        for (char16_t digit : port) endpoint.port = static_cast<std::uint16_t>(endpoint.port * 10 + (digit - u'0'));
    }
    return endpoint;
}

bool AcceptAttendantAddress(std::u16string_view address, platform::IDialogs* dialogs) {
    if (IsAttendantAddress(address)) return true;
    // The log is a diagnostic; the refusal stands even when it cannot be written.
    try {
        TnTarvenixUtils::LogarAcoesTarvenix(u"Acesso remoto recusado, endereço do atendente inválido: " +
                                            QuotedForLog(address));
    } catch (const std::exception&) {
    }
    (dialogs ? *dialogs : *platform::Current().dialogs)
        .MessageDlg(u"Não foi possível iniciar o acesso remoto: o endereço do atendente não é válido.",
                    platform::DialogKind::Warning, {platform::DialogButton::OK}, {}, std::nullopt);
    return false;
}
