#pragma once
// The proxy the user's system gives an address, the way the page's engine
// reads it on each system: on Linux the proxy variables in either case and
// the desktop's settings (libproxy); on Windows the proxy variables when set,
// otherwise Internet Options (a proxy with its bypass list, a PAC address,
// automatic detection) through WinHTTP.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The proxies for `url`, to be tried in order, written as libproxy writes
// them: "direct://" or "http://[user:password@]host:port" (or another
// scheme). Never empty.
std::vector<std::string> ProxiesFor(const std::string& url);

// A variable of the environment; none when it is not set.
using EnvironmentVariable = std::function<std::optional<std::string>(const char* name)>;

// The proxy variables' answer for `url`, read as curl reads them: the
// address scheme's variable ("https_proxy", "http_proxy"), then "all_proxy",
// each in lower case first, and "no_proxy" (names, with their sub-domains,
// that go direct; "*" for all). Empty when no proxy variable is set.
std::vector<std::string> ProxiesFromVariables(const std::string& url, const EnvironmentVariable& variable);

// What Internet Options give the user (WinHTTP's view of them).
struct WindowsProxySettings {
    bool autoDetect = false;
    std::string autoConfigUrl;  // a PAC address
    std::string proxy;          // "host:port" or "http=host:port;https=host:port"
    std::string bypass;         // "*.example.com;10.*;<local>", ";" or blank separated
};

// WinHTTP's answer for one address under automatic configuration: the
// proxies its PAC gave ("host:port" entries separated by ";" or blanks), an
// empty text for direct, or false when there is no answer.
using AutomaticProxyLookup = std::function<bool(const std::string& url, std::string& proxies)>;

// The rule of Internet Options for `url`: automatic configuration first
// (when it answers), then the proxy for the address's scheme unless its
// host is in the bypass list ("<local>": a name without a dot).
std::vector<std::string> ProxiesFromWindowsSettings(const std::string& url, const WindowsProxySettings& settings,
                                                    const AutomaticProxyLookup& lookup);

}  // namespace platform
