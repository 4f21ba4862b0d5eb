#pragma once
// The engine's start options as a COM object of our own: the SDK's ready
// one needs WRL, which mingw does not have.

#include "browser/webview2/ComSupport.h"

#include <WebView2.h>

#include <string>

namespace webview2 {

class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions {
public:
    EnvironmentOptions(std::u16string arguments, std::u16string language);

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;

    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;

private:
    ~EnvironmentOptions() = default;

    std::u16string arguments_;
    std::u16string language_;
    // The oldest runtime the host asks for: older runtimes lack only the
    // interfaces of later versions, which the host does without.
    std::u16string targetVersion_ = u"86.0.616.0";
    BOOL singleSignOn_ = FALSE;
    std::atomic<ULONG> references_{1};
};

}  // namespace webview2
