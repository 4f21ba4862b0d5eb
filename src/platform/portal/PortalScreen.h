#pragma once

#include "platform/Screen.h"

#include <chrono>

namespace platform {

// The whole screen through the desktop's Screenshot portal
// (org.freedesktop.portal.Screenshot), which a Wayland desktop answers with
// a file of the screen, its own windows included. The file is removed once
// read. The request runs on a thread and a bus connection of its own, so
// the caller's event loop is never entered while the desktop answers.
// Needs a QCoreApplication.
class PortalScreen : public IScreen {
public:
    // How long the desktop may take, its question to the user included.
    explicit PortalScreen(std::chrono::milliseconds answerLimit = std::chrono::seconds(60))
        : answerLimit_(answerLimit) {}
    RgbPicture CaptureScreen() override;

private:
    std::chrono::milliseconds answerLimit_;
};

}  // namespace platform
