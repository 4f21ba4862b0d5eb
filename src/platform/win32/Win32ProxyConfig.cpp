#include "platform/ProxyConfig.h"

#include "platform/win32/Win32Text.h"
#include "text/TextUtils.h"

#include <winhttp.h>

namespace platform {

namespace {

std::optional<std::string> Variable(const char* name) {
    const std::wstring wide = WideCopy(FromUtf8(name));
    const DWORD size = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), size);
    return ToUtf8(FromWide(value.c_str(), length));
}

// Takes a text the system allocated for us.
std::string TakeText(wchar_t* text) {
    if (!text) return {};
    std::string utf8 = ToUtf8(FromWide(text));
    ::GlobalFree(text);
    return utf8;
}

class Session {
public:
    Session()
        : handle_(::WinHttpOpen(L"Tarvenix", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0)) {}
    ~Session() {
        if (handle_) ::WinHttpCloseHandle(handle_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    HINTERNET Get() const { return handle_; }

private:
    HINTERNET handle_;
};

// A PAC file or automatic detection, asked for one address.
bool LookUpAutomatically(const WindowsProxySettings& settings, const std::string& url, std::string& proxies) {
    const Session session;
    if (!session.Get()) return false;
    // A PAC address that never answers must not hold the upload long.
    constexpr int kLimitMs = 10000;
    ::WinHttpSetTimeouts(session.Get(), kLimitMs, kLimitMs, kLimitMs, kLimitMs);
    const std::wstring configUrl = WideCopy(FromUtf8(settings.autoConfigUrl));
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (settings.autoDetect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (!configUrl.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = configUrl.c_str();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    const std::wstring address = WideCopy(FromUtf8(url));
    if (!::WinHttpGetProxyForUrl(session.Get(), address.c_str(), &options, &info)) return false;
    const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    std::string found = TakeText(info.lpszProxy);
    TakeText(info.lpszProxyBypass);
    proxies = named ? found : std::string();
    return true;
}

}  // namespace

std::vector<std::string> ProxiesFor(const std::string& url) {
    // The proxy variables win when they are set.
    if (auto fromVariables = ProxiesFromVariables(url, Variable); !fromVariables.empty()) return fromVariables;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG options{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&options)) return {"direct://"};
    WindowsProxySettings settings;
    settings.autoDetect = options.fAutoDetect != FALSE;
    settings.autoConfigUrl = TakeText(options.lpszAutoConfigUrl);
    settings.proxy = TakeText(options.lpszProxy);
    settings.bypass = TakeText(options.lpszProxyBypass);
    return ProxiesFromWindowsSettings(url, settings, [&settings](const std::string& address, std::string& proxies) {
        return LookUpAutomatically(settings, address, proxies);
    });
}

}  // namespace platform
