/*
 * Runs the game's Main in a headless 640x480 app at 60 frames a second and checks how window
 * resizes set the screen scale and view size, that a zero-sized window keeps the last view, how
 * the pointer maps to game pixels, and that the world queued at start becomes current after one
 * step. Each test gets a fresh app from the fixture.
 */
#include <gtest/gtest.h>

#include "game/Main.h"
#include "platform/Lib.h"
#include "support/HeadlessApp.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"

using tessel::TSL;

namespace {

struct MainTest : ::testing::Test {
    testsupport::HeadlessApp<Main> app{640, 480, 640, 480, 60.0, true};

    // Polling after the backend resize delivers the resize to the game before the test reads any
    // size.
    void resizeWindow(int w, int h) {
        app.backend->resizeWindow(w, h);
        platform::Lib::poll();
    }
};

}  // namespace

TEST_F(MainTest, FirstResizeGivesA639By480View) {
    EXPECT_DOUBLE_EQ(TSL::screen->getScaleX(), 1.001);
    EXPECT_DOUBLE_EQ(TSL::screen->getScaleY(), 1.0);
    EXPECT_EQ(TSL::width, 639);
    EXPECT_EQ(TSL::height, 480);
    EXPECT_EQ(TSL::screen->getColor(), 0xFF000000u);
    EXPECT_EQ(app.engine->maxFrameSkip, 1);
    // The cap is read once, after init: two periods.
    EXPECT_NEAR(app.engine->skip(), 2 * 1000.0 / 60, 1e-9);
}

TEST_F(MainTest, ResizeSequenceDependsOnEarlierSizes) {
    struct Step { int w, h; double scaleX, scaleY; int viewW, viewH; };
    const Step steps[] = {
        {1280, 960, 2.001, 2.0, 639, 480},
        {1280, 720, 1.501, 1.5, 852, 480},
        {640, 480, 640.0 / 852 + 0.001, 640.0 / 852, 850, 639},
    };
    // The rows run in order on one app, so each expectation depends on the view the row before
    // left: the third row's scale of 640/852 comes from the 852-wide view of the second.
    for (const Step& s : steps) {
        resizeWindow(s.w, s.h);
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        EXPECT_NEAR(TSL::screen->getScaleX(), s.scaleX, 1e-12);
        EXPECT_NEAR(TSL::screen->getScaleY(), s.scaleY, 1e-12);
        EXPECT_EQ(TSL::width, s.viewW);
        EXPECT_EQ(TSL::height, s.viewH);
        EXPECT_EQ(TSL::buffer->width(), s.viewW);
        EXPECT_EQ(TSL::buffer->height(), s.viewH);
    }
}

TEST_F(MainTest, ZeroSizedWindowKeepsTheLastView) {
    resizeWindow(0, 0);
    EXPECT_EQ(TSL::width, 639);
    EXPECT_EQ(TSL::height, 480);
    resizeWindow(640, 0);
    EXPECT_EQ(TSL::width, 639);
    resizeWindow(1280, 960);
    EXPECT_EQ(TSL::width, 639);
    EXPECT_EQ(TSL::height, 480);
}

// At a scale of 2.001, pointer x 200 gives 200 / 2.001 = 99.95, truncated to 99; y 100 / 2.0 gives
// 50.
TEST_F(MainTest, PointerInGamePixelsAfterResize) {
    resizeWindow(1280, 960);
    TSL::stage->pointerX = 200;
    TSL::stage->pointerY = 100;
    EXPECT_EQ(TSL::screen->getMouseX(), 99);
    EXPECT_EQ(TSL::screen->getMouseY(), 50);
}

// The world waiting in _goto replaces the first one only once a 17 ms tick has run, and its camera
// becomes the current camera.
TEST_F(MainTest, InitialWorldBecomesCurrentAtTheEndOfTheFirstStep) {
    auto first = TSL::getWorld();
    ASSERT_FALSE(TSL::gotoIsNull());
    auto pending = TSL::_goto;
    app.tickAt(17);
    EXPECT_EQ(TSL::getWorld(), pending);
    EXPECT_NE(TSL::getWorld(), first);
    EXPECT_TRUE(TSL::gotoIsNull());
    EXPECT_EQ(TSL::camera, pending->camera);
}
