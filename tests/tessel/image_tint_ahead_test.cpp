// Tinted pictures made ahead: the copy an image fading in play would make
// and share is made before any image fades, and an image faded alike then
// shares exactly that copy, with the pixels a fade made in play gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "image_fixtures.h"
#include "tessel/graphics/Image.h"

using tessel::graphics::Image;

namespace {

using imagetest::ImageTest;
using imagetest::pixels;

// Opaque, half-clear and clear pixels: a tint treats each kind its own way.
platform::BitmapDataPtr mixedPicture() {
    auto bmp = imagetest::patterned(5, 4);
    bmp->setPixel32(0, 0, 0x00000000u);
    bmp->setPixel32(1, 0, 0x80FF8040u);
    bmp->setPixel32(2, 3, 0x20102030u);
    return bmp;
}

}  // namespace

TEST_F(ImageTest, ATintMadeAheadIsTheOneAnImageFadedAlikeShares) {
    const struct {
        double alpha;
        int32_t color;
    } cases[] = {{0.1, 0xFFFFFF}, {0.5, 0x336699}, {0, 0xFFFFFF}, {1, 0xFF0000}, {0.75, 0x000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " colour " << std::hex << c.color);
        auto source = mixedPicture();
        ASSERT_EQ(Image::tintedCopy(source, c.alpha, c.color), nullptr);
        Image::prepareTint(source, c.alpha, c.color);
        auto copy = Image::tintedCopy(source, c.alpha, c.color);
        ASSERT_NE(copy, nullptr);

        Image img(source);
        img.setColor(c.color);
        img.setAlpha(c.alpha);
        EXPECT_EQ(img._buffer->version(), copy->version());  // shared, not made again
        // The same pixels as a picture alike faded in play, with nothing made ahead.
        auto twin = mixedPicture();
        Image inPlay(twin);
        inPlay.setColor(c.color);
        inPlay.setAlpha(c.alpha);
        EXPECT_NE(inPlay._buffer->version(), copy->version());
        EXPECT_EQ(pixels(*img._buffer), pixels(*inPlay._buffer));
    }
}

TEST_F(ImageTest, ATintIsMadeAheadOncePerPictureStateAndTint) {
    auto source = mixedPicture();
    Image::prepareTint(source, 0.1);
    auto first = Image::tintedCopy(source, 0.1);
    ASSERT_NE(first, nullptr);
    Image::prepareTint(source, 0.1);
    EXPECT_EQ(Image::tintedCopy(source, 0.1), first);
    // Another alpha or colour is another copy; none for another picture state.
    EXPECT_EQ(Image::tintedCopy(source, 0.2), nullptr);
    EXPECT_EQ(Image::tintedCopy(source, 0.1, 0xFF0000), nullptr);
    source->setPixel32(4, 3, 0xFF000000u);
    EXPECT_EQ(Image::tintedCopy(source, 0.1), nullptr);
    // Alpha is taken as the setter takes it: above 1 is 1, below 0 and NaN are 0.
    Image::prepareTint(source, -3);
    EXPECT_NE(Image::tintedCopy(source, 0), nullptr);
    EXPECT_EQ(Image::tintedCopy(source, std::nan("")), Image::tintedCopy(source, 0));
}

TEST_F(ImageTest, NoTintIsMadeWhereNoneIsNeeded) {
    auto source = mixedPicture();
    const auto before = pixels(*source);
    const uint64_t version = source->version();
    Image::prepareTint(source, 1);
    Image::prepareTint(source, 7);  // clamped to 1
    EXPECT_EQ(Image::tintedCopy(source, 1), nullptr);
    EXPECT_EQ(source->version(), version);
    EXPECT_EQ(pixels(*source), before);
    Image::prepareTint(nullptr, 0.1);
    EXPECT_EQ(Image::tintedCopy(nullptr, 0.1), nullptr);
}
