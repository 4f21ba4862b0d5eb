#include "startup/nTarvenixClasses_U.h"

#include "platform/Platform.h"
#include "text/Base64.h"
#include "text/Failure.h"
#include "text/TextUtils.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kChatLoginFormat =
    u"%s/ChatWidget/Login/%s&StayConnected=false&EmptySubject=false&StartChat=false";
constexpr std::u16string_view kChatLoginPartFormat = u"%s?Name=%s&Email=%s&OrganizationCodeReference=%s";
constexpr std::u16string_view kServiceFormat = u"%s/api/servicos/%s?token=%s";
constexpr std::u16string_view kChatParameters = u"Url;IDAplicativo;Name;Email;OrganizationCodeReference";

bool IsHexDigit(char16_t c, int& value) {
    if (c >= u'0' && c <= u'9') value = c - u'0';
    else if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
    else return false;
    return true;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) return std::nullopt;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = 0;
        if (!IsHexDigit(text[i], digit) || digit >= base) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

ParameterValues ParameterValues::FromCommandLine() {
    return ParameterValues(platform::Current().process->Arguments());
}

std::u16string ParameterValues::GetValue(std::u16string_view _ANome, std::u16string_view _ADefault) const {
    // Appended rather than u"-" + ...: GCC 12 misreads that operator+ at -O3
    // as an overlapping copy (-Wrestrict).
    std::u16string wanted(1, u'-');
    wanted += AsciiLower(_ANome);
    for (size_t i = 0; i + 1 < arguments_.size(); ++i) {
        if (AsciiLower(arguments_[i]) == wanted && !StartsWith(arguments_[i + 1], u"-")) return arguments_[i + 1];
    }
    return std::u16string(_ADefault);
}

std::int32_t ParameterValues::GetValueInteger(std::u16string_view _ANome, std::int32_t _ADefault) const {
    return ParseIntegerText(GetValue(_ANome, u"")).value_or(_ADefault);
}

bool ParameterValues::TemValores(std::u16string_view _ANomes) const {
    for (const auto& name : TnTarvenixUtils::StrToStrArray(_ANomes, u';'))
        if (GetValue(name, u"").empty()) return false;
    return true;
}

std::u16string TnParserParameters::GetValue(std::u16string_view _ANome, std::u16string_view _ADefault) {
    return ParameterValues::FromCommandLine().GetValue(_ANome, _ADefault);
}

std::int32_t TnParserParameters::GetValueInteger(std::u16string_view _ANome, std::int32_t _ADefault) {
    return ParameterValues::FromCommandLine().GetValueInteger(_ANome, _ADefault);
}

bool TnParserParameters::TemValores(std::u16string_view _ANomes) {
    return ParameterValues::FromCommandLine().TemValores(_ANomes);
}

namespace TnTarvenixUtils {

std::u16string AjustarUrlHttp(std::u16string_view _AUrl) {
    std::u16string url = Trim(_AUrl);
    const std::u16string lower = AsciiLower(url);
    if (StartsWith(lower, u"http://") || StartsWith(lower, u"https://")) return url;
    return u"http://" + url;
}

std::u16string MontarUrlChat(const ParameterValues& P, bool /*_AEhDravelt: the address is the same either way*/) {
    const std::u16string root = AjustarUrlHttp(P.GetValue(u"Url", u""));
    std::u16string login = P.GetValue(u"token", u"");
    if (login.empty()) {
        login = FormatText(kChatLoginPartFormat,
                           {P.GetValue(u"IDAplicativo", u""), P.GetValue(u"Name", u""), P.GetValue(u"Email", u""),
                            P.GetValue(u"OrganizationCodeReference", u"")});
    }
    return FormatText(kChatLoginFormat, {root, login});
}

std::u16string MontarUrlChat(bool _AEhDravelt) {
    return MontarUrlChat(ParameterValues::FromCommandLine(), _AEhDravelt);
}

std::u16string ValidarMontarUrlTarvenixServico(const ParameterValues& parameters, std::u16string_view _AServico) {
    if (!parameters.TemValores(kChatParameters)) throw Failure(u"Operação inválida");
    const std::u16string root = AjustarUrlHttp(parameters.GetValue(u"Url", u""));
    const std::u16string token = ResolverToken(parameters);
    return FormatText(kServiceFormat, {root, _AServico, token});
}

std::u16string ValidarMontarUrlTarvenixServico(std::u16string_view _AServico) {
    return ValidarMontarUrlTarvenixServico(ParameterValues::FromCommandLine(), _AServico);
}

std::u16string ResolverToken(const ParameterValues& P) {
    std::u16string token = P.GetValue(u"token", u"");
    if (!token.empty()) return token;
    return TarvenixEncode(FormatText(
        u"%s|%s|%s|%s|%s|%s",
        {P.GetValue(u"CodigoProduto", u""), P.GetValue(u"NomeProdutoEVersao", u""), P.GetValue(u"CnpjCliente", u""),
         P.GetValue(u"EmailUsuario", u""), P.GetValue(u"NomeUsuario", u""), P.GetValue(u"NroSegundosExpira", u"10")}));
}

std::u16string ResolverToken() { return ResolverToken(ParameterValues::FromCommandLine()); }

std::u16string TarvenixEncode(std::u16string_view _AText) {
    auto& services = platform::Current();
    const std::u16string plain = FormatarData(services.clock->Now()) + u"|" + std::u16string(_AText);
    const std::string ascii = Base64Encode(services.codePage->ToAnsi(plain));
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string FormatarData(const platform::LocalDateTime& _AData) {
    const platform::ShortDate written = platform::Current().locale->WriteShortDate(_AData);
    const auto pieces = StrToStrArray(written.text, u'/');
    // The service reads numbers: a month name between slashes takes the
    // other path, as a format with another separator does.
    const auto isNumber = [](const std::u16string& piece) {
        return !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    if (pieces.size() >= 3 && std::all_of(pieces.begin(), pieces.begin() + 3, isNumber)) {
        return PreencherAEsquerda(pieces[0], 2, u"0") + u"/" + PreencherAEsquerda(pieces[1], 2, u"0") +
               u"/" + PreencherAEsquerda(pieces[2], 4, u"0");
    }
    // A format written with another separator, or with a month name: day,
    // month and year as numbers in the format's own order, joined with "/".
    std::u16string result;
    for (const platform::DatePart part : written.order) {
        if (!result.empty()) result += u"/";
        switch (part) {
            case platform::DatePart::Day: result += PreencherAEsquerda(IntToText(_AData.day), 2, u"0"); break;
            case platform::DatePart::Month: result += PreencherAEsquerda(IntToText(_AData.month), 2, u"0"); break;
            case platform::DatePart::Year: result += PreencherAEsquerda(IntToText(_AData.year), 4, u"0"); break;
        }
    }
    return result;
}

std::u16string GetIEVersion() {
    std::u16string result;
    if (auto key = platform::Current().registry->OpenLocalMachineKey(u"Software\\Microsoft\\Internet Explorer")) {
        result = Trim(key->ReadString(u"svcVersion").value_or(u""));
        if (result.empty()) result = Trim(key->ReadString(u"Version").value_or(u""));
    }
    return result.empty() ? u"0" : result;
}

std::int32_t GetIEVersionPrincipal() {
    try {
        const auto pieces = StrToStrArray(GetIEVersion(), u'.');
        if (pieces.empty()) return 0;
        return ParseIntegerText(pieces[0]).value_or(0);
    } catch (const std::exception&) {
        return 0;
    }
}

std::int32_t GetVersaoIEMinima() { return GetVersaoIEMinima(ParameterValues::FromCommandLine()); }

std::int32_t GetVersaoIEMinima(const ParameterValues& parameters) {
    const std::u16string text = parameters.GetValue(u"VersaoIEMinima", u"");
    if (text.empty()) return 11;
    if (auto value = ParseIntegerText(text)) return *value;
    throw Failure(FormatText(u"'%s' is not a valid integer value", {text}));
}

bool EhNavegadorInternetExplorerVersaoInferior(const ParameterValues& parameters) {
    const std::int32_t installed = GetIEVersionPrincipal();
    return installed < GetVersaoIEMinima(parameters);
}

bool EhNavegadorInternetExplorerVersaoInferior() {
    return EhNavegadorInternetExplorerVersaoInferior(ParameterValues::FromCommandLine());
}

int PromptIEVersaoInferior() { return PromptIEVersaoInferior(ParameterValues::FromCommandLine()); }

int PromptIEVersaoInferior(const ParameterValues& parameters) {
    const std::u16string minimum = IntToText(GetVersaoIEMinima(parameters));
    const std::u16string installedText = GetIEVersion();
    const std::int32_t installed = GetIEVersionPrincipal();
    std::u16string message =
        u"Este aplicativo não pode ser executado pois necessita do software Internet Explorer (versão " +
        minimum + u" ou superior).\r\n" + u"Deseja abrir o atendimento diretamente em seu navegador padrão?" +
        u"\r\n";
    if (installed > 0) message += u"Versão IE atual: " + installedText;
    using platform::DialogButton;
    return platform::Current().dialogs->MessageDlg(message, platform::DialogKind::Warning,
                                                   {DialogButton::Yes, DialogButton::No}, {}, std::nullopt);
}

}  // namespace TnTarvenixUtils
