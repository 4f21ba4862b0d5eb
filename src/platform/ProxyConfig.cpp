#include "platform/ProxyConfig.h"

#include "text/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The scheme and host of an address, in lower case; the host without its
// user, port and IPv6 brackets.
std::pair<std::string, std::string> SchemeAndHost(std::string_view url) {
    AddressParts parts = AddressPartsOf(url);
    return {std::move(parts.scheme), std::move(parts.host)};
}

std::vector<std::string> Entries(std::string_view list) {
    std::vector<std::string> entries;
    std::string entry;
    for (const char c : list) {
        if (c == ';' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!entry.empty()) entries.push_back(std::move(entry));
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.empty()) entries.push_back(std::move(entry));
    return entries;
}

// A bypass entry's "*" stands for any text.
bool Matches(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern.front() == '*')
        return Matches(pattern.substr(1), text) || (!text.empty() && Matches(pattern, text.substr(1)));
    return !text.empty() && pattern.front() == text.front() && Matches(pattern.substr(1), text.substr(1));
}

bool Bypassed(const std::string& host, std::string_view bypass) {
    for (std::string entry : Entries(bypass)) {
        entry = Lower(entry);
        if (entry == "<local>") {
            if (host.find('.') == std::string::npos && host.find(':') == std::string::npos) return true;
            continue;
        }
        if (const auto colon = entry.find("://"); colon != std::string::npos) entry = entry.substr(colon + 3);
        if (Matches(entry, host)) return true;
    }
    return false;
}

// The entry of a proxy setting for the scheme: "https=h:p" or "http=h:p"
// among several, or a single one for every scheme.
std::string ProxyForScheme(std::string_view proxy, const std::string& scheme) {
    std::string common;
    for (const std::string& entry : Entries(proxy)) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos) {
            if (common.empty()) common = entry;
        } else if (Lower(entry.substr(0, equals)) == scheme) {
            return entry.substr(equals + 1);
        }
    }
    return common;
}

std::string AsProxyUrl(const std::string& entry) {
    return entry.find("://") == std::string::npos ? "http://" + entry : entry;
}

}  // namespace

std::vector<std::string> ProxiesFromVariables(const std::string& url, const EnvironmentVariable& variable) {
    const auto [scheme, host] = SchemeAndHost(url);
    const auto read = [&](const std::string& lower) {
        std::optional<std::string> value = variable(lower.c_str());
        if (!value || value->empty()) {
            std::string upper = lower;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            value = variable(upper.c_str());
        }
        return value && !value->empty() ? value : std::nullopt;
    };
    std::optional<std::string> proxy = read(scheme + "_proxy");
    if (!proxy) proxy = read("all_proxy");
    if (!proxy) return {};
    for (const std::string& entry : Entries(read("no_proxy").value_or(""))) {
        std::string name = Lower(entry);
        if (name.starts_with('.')) name.erase(0, 1);
        if (name == "*" || host == name || (host.size() > name.size() && host.ends_with("." + name)))
            return {"direct://"};
    }
    return {AsProxyUrl(*proxy)};
}

std::vector<std::string> ProxiesFromWindowsSettings(const std::string& url, const WindowsProxySettings& settings,
                                                    const AutomaticProxyLookup& lookup) {
    const auto [scheme, host] = SchemeAndHost(url);
    if ((settings.autoDetect || !settings.autoConfigUrl.empty()) && lookup) {
        std::string found;
        if (lookup(url, found)) {
            std::vector<std::string> proxies;
            for (const std::string& entry : Entries(found)) proxies.push_back(AsProxyUrl(entry));
            if (proxies.empty()) proxies.push_back("direct://");
            return proxies;
        }
    }
    const std::string chosen = ProxyForScheme(settings.proxy, scheme);
    if (chosen.empty() || Bypassed(host, settings.bypass)) return {"direct://"};
    return {AsProxyUrl(chosen)};
}

}  // namespace platform
