#pragma once
// How the host reaches the system's WebView2 engine: the loader library
// beside the program, loaded at run time (a program linked to it would not
// start at all without it), or a test's stand-ins.

#include "browser/webview2/ComSupport.h"

#include <WebView2.h>

#include <functional>
#include <string>

namespace webview2 {

struct EngineEntry {
    // The installed runtime's version; fails with none installed.
    std::function<HRESULT(std::u16string& version)> runtimeVersion;
    std::function<HRESULT(const std::u16string& userDataFolder, ICoreWebView2EnvironmentOptions* options,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* created)>
        createEnvironment;
};

// The loader beside the program, loaded once; empty functions without it.
EngineEntry SystemEngine();

// The engine's data (profile, cookies, cache): "engine_chrome" in the folder
// the program writes in, as on Linux.
std::u16string EngineDataFolder();

// Why the engine cannot run, in the user's words: the loader is missing
// (empty entry), the runtime is not installed, or it failed to start with
// `result`.
std::u16string EngineFailureText(bool loaderFound, HRESULT result);

}  // namespace webview2
