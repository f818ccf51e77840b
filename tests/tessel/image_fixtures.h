#pragma once
// Small hand-made bitmaps for the Image tests: every pixel a different opaque
// colour, so that a misplaced, lost or doubled pixel shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "support/Pixels.h"
#include "tessel/TSL.h"

namespace imagetest {

// Opaque, and unique to (x, y) for pictures up to 255 × 255.
inline uint32_t pixelColor(int x, int y) {
    return 0xFF000000u | (uint32_t(x + 1) << 16) | (uint32_t(y + 1) << 8) | 0x40u;
}

inline platform::BitmapDataPtr patterned(int w, int h) {
    auto bmp = platform::BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->setPixel32(x, y, pixelColor(x, y));
    return bmp;
}

using testsupport::pixels;

// The picture mirrored left to right, pixel by pixel.
inline platform::BitmapDataPtr mirroredByHand(const platform::BitmapData& src) {
    auto out = platform::BitmapData::create(src.width(), src.height(), true, 0);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out->setPixel32(src.width() - 1 - x, y, src.getPixel32(x, y));
    return out;
}

inline platform::BitmapDataPtr blankTarget(int w = 40, int h = 40) {
    return platform::BitmapData::create(w, h, true, 0);
}

// Each test starts from the engine's start values (fresh scratch objects,
// an empty bitmap cache).
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { tessel::TSL::resetAll(); }
    void TearDown() override { tessel::TSL::resetAll(); }

    // A name no other test uses, for the process-wide mirrored-copy table.
    static std::string uniqueName(const std::string& stem) {
        return "test/" + stem + "/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    }
};

}  // namespace imagetest
