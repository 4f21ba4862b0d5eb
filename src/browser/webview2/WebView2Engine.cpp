#include "browser/webview2/WebView2Engine.h"

#include "support/LocalFiles.h"
#include "text/TextUtils.h"

#include <cstdio>

namespace webview2 {

namespace {

using VersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
using CreateFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The program's own folder, never the search path: a loader planted in the
// working folder must not be taken.
HMODULE LoadLoader() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return nullptr;
    std::wstring file(path, length);
    file.erase(file.find_last_of(L"\\/") + 1);
    file += L"WebView2Loader.dll";
    return LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// An exported function as its own type; through void(*)() since that is
// what a function of any type may be cast from.
template <class F>
F Entry(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

EngineEntry SystemEngine() {
    static const HMODULE loader = LoadLoader();
    EngineEntry entry;
    if (!loader) return entry;
    const auto version = Entry<VersionFunction>(loader, "GetAvailableCoreWebView2BrowserVersionString");
    const auto create = Entry<CreateFunction>(loader, "CreateCoreWebView2EnvironmentWithOptions");
    if (!version || !create) return entry;
    entry.runtimeVersion = [version](std::u16string& text) {
        LPWSTR found = nullptr;
        const HRESULT result = version(nullptr, &found);
        text = TakeString(found);
        // No runtime can also be a success with no version.
        return SUCCEEDED(result) && text.empty() ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : result;
    };
    entry.createEnvironment = [create](const std::u16string& folder, ICoreWebView2EnvironmentOptions* options,
                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* created) {
        return create(nullptr, Wide(folder), options, created);
    };
    return entry;
}

std::u16string EngineDataFolder() { return TnTarvenixUtils::WritableFolder() + u"engine_chrome\\"; }

std::u16string EngineFailureText(bool loaderFound, HRESULT result) {
    if (!loaderFound)
        return u"O componente de navegação do Windows não pôde ser carregado: o arquivo WebView2Loader.dll não "
               u"foi encontrado na pasta do programa.";
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        return u"O componente Microsoft Edge WebView2 Runtime, necessário para mostrar o atendimento, não está "
               u"instalado neste computador.";
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return u"O componente de navegação do Windows (WebView2) não pôde ser iniciado (código " +
           FromUtf8(code) + u").";
}

}  // namespace webview2
