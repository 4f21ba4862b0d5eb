#include "uploads/JpegEncoder.h"

#include "text/Failure.h"
#include "testlib/DecodedJpeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using testing_support::Decode;

TEST(Jpeg, EncodesABaselineColourPictureAtQuality90) {
    RgbPicture picture{33, 17, {}};
    for (int i = 0; i < 33 * 17 * 3; ++i) picture.pixels.push_back(static_cast<std::uint8_t>(i * 7));
    const auto decoded = Decode(EncodeJpeg(picture, 90));
    EXPECT_EQ(decoded.width, 33);
    EXPECT_EQ(decoded.height, 17);
    EXPECT_EQ(decoded.components, 3);
    EXPECT_FALSE(decoded.progressive);
    EXPECT_EQ(decoded.quant0, 3u);  // 16 scaled to quality 90 in the standard luminance table
    EXPECT_THROW(EncodeJpeg(RgbPicture{0, 0, {}}, 90), Failure);
    EXPECT_THROW(EncodeJpeg(RgbPicture{2, 2, std::vector<std::uint8_t>(5)}, 90), Failure);
}

}  // namespace
