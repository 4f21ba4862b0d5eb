#include "text/WebAddress.h"

#include <algorithm>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// A scheme: a letter, then letters, digits, "+", "-" or ".".
bool IsScheme(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !letter(text.front())) return false;
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

// The authority of "scheme://authority/...": empty when there is none.
std::string_view AuthorityOf(std::string_view afterScheme) {
    if (!afterScheme.starts_with("//")) return {};
    afterScheme.remove_prefix(2);
    return afterScheme.substr(0, afterScheme.find_first_of("/?#\\"));
}

}  // namespace

AddressParts AddressPartsOf(std::string_view address) {
    AddressParts parts;
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || !IsScheme(address.substr(0, colon))) return parts;
    parts.scheme = Lower(address.substr(0, colon));
    std::string_view authority = AuthorityOf(address.substr(colon + 1));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return parts;
        parts.host = Lower(authority.substr(1, close - 1));
        if (authority.substr(close + 1).starts_with(':')) port = authority.substr(close + 2);
    } else {
        const auto portColon = authority.find(':');
        parts.host = Lower(authority.substr(0, portColon));
        if (portColon != std::string_view::npos) port = authority.substr(portColon + 1);
    }
    if (!port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        const int value = std::stoi(std::string(port));
        if (value <= 65535) parts.port = value;
    }
    return parts;
}

std::string OriginText(std::string_view address) {
    const AddressParts parts = AddressPartsOf(address);
    if (parts.host.empty()) return parts.scheme.empty() ? std::string() : parts.scheme + ":";
    const bool ipv6 = parts.host.find(':') != std::string::npos;
    std::string text = parts.scheme + "://" + (ipv6 ? "[" + parts.host + "]" : parts.host);
    if (parts.port >= 0) text += ":" + std::to_string(parts.port);
    return text;
}
