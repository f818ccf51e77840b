// The level-select hub, its buttons, the quit chord, and level portals.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/objects/LevelPortal.h"
#include "game/LevelSelectButton.h"
#include "game/Main.h"
#include "game/TheWorld.h"
#include "game/objects/TutorialGraphic.h"
#include "loader_fixtures.h"
#include "lvls/VDKLvlSelect.h"
#include "platform/Lib.h"
#include "tessel/Engine.h"
#include "support/HeadlessApp.h"
#include "tessel/Error.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

using platform::RawEvent;
using tessel::TSL;
using Kind = RawEvent::Kind;

namespace {

// The game in a 1280 × 960 window: the view stays 639 × 480 game pixels,
// scaled by 2.001 across and 2 down.
struct HubTest : ::testing::Test {
    // SetUp builds both and TearDown drops them in reverse; the level root points "levels/" at the
    // folder levelFolder() names.
    std::unique_ptr<loadertest::FixtureLevelRoot> levels;
    std::unique_ptr<testsupport::HeadlessApp<Main>> app;
    int64_t clock = 0;

    // Where "levels/" points, under tests/data/levels.
    virtual const char* levelFolder() const { return "table"; }

    // Statics and held keys are cleared before anything is built, so nothing left by an earlier
    // test carries into this one.
    void SetUp() override {
        TheWorld::resetStatics();
        tessel::utils::Input::resetAll();
        levels = std::make_unique<loadertest::FixtureLevelRoot>(levelFolder());
        app = std::make_unique<testsupport::HeadlessApp<Main>>(1280, 960, 640, 480, 60.0, true);
        step();  // the hub becomes current
    }
    void TearDown() override {
        app.reset();
        levels.reset();
        tessel::utils::Input::resetAll();
        TheWorld::resetStatics();
    }

    // 17 ms is just over one frame at 60 per second; the tests rely on each call running one step,
    // which is when a world queued with setWorld becomes current.
    void step() {
        clock += 17;
        app->tickAt(clock);
    }
    // The poll handles the event at once, so a closed window shows without a step; what an event
    // does to the level waits for the next step().
    void send(Kind kind, double wx = 0, double wy = 0, int key = 0) {
        RawEvent e;
        e.kind = kind;
        e.x = wx;
        e.y = wy;
        e.keyCode = key;
        app->backend->pushEvent(e);
        platform::Lib::poll();
    }
    // A window pixel that the screen maps to game pixel (gx, gy).
    static double windowX(int gx) { return std::ceil(gx * 2.001); }
    // Down, the scale is exactly 2. Across, windowX rounds gx × 2.001 up: 70 gives 141, which the
    // test checks the screen reads back as 70.
    static double windowY(int gy) { return gy * 2.0; }
    void moveTo(int gx, int gy) { send(Kind::MouseMove, windowX(gx), windowY(gy)); }
    void press(int gx, int gy) { send(Kind::MouseDown, windowX(gx), windowY(gy)); }
    void release(int gx, int gy) { send(Kind::MouseUp, windowX(gx), windowY(gy)); }

    // The grid text of the current level names the file it was read from;
    // "hub" while the hub is current.
    std::string current() {
        auto w = TSL::getWorld();
        if (auto level = std::dynamic_pointer_cast<TheWorld>(w)) return loadertest::gridText(*level);
        return w->className() == "lvls.VDKLvlSelect" ? "hub" : w->className();
    }
    // setWorld only takes effect on the step; the assertion stops the test if the return to the
    // hub failed.
    void backToHub() {
        TSL::setWorld(TheWorld::hubWorld);
        step();
        ASSERT_EQ(current(), "hub");
    }
};

}  // namespace

// The background comes first, then eleven buttons 64 pixels apart, eight along y 128 and three
// along y 192; 15 and 17 have no button.
TEST_F(HubTest, GameStartsInTheHubWithElevenButtons) {
    ASSERT_EQ(current(), "hub");
    auto all = loadertest::linkedInAddOrder(*TSL::getWorld());
    ASSERT_EQ(all.size(), 12u);
    // The background first, at its own size, behind the buttons.
    auto background = std::dynamic_pointer_cast<TutorialGraphic>(all[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->x, 0);
    EXPECT_EQ(background->y, 0);
    EXPECT_EQ(background->getLayer(), 11);
    ASSERT_NE(background->img, nullptr);
    EXPECT_EQ(background->img->scaleX, 1.0);
    struct Place {
        double x, y;
        int level;
    };
    const std::vector<Place> expected = {
        {0, 128, 12},  {64, 128, 13}, {128, 128, 14}, {192, 128, 16}, {256, 128, 18}, {320, 128, 19},
        {384, 128, 20}, {448, 128, 21}, {0, 192, 22},  {64, 192, 23},  {128, 192, 24},
    };
    std::vector<Place> got;
    for (const auto& e : all) {
        if (auto b = std::dynamic_pointer_cast<LevelSelectButton>(e)) {
            EXPECT_EQ(b->width, 64);
            EXPECT_EQ(b->height, 64);
            EXPECT_EQ(b->getLayer(), TSL::BASELAYER);
            EXPECT_EQ(b->getType(), "");
            EXPECT_NE(b->getGraphic(), nullptr);
            got.push_back({b->x, b->y, b->levelNo});
        }
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].x, expected[i].x);
        EXPECT_EQ(got[i].y, expected[i].y);
        EXPECT_EQ(got[i].level, expected[i].level);
    }
}

TEST_F(HubTest, HubShowsTheMousePointer) {
    app->backend->setCursorVisible(false);
    lvls::VDKLvlSelect hub;
    EXPECT_TRUE(app->backend->cursorVisible());
}

// A level file is numbered as the button's levelNo minus 11, so the button at (64, 128) holding 13
// opens Level2. (63, 191) is the first button's last pixel, (64, 127) is a row above the second,
// and (512, 128), (192, 192) and (10, 256) lie outside every button.
TEST_F(HubTest, ReleaseOverAButtonStartsItsLevel) {
    struct Case {
        int gx, gy;
        const char* level;  // the file read, or "hub"
    };
    const Case cases[] = {
        {70, 130, "Level2"},   {70, 200, "Level12"},  {200, 200, "hub"},
        {0, 128, "Level1"},    {63, 191, "Level1"},   {64, 128, "Level2"},
        {127, 191, "Level2"},  {128, 128, "Level3"},  {200, 150, "Level5"},
        {300, 150, "Level7"},  {330, 150, "Level8"},  {400, 150, "Level9"},
        {511, 191, "Level10"}, {512, 128, "hub"},     {64, 127, "hub"},
        {10, 200, "Level11"},  {191, 255, "Level13"}, {192, 192, "hub"},
        {10, 256, "hub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "game pixel (" << c.gx << ", " << c.gy << ")");
        moveTo(c.gx, c.gy);
        ASSERT_EQ(TSL::screen->getMouseX(), c.gx);
        ASSERT_EQ(TSL::screen->getMouseY(), c.gy);
        press(c.gx, c.gy);
        release(c.gx, c.gy);
        step();
        EXPECT_EQ(current(), c.level);
        if (current() != "hub") backToHub();
    }
}

TEST_F(HubTest, OnlyTheReleaseCountsAndOnlyWhereItHappens) {
    // Held down over a button: nothing.
    press(70, 130);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(current(), "hub");
    // Dragged off and released elsewhere: nothing.
    moveTo(200, 200);
    release(200, 200);
    step();
    EXPECT_EQ(current(), "hub");
    // Pressed elsewhere and released over a button: its level.
    press(200, 200);
    step();
    moveTo(70, 130);
    step();
    EXPECT_EQ(current(), "hub");
    release(70, 130);
    step();
    EXPECT_EQ(current(), "Level2");
}

// Level2 rather than Level1 proves the 64-pixel camera offset was added to the pointer.
TEST_F(HubTest, CameraMovesThePointerIntoTheWorld) {
    // Game pixel 6 is over level 12's button; with the camera 64 pixels on,
    // the pointer is at world pixel 70, over level 13's.
    TSL::camera->x = 64;  // the hub's own camera while it is current
    moveTo(6, 130);
    press(6, 130);
    release(6, 130);
    step();
    EXPECT_EQ(current(), "Level2");
}

// Only a release of 115 while 18 is still down closes the app.
TEST_F(HubTest, AltWithKey115ReleasedQuits) {
    struct Case {
        const char* what;
        std::vector<std::pair<Kind, int>> keys;
        bool quits;
    };
    const Case cases[] = {
        {"alt held, 115 released", {{Kind::KeyDown, 18}, {Kind::KeyDown, 115}, {Kind::KeyUp, 115}}, true},
        {"115 released alone", {{Kind::KeyDown, 115}, {Kind::KeyUp, 115}}, false},
        {"alt released, 115 held", {{Kind::KeyDown, 115}, {Kind::KeyDown, 18}, {Kind::KeyUp, 18}}, false},
        {"alt held, 115 pressed", {{Kind::KeyDown, 18}, {Kind::KeyDown, 115}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh app, fresh statics and fresh input for each case, so a closed window or a held
        // key from the case before cannot decide this one.
        TearDown();
        SetUp();
        for (auto [kind, key] : c.keys) send(kind, 0, 0, key);
        step();
        EXPECT_EQ(platform::Lib::closed(), c.quits);
    }
}

TEST_F(HubTest, WindowCloseButtonQuits) {
    ASSERT_FALSE(platform::Lib::closed());
    send(Kind::Quit);
    EXPECT_TRUE(platform::Lib::closed());
}

namespace {

struct BrokenLevelHubTest : HubTest {
    const char* levelFolder() const override { return "broken"; }  // Level2.oel is malformed
};

}  // namespace

// The release is queued by hand because release() would poll outside the try. Moving the time a
// frame on makes the poll inside the try run the step that loads Level2, so the parse error must
// come out of poll itself.
TEST_F(BrokenLevelHubTest, MalformedLevelErrorLeavesTheLoop) {
    moveTo(70, 130);
    press(70, 130);
    RawEvent up;
    up.kind = Kind::MouseUp;
    up.x = windowX(70);
    up.y = windowY(130);
    app->backend->pushEvent(up);
    app->backend->setTime(clock + 17);  // the next poll runs a step
    try {
        platform::Lib::poll();
        FAIL() << "no error";
    } catch (const tessel::Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"levels/Level2.oel\" is not well-formed XML"),
                  std::string::npos)
            << e.what();
    }
}

// ---- level portals ----------------------------------------------------------------

TEST_F(HubTest, PortalIsATileWithItsLevel) {
    TheWorld::tileRes = 30;
    // With 30-pixel tiles, tile (2, -1) becomes pixel (60, -30); the third argument is the layer
    // and the fourth the level number.
    LevelPortal p(2, -1, 4, 17);
    EXPECT_EQ(p.className(), "LevelPortal");
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, -30);
    EXPECT_EQ(p.width, 30);
    EXPECT_EQ(p.height, 30);
    EXPECT_EQ(p.originX, 0);
    EXPECT_EQ(p.originY, 0);
    EXPECT_EQ(p.getType(), "levelPortal");
    EXPECT_EQ(p.getLayer(), 4);
    EXPECT_EQ(p.levelNo, 17);
    EXPECT_NE(p.getGraphic(), nullptr);
}

// The portal holds 14. With no argument or -1 it queues its own level, Level3; 13 and 12 are used
// instead of it, and 0 queues the hub. Through callMember the same holds, and levelNo stays 14.
TEST_F(HubTest, PortalLoadLevel) {
    TheWorld::tileRes = 30;
    auto portal = std::make_shared<LevelPortal>(0, 0, 10, 14);
    auto pendingGrid = [] {
        auto level = std::dynamic_pointer_cast<TheWorld>(TSL::_goto);
        return level ? loadertest::gridText(*level) : std::string("not a level");
    };

    portal->loadLevel();
    EXPECT_EQ(pendingGrid(), "Level3");
    portal->loadLevel(-1);
    EXPECT_EQ(pendingGrid(), "Level3");
    portal->loadLevel(13);
    EXPECT_EQ(pendingGrid(), "Level2");

    portal->loadLevel(0);
    ASSERT_NE(TheWorld::hubWorld, nullptr);
    EXPECT_EQ(TSL::_goto, TheWorld::hubWorld);

    // By name, as the player reaches it.
    portal->callMember("loadLevel", {});
    EXPECT_EQ(pendingGrid(), "Level3");
    portal->callMember("loadLevel", {tessel::Value(12)});
    EXPECT_EQ(pendingGrid(), "Level1");
    portal->callMember("loadLevel", {tessel::Value(0)});
    EXPECT_EQ(TSL::_goto, TheWorld::hubWorld);
    EXPECT_EQ(tessel::toNumber(portal->getMember("levelNo")), 14);
}

// A portal whose own number is 0 queues a new empty TheWorld and logs the bad id; it does not
// queue the hub the way loadLevel(0) does.
TEST_F(HubTest, PortalToLevelZeroBuildsAnEmptyLevel) {
    auto portal = std::make_shared<LevelPortal>(0, 0, 10, 0);
    portal->loadLevel();
    auto level = std::dynamic_pointer_cast<TheWorld>(TSL::_goto);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(TSL::getConsole()->LOG.back(), "Invalid levelID!(0)");
    level->updateLists();
    EXPECT_EQ(level->getCount(), 0);
}

TEST_F(HubTest, BrokenLevelFileEscapesTheStep) {
    auto portal = std::make_shared<LevelPortal>(0, 0, 10, 2);  // draftLevel2.oel is malformed
    EXPECT_THROW(portal->loadLevel(), tessel::Error);
}
