#pragma once
// The script bridge of an engine whose pages talk to the program only by
// posting strings (WebView2's chrome.webview.postMessage): a script given to
// every frame before the page's own gives it `external.Notificar(text)`, and
// tells the program of the user's clicks and keys in that frame, which the
// engine's own window keeps from ours.
//
// The page can post strings of its own. So every message of the script
// starts with a key the page never sees, made anew for each browser: a
// message without it is the page's, and neither a call nor an act.

#include <optional>
#include <string>

namespace engine {

// A fresh key of 32 hexadecimal digits from the system's random source.
std::u16string NewBridgeKey();

// The script, with `key` in it.
std::u16string WebViewBridgeScript(const std::u16string& key);

struct BridgeEnvelope {
    enum class Kind {
        Call,     // external.Notificar(text)
        Pointer,  // the user pressed a mouse button or touched the frame
        Key,      // the user pressed a key in the frame
    } kind;
    std::u16string text;
};

// What the script sent, or nothing when `message` is not the script's.
std::optional<BridgeEnvelope> OpenEnvelope(const std::u16string& key, const std::u16string& message);

}  // namespace engine
