#pragma once

#include "platform/Screen.h"

namespace platform {

// GDI: the screen's device context copied into a bitmap of the size the
// system metrics give, and read back as 24-bit pixels.
class Win32Screen : public IScreen {
public:
    RgbPicture CaptureScreen() override;
};

}  // namespace platform
