#include "browser/webview2/EnvironmentOptions.h"

#include <cstring>

namespace webview2 {

namespace {

HRESULT Give(const std::u16string& text, LPWSTR* value) {
    if (!value) return E_POINTER;
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*value) return E_OUTOFMEMORY;
    std::memcpy(*value, text.c_str(), bytes);
    return S_OK;
}

std::u16string Take(LPCWSTR value) {
    return value ? std::u16string(reinterpret_cast<const char16_t*>(value)) : std::u16string();
}

}  // namespace

EnvironmentOptions::EnvironmentOptions(std::u16string arguments, std::u16string language)
    : arguments_(std::move(arguments)), language_(std::move(language)) {}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) { return Give(arguments_, value); }
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
    arguments_ = Take(value);
    return S_OK;
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return Give(language_, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) {
    language_ = Take(value);
    return S_OK;
}
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) { return Give(targetVersion_, value); }
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
    targetVersion_ = Take(value);
    return S_OK;
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
    if (!allow) return E_POINTER;
    *allow = singleSignOn_;
    return S_OK;
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
    singleSignOn_ = allow;
    return S_OK;
}

ULONG EnvironmentOptions::AddRef() { return ++references_; }
ULONG EnvironmentOptions::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}
HRESULT EnvironmentOptions::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions)) {
        *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

}  // namespace webview2
