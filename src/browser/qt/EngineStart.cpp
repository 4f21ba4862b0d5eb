#include "browser/qt/EngineStart.h"

#include "browser/qt/ClosedPages.h"
#include "browser/qt/ScreenReader.h"
#include "browser/qt/ScriptBridge.h"
#include "platform/EngineSandbox.h"
#include "platform/Registry.h"
#include "support/LocalFiles.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <QMessageBox>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

#include <exception>
#include <string>

namespace engine {

namespace {

QWebEngineProfile* profile = nullptr;
// Why the pages run without the sandbox; empty when they run inside it.
std::u16string sandboxOffNote;

constexpr char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
// Read by the engine once, when its first profile is made.
constexpr char kPageAccessibility[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

// Files the engine cannot draw pages or its own texts without: resource
// packs, and the locale it falls back on.
const char* const kRequiredPacks[] = {
    "qtwebengine_resources.pak",
    "qtwebengine_resources_100p.pak",
    "qtwebengine_resources_200p.pak",
};
const char* const kRequiredLocale = "en-US.pak";

// Beside the program, as the engine expects it; read only.
const char* const kDictionariesFolder = "qtwebengine_dictionaries";
const char* const kSpellingLanguage = "pt_BR";

void AppendFlags(const char* variable, const QByteArray& flags) {
    QByteArray value = qgetenv(variable);
    if (!value.isEmpty()) value += ' ';
    qputenv(variable, value + flags);
}

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString EngineFolder() { return ToQString(TnTarvenixUtils::ProgramFolder()) + "engine_chrome" + QDir::separator(); }

EngineFiles EngineFilesFor(const QString& engineFolder) {
    if (QFileInfo::exists(engineFolder + QString::fromLatin1(kRequiredPacks[0])))
        return {engineFolder, engineFolder + "locales" + QDir::separator(), true};
    return {QLibraryInfo::path(QLibraryInfo::DataPath) + "/resources/",
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtwebengine_locales/", false};
}

QString EngineDataFolder() {
    return ToQString(TnTarvenixUtils::WritableFolder()) + "engine_chrome" + QDir::separator();
}

void PrepareEngineEnvironment(const QString& engineFolder) {
    // The engine finds Qt's own installation of its files by itself.
    const EngineFiles files = EngineFilesFor(engineFolder);
    if (files.beside) {
        qputenv("QTWEBENGINE_RESOURCES_PATH", QDir::toNativeSeparators(files.resources).toLocal8Bit());
        qputenv("QTWEBENGINE_LOCALES_PATH", QDir::toNativeSeparators(files.locales).toLocal8Bit());
    }
    qputenv("QTWEBENGINE_DICTIONARIES_PATH",
            QDir::toNativeSeparators(ToQString(TnTarvenixUtils::ProgramFolder()) + kDictionariesFolder).toLocal8Bit());
    // Pages run in the engine's own processes, inside its sandbox wherever
    // the system offers one; Qt's variable keeps its meaning.
    const bool disabledByVariable = qEnvironmentVariableIsSet(kDisableSandbox);
    const platform::EngineSandbox support =
        disabledByVariable ? platform::EngineSandbox::Usable : platform::EngineSandboxSupport();
    if (support != platform::EngineSandbox::Usable) qputenv(kDisableSandbox, "1");
    sandboxOffNote = platform::SandboxOffNote(disabledByVariable, support);
    // The GPU stays on: no --disable-gpu and no --disable-gpu-compositing.
    // Pages see Brazilian Portuguese (navigator.language) whatever the
    // system's language.
    AppendFlags("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=pt-BR");
    // Qt WebEngine shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString CheckEngineFiles(const QString& engineFolder) {
    const QString runtime = QString::fromLatin1(qWebEngineVersion());
    const QString built = QStringLiteral(QTWEBENGINECORE_VERSION_STR);
    if (runtime != built)
        return QStringLiteral("A versão do componente de navegação (%1) difere da esperada (%2).").arg(runtime, built);
    const EngineFiles files = EngineFilesFor(engineFolder);
    QStringList required;
    for (const char* pack : kRequiredPacks) required << files.resources + QString::fromLatin1(pack);
    required << files.locales + QString::fromLatin1(kRequiredLocale);
    for (const QString& path : required) {
        if (!QFileInfo(path).isFile())
            return QStringLiteral("Arquivo do componente de navegação não encontrado: %1").arg(QDir::toNativeSeparators(path));
    }
    return {};
}

bool StartEngine(const QString& engineFolder, const QString& dataFolder) {
    if (profile) return true;
    const QString problem = CheckEngineFiles(engineFolder);
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("TarveNix"), problem);
        return false;
    }
    const QString bridgeScript = BridgeScriptSource();
    if (bridgeScript.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("TarveNix"),
                              QStringLiteral("Não foi possível preparar a ponte de script do navegador."));
        return false;
    }

    // The pages are read to a screen reader only when one runs; a value the
    // user set stays as it is.
    if (!qEnvironmentVariableIsSet(kPageAccessibility) && AssistiveTechnologyAnnounced())
        qputenv(kPageAccessibility, "1");

    // A named profile keeps its data on disk; Qt's default one keeps nothing.
    auto* created = new QWebEngineProfile(QStringLiteral("Default"), qApp);
    created->setCachePath(dataFolder + "cache");
    // Cookies are kept by the engine inside the user data folder.
    created->setPersistentStoragePath(dataFolder + "User Data");
    created->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    created->setHttpAcceptLanguage(QStringLiteral("pt-BR,pt;q=0.9"));
    created->setSpellCheckEnabled(true);
    created->setSpellCheckLanguages({QString::fromLatin1(kSpellingLanguage)});
    InstallBridgeScript(*created, bridgeScript);
    WatchRequests(*created);
    profile = created;
    if (!sandboxOffNote.empty()) {
        try {
            TnTarvenixUtils::LogarAcoesTarvenix(sandboxOffNote);
        } catch (const std::exception&) {
            // A diagnostic; the engine runs all the same.
        }
    }

    // On a system without the legacy browser component, the service pages
    // are shown by this engine, so its version is the one the gate checks.
    platform::SetEmbeddedEngineVersion(QString::fromLatin1(qWebEngineChromiumVersion()).toStdU16String());
    return true;
}

bool EngineStarted() { return profile != nullptr; }

QWebEngineProfile* EngineProfile() { return profile; }

}  // namespace engine
