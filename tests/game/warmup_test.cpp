// The hub's warm-up: nothing before the hub's first frame, then the pictures
// levels draw are decoded ahead into the engine's cache, unchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "game/Warmup.h"
#include "game/objects/Projectile.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"
#include "support/Pixels.h"

using tessel::TSL;
using tessel::graphics::Image;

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

// What fades between pulses (a mode-1 player, monster or shot) finds its
// faded picture made by the warm-up, unchanged by it.
TEST_F(WarmupTest, MakesTheFadedPicturesOfWhatFades) {
    // Decoded afresh: faded copies are kept by picture state, and earlier
    // tests may have faded the cached pictures.
    TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id, false); };
    const char* faders[] = {ThePlayer::spriteFor(1), TheMonster::spriteFor(1), Projectile::spriteFor(1)};
    for (const char* id : faders) ASSERT_EQ(Image::tintedCopy(TSL::getBitmap(id), TheWorld::fadedAlpha), nullptr);
    int calls = 0;
    while (Warmup::step() && calls < 100000) ++calls;
    ASSERT_TRUE(Warmup::done());
    for (const char* id : faders) {
        auto source = TSL::getBitmap(id);
        auto copy = Image::tintedCopy(source, TheWorld::fadedAlpha);
        ASSERT_NE(copy, nullptr) << id;
        // What a fade in play would make.
        Image inPlay(Assets::getBitmapData(id, false));
        inPlay.setAlpha(TheWorld::fadedAlpha);
        EXPECT_EQ(pixels(*copy), pixels(*inPlay._buffer)) << id;
        EXPECT_EQ(pixels(*source), pixels(*Assets::getBitmapData(id, false))) << id;
    }
}

// A process may end in the middle of the warm-up (a player quitting in the
// first frames, a test leaving the hub early): the heap it touched for the
// first level must still be freed at exit, or the sanitizer build's leak
// check fails the process, as it would have here.
TEST_F(WarmupTest, AProcessEndedMidWarmupLeavesNoHeapBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int calls = 0;
            while (Warmup::heapHeld() == 0 && Warmup::step(0) && calls < 100000) ++calls;
            if (Warmup::heapHeld() == 0 || Warmup::done()) std::exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
