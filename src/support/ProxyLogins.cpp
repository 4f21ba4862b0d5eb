#include "support/ProxyLogins.h"

#include "text/TextUtils.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The part between "scheme://" and the path.
std::string_view Authority(std::string_view url) {
    const auto start = url.find("://");
    url = start == std::string_view::npos ? url : url.substr(start + 3);
    return url.substr(0, url.find_first_of("/?#"));
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

ProxyLogins& ProxyLogins::Process() {
    static ProxyLogins logins;
    return logins;
}

std::string ProxyLogins::HostOf(const std::string& proxyUrl) {
    std::string_view host = Authority(proxyUrl);
    if (const auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    host = host.starts_with('[') ? host.substr(1, host.find(']') - 1) : host.substr(0, host.find(':'));
    return Lower(std::string(host));
}

std::string ProxyLogins::WithoutLogin(const std::string& proxyUrl) {
    std::string_view authority = Authority(proxyUrl);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    const auto start = proxyUrl.find("://");
    return (start == std::string::npos ? std::string() : proxyUrl.substr(0, start + 3)) + std::string(authority);
}

std::optional<platform::Login> ProxyLogins::LoginIn(const std::string& proxyUrl) {
    const std::string_view authority = Authority(proxyUrl);
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view userInfo = authority.substr(0, at);
    const auto colon = userInfo.find(':');
    return platform::Login{FromUtf8(PercentDecoded(userInfo.substr(0, colon))),
                           colon == std::string_view::npos ? std::u16string()
                                                           : FromUtf8(PercentDecoded(userInfo.substr(colon + 1)))};
}

std::optional<platform::Login> ProxyLogins::Known(const std::string& host, const std::string& proxyUrl) {
    const std::lock_guard lock(mutex_);
    const std::string key = Lower(host);
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    const auto carried = LoginIn(proxyUrl);
    if (carried && HostOf(proxyUrl) == key) known_[key] = *carried;
    return carried;
}

std::optional<platform::Login> ProxyLogins::Next(const std::string& host, const std::optional<platform::Login>& tried,
                                                 platform::IDialogs& dialogs) {
    const std::string key = Lower(host);
    {
        const std::lock_guard lock(mutex_);
        const auto found = known_.find(key);
        if (found != known_.end()) {
            if (found->second != tried) return found->second;
            known_.erase(found);
        }
    }
    // Not held while the user answers: the page may ask on the window
    // thread meanwhile, and the dialogs show one question per proxy.
    const auto typed = dialogs.PromptProxyLogin(FromUtf8(host));
    const std::lock_guard lock(mutex_);
    if (typed) known_[key] = *typed;
    return typed;
}
