#pragma once
// Starting the embedded engine: every engine file and folder lives in one
// folder beside the program, pages run in the engine's sandboxed processes,
// and the script bridge is in place before any page loads.

#include <QString>

class QWebEngineProfile;

namespace engine {

// The program's folder + "engine_chrome" + separator.
QString EngineFolder();

// Where the engine's resource packs and locales are: in the engine folder
// when the program's copy carries them (the archive, Windows), else where
// Qt's own installation keeps them (the Debian package, which depends on
// Debian's package of them, the same version as the engine).
struct EngineFiles {
    QString resources;  // both end with a separator
    QString locales;
    bool beside = false;  // the engine folder's own
};
EngineFiles EngineFilesFor(const QString& engineFolder);

// The engine's process-wide settings that must exist before the
// application object: resources, locales, language, and the sandbox, which
// stays off only where the system cannot give it.
void PrepareEngineEnvironment(const QString& engineFolder);

// Checks the engine's version and files in `engineFolder`, then creates the
// profile with its cache and user data under `dataFolder` (the engine folder
// of the folder the program writes in) and installs the bridge script. On
// failure shows its own error box and answers false.
bool StartEngine(const QString& engineFolder, const QString& dataFolder);

// The writable folder + "engine_chrome" + separator.
QString EngineDataFolder();

// True once StartEngine succeeded.
bool EngineStarted();

// The profile every browser of the process uses; null before the start.
QWebEngineProfile* EngineProfile();

// Why the engine cannot run with the files `engineFolder` leads to, or
// empty when it can.
QString CheckEngineFiles(const QString& engineFolder);

}  // namespace engine
