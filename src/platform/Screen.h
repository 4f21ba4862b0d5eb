#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A picture as 24-bit RGB: three bytes per pixel, rows top to bottom, no
// padding.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The user said no in the desktop's own question about the capture, or
// closed it: like a no to ours, nothing is sent and nothing is to be told.
struct CaptureRefused {};

class IScreen {
public:
    virtual ~IScreen() = default;
    // The whole primary display from (0, 0), at the size the system reports
    // for the screen, in device pixels and unscaled. Throws Failure with a
    // text for the user when the screen cannot be captured, also where the
    // system would hand back a picture that shows nothing of it. Throws
    // CaptureRefused when the user refused it.
    virtual RgbPicture CaptureScreen() = 0;
};

}  // namespace platform
