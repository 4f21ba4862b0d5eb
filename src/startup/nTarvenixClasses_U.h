#pragma once
// Command-line parameters, service addresses, the access token and the
// legacy browser version gate.

#include "platform/Clock.h"
#include "text/StringArray.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The named parameters of one command line: "-" and a name (ASCII case
// ignored), the value in the next argument unless that begins with "-".
class ParameterValues {
public:
    ParameterValues() = default;
    // Argument 0 is the program; the parameters follow.
    explicit ParameterValues(std::vector<std::u16string> arguments) : arguments_(std::move(arguments)) {}
    // The process's own command line, read once here.
    static ParameterValues FromCommandLine();

    std::u16string GetValue(std::u16string_view _ANome, std::u16string_view _ADefault) const;
    std::int32_t GetValueInteger(std::u16string_view _ANome, std::int32_t _ADefault) const;
    // True when every parameter named in `_ANomes` (";"-separated) has a value.
    bool TemValores(std::u16string_view _ANomes) const;

private:
    std::vector<std::u16string> arguments_;
};

// The look-ups on the process's command line, each reading it afresh. Code
// that needs several values reads the command line once into a
// ParameterValues and hands that down.
class TnParserParameters {
public:
    static std::u16string GetValue(std::u16string_view _ANome, std::u16string_view _ADefault);
    static std::int32_t GetValueInteger(std::u16string_view _ANome, std::int32_t _ADefault);
    static bool TemValores(std::u16string_view _ANomes);
};

// Reads an integer text: optional blanks, optional sign, decimal digits, or
// hexadecimal after "$", "x", "X", "0x" or "0X"; signed 32-bit range only.
std::optional<std::int32_t> ParseIntegerText(std::u16string_view text);

namespace TnTarvenixUtils {

std::u16string AjustarUrlHttp(std::u16string_view _AUrl);
std::u16string MontarUrlChat(const ParameterValues& parameters, bool _AEhDravelt);
std::u16string MontarUrlChat(bool _AEhDravelt);
std::u16string ValidarMontarUrlTarvenixServico(const ParameterValues& parameters, std::u16string_view _AServico);
std::u16string ValidarMontarUrlTarvenixServico(std::u16string_view _AServico);
std::u16string ResolverToken(const ParameterValues& parameters);
std::u16string ResolverToken();
std::u16string TarvenixEncode(std::u16string_view _AText);
std::u16string FormatarData(const platform::LocalDateTime& _AData);

std::u16string GetIEVersion();
std::int32_t GetIEVersionPrincipal();
std::int32_t GetVersaoIEMinima(const ParameterValues& parameters);
std::int32_t GetVersaoIEMinima();
bool EhNavegadorInternetExplorerVersaoInferior(const ParameterValues& parameters);
bool EhNavegadorInternetExplorerVersaoInferior();
int PromptIEVersaoInferior(const ParameterValues& parameters);
int PromptIEVersaoInferior();

}  // namespace TnTarvenixUtils
