#pragma once

#include "platform/Screen.h"

#include <cstdint>
#include <span>

namespace platform {

// The root window of the default screen of the X11 display named by
// DISPLAY. An XWayland server is refused: its root window is never drawn,
// so its picture would show nothing of the user's screen.
class PosixScreen : public IScreen {
public:
    RgbPicture CaptureScreen() override;
};

// How an X server lays out the pixels of a ZPixmap image of a TrueColor
// visual.
struct ZPixmapLayout {
    int bitsPerPixel = 32;
    int scanlinePad = 32;  // bits; each row is padded to a multiple of it
    bool mostSignificantByteFirst = false;
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
};

// The image's pixels as 24-bit RGB. Throws Failure for a layout it cannot
// read or for data shorter than the picture.
RgbPicture RgbFromZPixmap(const ZPixmapLayout& layout, std::span<const std::uint8_t> data, int width, int height);

}  // namespace platform
