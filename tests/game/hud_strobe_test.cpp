/*
 * Tests for a corner indicator that shows one of eight pictures, chosen by the frequency it last
 * accepted (1 to 4) and the on or off state it was last told, and for the full-screen flash.
 * updateIndicatorFreq and updateIndicatorState each pick the picture again from both values, so
 * the calls can come in any order. A frequency outside 1 to 4 is not taken, but the call still
 * puts the layer and the fixed scroll back. Rendering is checked pixel by pixel against camera
 * moves and against walls and the flash drawn over the same corner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/objects/blocks_fixture.h"
#include "game/StrobeFX.h"
#include "game/objects/TheWall.h"
#include "gui/StrobeHud.h"

namespace blockstest {
namespace {

using gui::StrobeHud;
using ImagePtr = std::shared_ptr<tessel::graphics::Image>;

// The asset name a picture was loaded from, e.g. frequency 3 and on gives
// "gfx/gui/strobe_indicator/3_on.png".
std::string indicatorAsset(int freq, bool on) {
    return "gfx/gui/strobe_indicator/" + std::to_string(freq) + (on ? "_on" : "_off") + ".png";
}

// currentFreq 0 matches no picture, so an on state alone still leaves the graphic null and the
// layer unchanged.
TEST_F(BlockLevel, IndicatorStartsWithoutAPictureInTheCorner) {
    StrobeHud hud;
    EXPECT_EQ(hud.toString(), "gui.StrobeHud");
    EXPECT_EQ(hud.getGraphic(), nullptr);
    EXPECT_DOUBLE_EQ(hud.x, 5);
    EXPECT_DOUBLE_EQ(hud.y, 5);
    EXPECT_EQ(hud.getLayer(), StrobeHud::hudLayer);
    EXPECT_EQ(hud.currentFreq, 0);
    EXPECT_FALSE(hud.strobeState);
    EXPECT_DOUBLE_EQ(hud.scaleValue, 0.15);
    EXPECT_EQ(hud.getType(), "");

    // A state report before any frequency still shows nothing.
    hud.updateIndicatorState(true);
    EXPECT_EQ(hud.getGraphic(), nullptr);
    EXPECT_EQ(hud.getLayer(), StrobeHud::hudLayer);
}

// Every one of the eight frequency and state pairs is set in turn; the arrays are indexed by freq
// − 1, so frequency 1 is element 0.
TEST_F(BlockLevel, IndicatorShowsOnePictureForEachFrequencyAndState) {
    StrobeHud hud;
    const ImagePtr on[] = {hud.on_1, hud.on_2, hud.on_3, hud.on_4};
    const ImagePtr off[] = {hud.off_1, hud.off_2, hud.off_3, hud.off_4};
    for (int freq = 1; freq <= 4; ++freq) {
        for (bool running : {true, false}) {
            SCOPED_TRACE(::testing::Message() << freq << (running ? " on" : " off"));
            hud.updateIndicatorFreq(freq);
            hud.updateIndicatorState(running);
            const ImagePtr& expected = running ? on[freq - 1] : off[freq - 1];
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(hud.getGraphic(), expected);
            EXPECT_EQ(expected->_class, indicatorAsset(freq, running));
            EXPECT_DOUBLE_EQ(expected->scale, 0.15);
            EXPECT_DOUBLE_EQ(expected->scrollX, 0);
            EXPECT_DOUBLE_EQ(expected->scrollY, 0);
            EXPECT_EQ(hud.currentFreq, freq);
        }
    }
}

// Changing only the frequency keeps the last state, and changing only the state keeps the last
// frequency: going from 3 to 1 while on shows on_1.
TEST_F(BlockLevel, IndicatorFollowsTheReportsInOrder) {
    StrobeHud hud;
    // What a new player reports.
    hud.updateIndicatorFreq(1);
    hud.updateIndicatorState(false);
    EXPECT_EQ(hud.getGraphic(), hud.off_1);

    hud.updateIndicatorFreq(3);
    hud.updateIndicatorState(true);
    EXPECT_EQ(hud.getGraphic(), hud.on_3);
    hud.updateIndicatorFreq(1);
    EXPECT_EQ(hud.getGraphic(), hud.on_1);
    hud.updateIndicatorState(false);
    EXPECT_EQ(hud.getGraphic(), hud.off_1);
}

// The layer and scroll are spoiled first, so each rejected value must show they were restored,
// while currentFreq and the picture stay at 2.
TEST_F(BlockLevel, IndicatorIgnoresUnknownFrequenciesButFixesItselfAgain) {
    StrobeHud hud;
    hud.updateIndicatorFreq(2);
    hud.updateIndicatorState(true);
    hud.setLayer(3);
    hud.on_2->scrollX = 1;
    hud.on_2->scrollY = 1;
    for (int freq : {7, 0, -1, 5}) {
        SCOPED_TRACE(freq);
        hud.updateIndicatorFreq(freq);
        EXPECT_EQ(hud.currentFreq, 2);
        EXPECT_EQ(hud.getGraphic(), hud.on_2);
        EXPECT_EQ(hud.getLayer(), StrobeHud::hudLayer);
        EXPECT_DOUBLE_EQ(hud.on_2->scrollX, 0);
        EXPECT_DOUBLE_EQ(hud.on_2->scrollY, 0);
    }
}

TEST_F(BlockLevel, IndicatorStaysPutWhileTheCameraScrolls) {
    auto hud = place(std::make_shared<StrobeHud>());
    hud->updateIndicatorFreq(4);
    hud->updateIndicatorState(true);

    // A fresh transparent buffer for each draw, so the two results hold nothing but what the
    // indicator drew at that camera.
    auto drawAt = [&](double camX, double camY) {
        TSL::buffer = TSL::createBitmap(120, 60, true, 0);
        TSL::camera->x = camX;
        TSL::camera->y = camY;
        hud->render();
        return TSL::buffer;
    };
    auto still = drawAt(0, 0);
    auto scrolled = drawAt(300, 200);
    bool drawn = false;
    for (int py = 0; py < 60; ++py) {
        for (int px = 0; px < 120; ++px) {
            uint32_t a = still->getPixel32(px, py);
            ASSERT_EQ(a, scrolled->getPixel32(px, py)) << px << "," << py;
            if (a >> 24) {
                drawn = true;
                // The picture is drawn from (5, 5), at 15 % of its 400 × 200.
                EXPECT_GE(px, 5);
                EXPECT_GE(py, 5);
                // The extra pixel allows for the last column and row that the 60 × 30 scaled
                // picture only partly covers.
                EXPECT_LT(px, 5 + 60 + 1);
                EXPECT_LT(py, 5 + 30 + 1);
            }
        }
    }
    EXPECT_TRUE(drawn);
}

// The corner is rendered alone, then again with three walls and a visible flash placed over it,
// and every opaque indicator pixel must come out unchanged.
TEST_F(BlockLevel, IndicatorIsDrawnInFrontOfEverythingALevelPlaces) {
    // Alone first: the pixels the indicator draws.
    auto hud = place(std::make_shared<StrobeHud>());
    hud->updateIndicatorFreq(2);
    hud->updateIndicatorState(true);
    TSL::camera->x = 0;
    TSL::camera->y = 0;
    TSL::buffer = TSL::createBitmap(120, 60, true, 0);
    world->render();
    auto alone = TSL::buffer;

    // Then under a wall on a layer far in front of the usual ones, a wall on
    // the walls' own layer and the flash, all over the corner.
    for (int layer : {8, -1000000, 0}) place(std::make_shared<TheWall>(0, 0, layer));
    auto flash = place(std::make_shared<StrobeFX>());
    flash->setLayer(0);
    flash->visible = true;
    TSL::buffer = TSL::createBitmap(120, 60, true, 0);
    world->render();

    int shown = 0;
    for (int py = 0; py < 60; ++py) {
        for (int px = 0; px < 120; ++px) {
            uint32_t a = alone->getPixel32(px, py);
            // Only fully opaque pixels are compared, since a partly transparent one would blend
            // with the walls or flash under it.
            if ((a >> 24) != 0xFF) continue;
            ++shown;
            ASSERT_EQ(TSL::buffer->getPixel32(px, py), a) << px << "," << py;
        }
    }
    // More than 100 matching pixels, so the test cannot pass with a picture that drew almost
    // nothing.
    EXPECT_GT(shown, 100);
}

TEST_F(BlockLevel, IndicatorWithoutItsPicturesKeepsWhatItShows) {
    // The picture source returns null for any name containing "3_on", so that one picture is
    // missing while the other seven load.
    TSL::bitmapSource = [](const std::string& id) -> platform::BitmapDataPtr {
        return id.find("3_on") == std::string::npos ? Assets::getBitmapData(id) : nullptr;
    };
    StrobeHud hud;
    EXPECT_EQ(hud.on_3, nullptr);
    hud.updateIndicatorFreq(3);
    hud.updateIndicatorState(false);
    EXPECT_EQ(hud.getGraphic(), hud.off_3);
    // With on_3 null the graphic stays off_3, yet strobeState still records the on report.
    hud.updateIndicatorState(true);
    EXPECT_EQ(hud.getGraphic(), hud.off_3);
    EXPECT_TRUE(hud.strobeState);
}

// The flash starts hidden, with scroll 0 on both axes so that it does not move with the camera.
TEST_F(BlockLevel, FlashIsMadeHiddenAndFixedToTheScreen) {
    StrobeFX fx;
    EXPECT_EQ(fx.toString(), "StrobeFX");
    ASSERT_NE(fx.img, nullptr);
    EXPECT_EQ(fx.getGraphic(), fx.img);
    EXPECT_EQ(fx.img->_class, "gfx/strobe.png");
    EXPECT_FALSE(fx.visible);
    EXPECT_DOUBLE_EQ(fx.img->scrollX, 0);
    EXPECT_DOUBLE_EQ(fx.img->scrollY, 0);
}

}  // namespace
}  // namespace blockstest
