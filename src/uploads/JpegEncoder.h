#pragma once

#include "platform/Screen.h"

#include <string>

// The screen's pictures are what this encoder is given.
using platform::RgbPicture;

// A baseline colour JPEG of the picture at the given quality, the encoder's
// defaults otherwise. Throws Failure for an empty or malformed picture.
std::string EncodeJpeg(const RgbPicture& picture, int quality);
