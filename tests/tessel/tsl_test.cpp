/*
 * Checks the process-wide TSL state: the queued world switch, the shared camera point, and how
 * resize derives the logical size from the screen's scales. It also covers the bitmap cache in
 * front of bitmapSource, the volume and pan limits, forwarding to the console, the start values
 * and the time flag. TSLTest resets all of TSL before and after each case, so values set in one
 * case do not reach the others. The clock case builds a headless engine, because it needs the
 * backend's clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "support/HeadlessApp.h"
#include "tessel/Engine.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"

using tessel::TSL;
using tessel::World;

namespace {

// Every case starts from the program-start values.
struct TSLTest : ::testing::Test {
    void SetUp() override { TSL::resetAll(); }
    void TearDown() override {
        // bitmapSource is cleared before the reset, so the counting source below is not left
        // installed.
        TSL::bitmapSource = nullptr;
        TSL::resetAll();
    }
};

}  // namespace

TEST_F(TSLTest, WorldSetterQueuesAndReturnsTheCurrentWorld) {
    auto current = TSL::getWorld();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(TSL::gotoIsNull());

    // The current world: no switch, and the result is that world.
    EXPECT_EQ(TSL::setWorld(current), current);
    EXPECT_TRUE(TSL::gotoIsNull());

    auto a = std::make_shared<World>(), b = std::make_shared<World>();
    // setWorld only queues a different world in _goto and returns the world that is still current.
    // getWorld does not change until swapWorld.
    EXPECT_EQ(TSL::setWorld(a), current);
    EXPECT_FALSE(TSL::gotoIsNull());
    EXPECT_EQ(TSL::getWorld(), current);
    // A pending switch survives assigning the current world again.
    EXPECT_EQ(TSL::setWorld(current), current);
    EXPECT_EQ(TSL::_goto, a);
    // A later assignment replaces it; null cancels it.
    TSL::setWorld(b);
    EXPECT_EQ(TSL::_goto, b);
    TSL::setWorld(nullptr);
    EXPECT_TRUE(TSL::gotoIsNull());

    // swapWorld only moves the pending world in.
    TSL::setWorld(a);
    TSL::swapWorld();
    EXPECT_EQ(TSL::getWorld(), a);
    EXPECT_TRUE(TSL::gotoIsNull());
}

TEST_F(TSLTest, CameraHelpersWriteTheCameraPoint) {
    // The helpers write into the existing Point and do not replace TSL::camera, so anyone holding
    // the pointer sees the change. With no arguments, setCamera means (0, 0).
    auto camera = TSL::camera;
    TSL::setCamera(12.5, -3);
    EXPECT_EQ(*camera, platform::Point(12.5, -3));
    TSL::setCamera();
    EXPECT_EQ(*camera, platform::Point(0, 0));
    TSL::setCamera(4, 5);
    TSL::resetCamera();
    EXPECT_EQ(*camera, platform::Point(0, 0));
    EXPECT_EQ(TSL::camera, camera);
}

TEST_F(TSLTest, ResizeDerivesTheLogicalSizeFromTheScales) {
    TSL::screen = std::make_shared<tessel::Screen>();
    TSL::bounds = std::make_shared<platform::Rectangle>(0, 0, 640, 480);
    TSL::screen->setScaleX(2.001);
    TSL::screen->setScaleY(2);
    // The window size is divided by the scales and truncated: 1280 / 2.001 = 639.68 gives 639, and
    // 960 / 2 = 480. The half sizes keep the fraction.
    TSL::resize(1280, 960);
    EXPECT_EQ(TSL::windowWidth, 1280);
    EXPECT_EQ(TSL::windowHeight, 960);
    EXPECT_EQ(TSL::width, 639);
    EXPECT_EQ(TSL::height, 480);
    EXPECT_DOUBLE_EQ(TSL::halfWidth, 319.5);
    EXPECT_DOUBLE_EQ(TSL::halfHeight, 240);
    EXPECT_EQ(*TSL::bounds, platform::Rectangle(0, 0, 639, 480));
    // The screen's buffers follow the new logical size.
    EXPECT_EQ(TSL::screen->width, 639);
    ASSERT_NE(TSL::buffer, nullptr);
    EXPECT_EQ(TSL::buffer->width(), 639);
    EXPECT_EQ(TSL::buffer->height(), 480);

    // The uniform scale divides as well.
    TSL::screen->setScale(2);
    // The uniform scale multiplies the axis scales: 1280 / (2.001 * 2) = 319.84 gives 319, and 960
    // / (2 * 2) = 240.
    TSL::resize(1280, 960);
    EXPECT_EQ(TSL::width, 319);
    EXPECT_EQ(TSL::height, 240);
}

namespace {
// asked counts the calls to the source, and only one id yields a bitmap.
int asked = 0;
platform::BitmapDataPtr known;
platform::BitmapDataPtr countingSource(const std::string& id) {
    ++asked;
    return id == "gfx/known.png" ? known : nullptr;
}
}  // namespace

TEST_F(TSLTest, GetBitmapCachesFoundBitmapsOnly) {
    asked = 0;
    known = platform::BitmapData::create(2, 2);
    TSL::bitmapSource = countingSource;
    auto first = TSL::getBitmap("gfx/known.png");
    EXPECT_EQ(first, known);
    EXPECT_EQ(TSL::getBitmap("gfx/known.png"), first);
    // The second request for the found bitmap is answered from the cache, so the source was asked
    // only once.
    EXPECT_EQ(asked, 1);
    // A missing asset is not cached: the manifest is asked every time.
    EXPECT_EQ(TSL::getBitmap("gfx/missing.png"), nullptr);
    EXPECT_EQ(TSL::getBitmap("gfx/missing.png"), nullptr);
    EXPECT_EQ(asked, 3);
    // Releases the bitmap held by this file's global.
    known.reset();
}

TEST_F(TSLTest, CreateBitmapMakesTheRequestedSurface) {
    // With transparency on, the fill keeps its alpha byte 0x80.
    auto b = TSL::createBitmap(3, 2, true, 0x80FF0000u);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width(), 3);
    EXPECT_EQ(b->height(), 2);
    EXPECT_EQ(b->getPixel32(2, 1), 0x80FF0000u);
}

TEST_F(TSLTest, VolumeHasOnlyALowerBoundAndPanIsClamped) {
    EXPECT_DOUBLE_EQ(TSL::getVolume(), 1);
    EXPECT_DOUBLE_EQ(TSL::getPan(), 0);
    struct Case {
        double in, volume, pan;
    };
    // Volume is only kept at or above 0, so 5 stays 5, while pan is clamped to [-1, 1]. Each
    // setter returns the value it stored.
    for (Case c : {Case{-3, 0, -1}, Case{5, 5, 1}, Case{0.25, 0.25, 0.25}, Case{2, 2, 1}, Case{-0.5, 0, -0.5}}) {
        EXPECT_DOUBLE_EQ(TSL::setVolume(c.in), c.volume) << c.in;
        EXPECT_DOUBLE_EQ(TSL::getVolume(), c.volume) << c.in;
        EXPECT_DOUBLE_EQ(TSL::setPan(c.in), c.pan) << c.in;
        EXPECT_DOUBLE_EQ(TSL::getPan(), c.pan) << c.in;
    }
}

TEST_F(TSLTest, LogAndWatchAreDroppedUntilTheConsoleExists) {
    // Before getConsole has made a console, logItems and watch drop their input. The console made
    // afterwards starts with an empty log.
    TSL::logItems("lost");
    TSL::watch({tessel::Value(std::string("lost"))});
    EXPECT_EQ(TSL::_console, nullptr);  // forwarding never makes the console

    auto console = TSL::getConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(TSL::getConsole(), console);  // made once
    EXPECT_TRUE(console->LOG.empty());
    const auto watched = console->WATCH_LIST;
    // logItems joins its arguments with a space into one entry. watch puts the newest name at the
    // front of the watch list.
    TSL::logItems("kept", 3);
    TSL::watch({tessel::Value(std::string("speed"))});
    EXPECT_EQ(console->LOG, (std::vector<std::string>{"kept 3"}));
    ASSERT_EQ(console->WATCH_LIST.size(), watched.size() + 1);
    EXPECT_EQ(console->WATCH_LIST.front(), "speed");
}

TEST_F(TSLTest, StartValues) {
    EXPECT_EQ(TSL::VERSION, "1.6.7");
    EXPECT_EQ(TSL::BASELAYER, 10);
    EXPECT_EQ(TSL::defaultFont, "font/04B_03__.ttf");
    // DEG and RAD multiply to 1, and DEG is negative.
    EXPECT_DOUBLE_EQ(TSL::DEG * TSL::RAD, 1);
    EXPECT_LT(TSL::DEG, 0);
    EXPECT_DOUBLE_EQ(TSL::rate, 1);
    EXPECT_FALSE(TSL::fixed);
    EXPECT_FALSE(TSL::focused);
    EXPECT_EQ(TSL::randomSeed, 0);
    EXPECT_EQ(TSL::entity, nullptr);
    EXPECT_EQ(TSL::engine, nullptr);
    // The camera is a point of its own until the first world switch.
    ASSERT_NE(TSL::camera, nullptr);
    EXPECT_NE(TSL::camera, TSL::getWorld()->camera);
    ASSERT_NE(TSL::tweener, nullptr);
    EXPECT_TRUE(TSL::tweener->active);
    EXPECT_FALSE(TSL::tweener->autoClear);
    // point, point2 and zero all start at (0, 0), and point and point2 are different objects.
    for (const auto& p : {TSL::point, TSL::point2, TSL::zero}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, platform::Point(0, 0));
    }
    EXPECT_NE(TSL::point, TSL::point2);
    ASSERT_NE(TSL::sprite, nullptr);
}

TEST(TSLClock, TimeFlagReturnsSecondsSinceTheLastFlag) {
    testsupport::HeadlessApp<tessel::Engine> app{640, 480, 640, 480, 60.0, true};
    // setTime stores 1.5 seconds as the last flag and returns it. The backend clock counts
    // milliseconds, so 4000 gives 4 - 1.5 = 2.5 and moves the flag to 4.
    EXPECT_DOUBLE_EQ(TSL::setTime(1.5), 1.5);
    app.backend->setTime(4000);
    EXPECT_DOUBLE_EQ(TSL::timeFlag(), 2.5);
    EXPECT_DOUBLE_EQ(TSL::_time, 4);
    app.backend->setTime(4250);
    // 4250 ms gives 4.25 - 4 = 0.25.
    EXPECT_DOUBLE_EQ(TSL::timeFlag(), 0.25);
}
