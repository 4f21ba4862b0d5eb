#pragma once
// Whether the embedded engine can keep its pages in its sandbox on this
// system, and what the action log says when it cannot.

#include <string>

namespace platform {

enum class EngineSandbox {
    Usable,
    // Run by the administrator (root): the engine refuses its sandbox there.
    Administrator,
    // The system offers no sandbox the engine can use (on Linux: no
    // unprivileged user namespaces).
    NotOffered,
};

// Asked once, before the engine starts; on Linux it tries what the engine
// will do, in a short-lived child process.
EngineSandbox EngineSandboxSupport();

// The action log's line when the engine runs without its sandbox, or empty
// when it runs with it. `disabledByVariable`: QTWEBENGINE_DISABLE_SANDBOX is
// set, which turns the sandbox off whatever the system offers.
std::u16string SandboxOffNote(bool disabledByVariable, EngineSandbox support);

}  // namespace platform
