#include "startup/ProgramStart.h"

#include "platform/Platform.h"
#include "startup/nRequestHandlers_U.h"
#include "startup/nTarvenixClasses_U.h"
#include "text/Failure.h"
#include "support/LocalFiles.h"
#include "text/TextUtils.h"

#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

namespace {

template <class Kind>
bool Is(const std::exception& failure) {
    return dynamic_cast<const Kind*>(&failure) != nullptr;
}

// The kind a failure is named by. Type names as the compiler writes them are
// readable with one runtime only, so the nearest kind is looked up here: the
// derived kinds come before their bases, and anything else is "Exception".
std::u16string KindOf(const std::exception& failure) {
    static constexpr struct {
        const char16_t* name;
        bool (*is)(const std::exception&);
    } kinds[] = {
        {u"Failure", Is<Failure>},
        {u"std::filesystem::filesystem_error", Is<std::filesystem::filesystem_error>},
        {u"std::ios_base::failure", Is<std::ios_base::failure>},
        {u"std::system_error", Is<std::system_error>},
        {u"std::overflow_error", Is<std::overflow_error>},
        {u"std::underflow_error", Is<std::underflow_error>},
        {u"std::range_error", Is<std::range_error>},
        {u"std::runtime_error", Is<std::runtime_error>},
        {u"std::out_of_range", Is<std::out_of_range>},
        {u"std::invalid_argument", Is<std::invalid_argument>},
        {u"std::length_error", Is<std::length_error>},
        {u"std::domain_error", Is<std::domain_error>},
        {u"std::logic_error", Is<std::logic_error>},
        {u"std::bad_alloc", Is<std::bad_alloc>},
        {u"std::bad_cast", Is<std::bad_cast>},
    };
    for (const auto& kind : kinds)
        if (kind.is(failure)) return kind.name;
    return u"Exception";
}

}  // namespace

bool EhSistemaOperacionalSuportado() {
    const std::u16string name = AsciiLower(platform::Current().process->OperatingSystemName());
    if (name.find(u"xp") != std::u16string::npos) return false;
    if (name.find(u"vista") != std::u16string::npos) return false;
    return true;
}

bool ValidarSistemaOperacional() {
    if (EhSistemaOperacionalSuportado()) return true;
    const int answer = platform::Current().dialogs->MessageDlg(
        u"Este aplicativo não pode ser executado pois necessita do Windows 7 ou superior.\r\n"
        u"Deseja abrir o atendimento diretamente em seu navegador padrão?",
        platform::DialogKind::Warning, {platform::DialogButton::Yes, platform::DialogButton::No}, {}, std::nullopt);
    if (answer == platform::ResultYes) AbrirAtendimentoNoBrowser();
    return false;
}

void AbrirAtendimentoNoBrowser() {
    if (!TnParserParameters::GetValue(u"servico_tipo", u"").empty())
        TnTarvenixUtils::AbrirUrlNoBrowser(TnTarvenixUtils::AjustarUrlHttp(TnParserParameters::GetValue(u"Url", u"")));
    else
        TnTarvenixUtils::AbrirUrlNoBrowser(TnTarvenixUtils::MontarUrlChat(true));
}

std::u16string EngineFolderFor(const std::u16string& programFolder) {
    return programFolder + u"engine_chrome" + platform::kPathSeparator;
}

std::u16string ApplicationErrorText(const std::exception& failure, const std::u16string& moduleName) {
    // No code address is known for a C++ failure, so the report gives the
    // kind and the module only.
    return u"Exception " + KindOf(failure) + u" in module " + moduleName + u".\r\n" + MessageOf(failure);
}

int RunProgram(IProgramSteps& steps, const std::u16string& moduleName) {
    if (!ValidarSistemaOperacional()) return 0;
    if (!steps.StartEngine(EngineFolderFor(TnTarvenixUtils::ProgramFolder()),
                           EngineFolderFor(TnTarvenixUtils::WritableFolder())))
        return 0;
    try {
        steps.RunRequest();
    } catch (const std::exception& failure) {
        platform::Current().dialogs->MessageDlg(ApplicationErrorText(failure, moduleName), platform::DialogKind::Error,
                                                {platform::DialogButton::OK}, {}, u"Application Error");
        return 1;
    } catch (...) {
        platform::Current().dialogs->MessageDlg(u"Exception of unknown kind in module " + moduleName + u".",
                                                platform::DialogKind::Error, {platform::DialogButton::OK}, {},
                                                u"Application Error");
        return 1;
    }
    return 0;
}
