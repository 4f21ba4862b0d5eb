#include "windows/qt/LanguageSetup.h"

#include "support/LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace portuguese {

void UseBrazilianLocale() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

QString TranslationsFolder() {
    const std::u16string folder = TnTarvenixUtils::ProgramFolder();
    return QString::fromUtf16(folder.data(), static_cast<qsizetype>(folder.size())) + QStringLiteral("translations");
}

namespace {

// Qt ships no Brazilian Portuguese for the engine's own texts; the one a user
// meets, a page's leave question, is given here.
class EngineTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (qstrcmp(context, "QWebEnginePage") == 0 &&
            qstrcmp(sourceText, "Are you sure you want to leave this page? Changes that you made may not be saved.") ==
                0)
            return QStringLiteral("Deseja sair desta página? As alterações que você fez talvez não sejam salvas.");
        return {};
    }
};

}  // namespace

bool InstallTranslations(const QString& folder) {
    auto* app = QCoreApplication::instance();
    app->installTranslator(new EngineTexts(app));
    auto* engine = new QTranslator(app);
    if (engine->load(QStringLiteral("qtwebengine_pt_BR"), folder))
        app->installTranslator(engine);
    else
        delete engine;
    auto* base = new QTranslator(app);
    if (!base->load(QStringLiteral("qtbase_pt_BR"), folder)) {
        delete base;
        return false;
    }
    app->installTranslator(base);
    return true;
}

}  // namespace portuguese
