#include "browser/WebViewBridge.h"

#include <random>

namespace engine {

namespace {

// Acts count only when the browser itself made the event (isTrusted); the
// listeners go first, on the window, before any of the page's. References
// are taken before the page runs, so that nothing it replaces later sees
// the key.
constexpr char16_t kScript[] = uR"((function () {
    'use strict';
    var key = '@KEY@';
    var webview = window.chrome && window.chrome.webview;
    if (!webview) return;
    var post = webview.postMessage.bind(webview);
    var send = function (kind, text) { try { post(key + kind + text); } catch (e) { } };
    var acted = function (kind) {
        return function (event) { if (event.isTrusted) send(kind, ''); };
    };
    window.addEventListener('pointerdown', acted('p'), true);
    window.addEventListener('keydown', acted('k'), true);
    var external = {};
    external.Notificar = function (a) { if (typeof a === 'string') send('n', a); };
    window.external = external;
})();)";

constexpr std::u16string_view kKeyMark = u"@KEY@";

}  // namespace

std::u16string NewBridgeKey() {
    std::random_device source;
    std::u16string key;
    for (int i = 0; i < 4; ++i) {
        const unsigned value = source();
        for (int shift = 28; shift >= 0; shift -= 4) key += u"0123456789abcdef"[(value >> shift) & 0xF];
    }
    return key;
}

std::u16string WebViewBridgeScript(const std::u16string& key) {
    std::u16string script = kScript;
    script.replace(script.find(kKeyMark), kKeyMark.size(), key);
    return script;
}

std::optional<BridgeEnvelope> OpenEnvelope(const std::u16string& key, const std::u16string& message) {
    if (key.empty() || message.size() <= key.size() || message.compare(0, key.size(), key) != 0) return {};
    std::u16string text = message.substr(key.size() + 1);
    switch (message[key.size()]) {
        case u'n': return BridgeEnvelope{BridgeEnvelope::Kind::Call, std::move(text)};
        case u'p': return BridgeEnvelope{BridgeEnvelope::Kind::Pointer, {}};
        case u'k': return BridgeEnvelope{BridgeEnvelope::Kind::Key, {}};
        default: return {};
    }
}

}  // namespace engine
