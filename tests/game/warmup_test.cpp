// The hub's warm-up: nothing before the hub's first frame, then the pictures
// levels draw are decoded ahead into the engine's cache, unchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/Warmup.h"
#include "tessel/TSL.h"
#include "support/Pixels.h"

using tessel::TSL;

namespace {

using testsupport::pixels;

struct WarmupTest : ::testing::Test {
    void SetUp() override {
        TSL::resetAll();
        Warmup::reset();
        TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
    }
    void TearDown() override {
        Warmup::reset();
        TSL::resetAll();
    }
};

}  // namespace

TEST_F(WarmupTest, WaitsForTheFirstFrameThenDecodesTheLevelPicturesOnce) {
    EXPECT_TRUE(Warmup::step());
    EXPECT_TRUE(Warmup::step());
    EXPECT_EQ(Warmup::slices(), 0);
    EXPECT_TRUE(TSL::_bitmap.empty());

    int calls = 0;
    while (Warmup::step() && calls < 100000) ++calls;
    ASSERT_TRUE(Warmup::done());
    const int slices = Warmup::slices();
    EXPECT_GT(slices, 0);
    EXPECT_FALSE(Warmup::step());
    EXPECT_EQ(Warmup::slices(), slices);

    for (const char* id : {"gfx/gui/strobe_indicator/1_off.png", "gfx/strobe.png", "gfx/wall.png",
                           "gfx/gui/instructions/1_1.png"}) {
        ASSERT_TRUE(TSL::_bitmap.count(id)) << id;
        auto fresh = Assets::getBitmapData(id, false);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(pixels(*TSL::_bitmap[id]), pixels(*fresh)) << id;
    }
    EXPECT_FALSE(TSL::_bitmap.count("gfx/debug/console_logo.png"));
    EXPECT_FALSE(TSL::_bitmap.count("gfx/preloader/tessel.png"));
}
