/*
 * Checks tessel::Screen against a headless engine: how colours are stored, how scales, position,
 * origin and angle build the display matrix, when that matrix is rebuilt, pointer conversion, the
 * two alternating frame buffers, resizing, filters and captures. Most cases work on the engine's
 * own TSL::screen through the fixture. The screen's sprite carries the same matrix that the
 * screen's setters change. CountingScreen overrides update() to count rebuilds, so that case uses
 * a Screen of its own. The buffer cases depend on call order: swap picks the other buffer and
 * points TSL::buffer at it, refresh fills that buffer, and redraw shows it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/Lib.h"
#include "support/HeadlessApp.h"
#include "tessel/Engine.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

using tessel::Screen;
using tessel::TSL;

namespace {

struct ScreenTest : ::testing::Test {
    testsupport::HeadlessApp<tessel::Engine> app{640, 480, 640, 480, 60.0, true};
    Screen& screen() { return *TSL::screen; }
};

}  // namespace

// A fresh Screen reports 0x202020 with no alpha byte. setColor forces the top byte to FF and keeps
// the low 24 bits, so 0x7F00FF00 is stored as 0xFF00FF00.
TEST_F(ScreenTest, ColourAlwaysBecomesOpaque) {
    Screen fresh;
    EXPECT_EQ(fresh.getColor(), 0x202020u);
    struct Case { uint32_t in, stored; };
    for (Case c : {Case{0, 0xFF000000u}, Case{0x123456, 0xFF123456u}, Case{0x7F00FF00, 0xFF00FF00u}}) {
        screen().setColor(c.in);
        EXPECT_EQ(screen().getColor(), c.stored) << std::hex << c.in;
    }
}

TEST_F(ScreenTest, TransformFollowsScalesOriginAndAngle) {
    // Scale X is kept slightly off 2, so an exchange of a and d would show: a holds scaleX and d
    // holds scaleY.
    screen().setScaleX(2.001);
    screen().setScaleY(2);
    const auto& m = screen().matrix();
    EXPECT_DOUBLE_EQ(m.a, 2.001);
    EXPECT_DOUBLE_EQ(m.d, 2.0);
    EXPECT_EQ(m.tx, 0);
    // With no angle the origin does not move the picture.
    screen().setOriginX(100);
    screen().setOriginY(50);
    EXPECT_NEAR(screen().matrix().tx, 0, 1e-9);
    EXPECT_NEAR(screen().matrix().ty, 0, 1e-9);
    EXPECT_EQ(screen().sprite()->matrix(), screen().matrix());
    // At 90 degrees the scaled origin (200.1, 100) stays put, so the origin pixel (100, 50) maps
    // to itself times the scales.
    screen().setAngle(90);
    EXPECT_NEAR(screen().getAngle(), 90, 1e-9);
    // A quarter turn about the origin pixel keeps that pixel in place.
    platform::Point p = screen().matrix().transformPoint(platform::Point(100, 50));
    EXPECT_NEAR(p.x, 100 * 2.001, 1e-6);
    EXPECT_NEAR(p.y, 50 * 2.0, 1e-6);
}

TEST_F(ScreenTest, OriginNeverMovesAnUnturnedPicture) {
    screen().setScaleX(2.001);
    screen().setScaleY(0.5);
    screen().setScale(3);
    screen().setX(7);
    screen().setY(-4);
    struct Case {
        int ox, oy;
    };
    // The extreme origins make each origin term near 1e10, because 2147483647 is multiplied by a
    // combined scale of about 6. This is why the tolerance is 1e-4 and not exact.
    for (Case c : {Case{100, 50}, Case{-25, 13}, Case{2147483647, -2147483647 - 1}, Case{-2147483647 - 1, 0}}) {
        screen().setOriginX(c.ox);
        screen().setOriginY(c.oy);
        // The two origin terms cancel up to the rounding of products near 1e10.
        EXPECT_NEAR(screen().matrix().tx, 7, 1e-4) << c.ox;
        EXPECT_NEAR(screen().matrix().ty, -4, 1e-4) << c.oy;
    }
}

namespace {
struct CountingScreen : Screen {
    int rebuilds = 0;
    // Counts every call the setters make to update(), then rebuilds as usual.
    void update() override {
        ++rebuilds;
        Screen::update();
    }
};
}  // namespace

TEST_F(ScreenTest, TransformIsRebuiltOnlyWhenAValueChanges) {
    CountingScreen s;
    using Setter = void (*)(Screen&, double);
    const Setter setters[] = {
        [](Screen& t, double v) { t.setX(static_cast<int>(v)); },
        [](Screen& t, double v) { t.setY(static_cast<int>(v)); },
        [](Screen& t, double v) { t.setOriginX(static_cast<int>(v)); },
        [](Screen& t, double v) { t.setOriginY(static_cast<int>(v)); },
        [](Screen& t, double v) { t.setScaleX(v + 1); },
        [](Screen& t, double v) { t.setScaleY(v + 1); },
        [](Screen& t, double v) { t.setScale(v + 1); },
        [](Screen& t, double v) { t.setAngle(v); },
    };
    int i = 0;
    // Each setter adds exactly one rebuild, so i is the count reached before setter i. The uniform
    // scale keeps a value of its own: setScale(1) still counts as unchanged after scaleX and
    // scaleY became 4.
    for (Setter set : setters) {
        set(s, 0);  // every value still holds its start value
        EXPECT_EQ(s.rebuilds, i) << "setter " << i;
        set(s, 3);
        EXPECT_EQ(s.rebuilds, i + 1) << "setter " << i;
        set(s, 3);
        EXPECT_EQ(s.rebuilds, i + 1) << "setter " << i;
        ++i;
    }
}

TEST_F(ScreenTest, PointerConvertsThroughScalesIgnoringOriginAndAngle) {
    screen().setScale(1);
    screen().setScaleX(2.001);
    screen().setScaleY(2);
    TSL::stage->pointerX = 200;
    TSL::stage->pointerY = 100;
    // 200 / 2.001 = 99.95 is rounded down to 99, and 100 / 2 = 50.
    EXPECT_EQ(screen().getMouseX(), 99);
    EXPECT_EQ(screen().getMouseY(), 50);
    screen().setOriginX(30);
    screen().setAngle(45);
    EXPECT_EQ(screen().getMouseX(), 99);
    EXPECT_EQ(screen().getMouseY(), 50);
    screen().setX(10);
    // x is taken away before dividing, so (200 - 10) / 2.001 = 94.95 gives 94.
    EXPECT_EQ(screen().getMouseX(), 94);
}

TEST_F(ScreenTest, SwapRefreshRedrawAlternateBuffers) {
    ASSERT_NE(screen().bitmap(0), nullptr);
    EXPECT_EQ(screen().current(), 0);
    EXPECT_EQ(TSL::buffer, screen().bitmap(0)->bitmapData);
    screen().setColor(0x00FF00);
    // swap moves to buffer 1 and TSL::buffer follows it. refresh then fills the whole current
    // buffer with the colour at full alpha.
    screen().swap();
    EXPECT_EQ(screen().current(), 1);
    EXPECT_EQ(TSL::buffer, screen().bitmap(1)->bitmapData);
    screen().refresh();
    EXPECT_EQ(TSL::buffer->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(TSL::buffer->getPixel32(TSL::width - 1, TSL::height - 1), 0xFF00FF00u);
    // redraw shows the current buffer and hides the other one.
    screen().redraw();
    EXPECT_TRUE(screen().bitmap(1)->visible);
    EXPECT_FALSE(screen().bitmap(0)->visible);
}

TEST_F(ScreenTest, ResizeMakesFreshBuffersAndResetsSmoothing) {
    screen().setSmoothing(true);
    screen().swap();
    auto oldBuffer = screen().bitmap(0)->bitmapData;
    TSL::width = 320;
    TSL::height = 200;
    // The old buffers are disposed and new ones are made at TSL::width by TSL::height. The index
    // returns to 0, smoothing is switched off, and the sprite holds just the two bitmaps.
    screen().resize();
    EXPECT_TRUE(oldBuffer->disposed());
    EXPECT_EQ(screen().current(), 0);
    EXPECT_EQ(screen().bitmap(0)->bitmapData->width(), 320);
    EXPECT_EQ(screen().bitmap(0)->bitmapData->height(), 200);
    EXPECT_TRUE(screen().bitmap(0)->visible);
    EXPECT_FALSE(screen().bitmap(1)->visible);
    EXPECT_FALSE(screen().getSmoothing());
    EXPECT_EQ(TSL::buffer, screen().bitmap(0)->bitmapData);
    EXPECT_EQ(screen().sprite()->numChildren(), 2);
}

// With TSL reset and no resize, a Screen has no buffers. Frame calls change nothing, smoothing
// stays off and TSL::buffer stays null.
TEST(ScreenBeforeResize, FrameOperationsDoNothingWithoutBuffers) {
    tessel::TSL::resetAll();
    Screen s;
    s.swap();
    s.refresh();
    s.redraw();
    s.setSmoothing(true);
    EXPECT_FALSE(s.getSmoothing());
    EXPECT_EQ(s.current(), 0);
    EXPECT_EQ(TSL::buffer, nullptr);
}

TEST_F(ScreenTest, AddFilterReplacesTheList) {
    screen().addFilter({"a", "b"});
    screen().addFilter({"c"});
    // Each call sets the whole list; it does not append.
    EXPECT_EQ(screen().filters(), std::vector<std::string>{"c"});
}

TEST_F(ScreenTest, CaptureCopiesTheLastPictureAndIsNotChangedByLaterFrames) {
    screen().setColor(0xFF0000);
    screen().swap();
    screen().refresh();
    screen().redraw();
    // A capture taken after redraw holds the red frame.
    auto shot = screen().capture();
    ASSERT_NE(shot, nullptr);
    screen().setColor(0x0000FF);
    screen().swap();
    screen().refresh();
    // Two swaps with refresh paint both buffers blue. The shot can stay red only if capture copied
    // the pixels.
    screen().swap();
    screen().refresh();
    auto target = platform::BitmapData::create(4, 4, false, 0);
    shot->render(target, platform::Point(0, 0), platform::Point(0, 0));
    EXPECT_EQ(target->getPixel32(1, 1), 0xFFFF0000u);
}
