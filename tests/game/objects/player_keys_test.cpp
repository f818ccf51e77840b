/*
 * Exercises the player's key handling on a floor: the strobe cycle, frequency digits, interacting
 * with switches and portals, going to the hub, quitting, the debug time rate, a mirror player and
 * the open console. The fixture puts a HUD and a strobe effect into TheWorld's shared statics,
 * adds the player, then settles and runs one step, because the player's first step ignores the
 * walking keys. Target registers a named toggleState method so the player's interact key can be
 * counted without real switches.
 */
#include <vector>

#include "game/objects/Checkpoint.h"
#include "game/objects/LevelPortal.h"
#include "game/StrobeFX.h"
#include "gui/StrobeHud.h"
#include "player_fixture.h"

using namespace playertest;

namespace {

// Stands in for a switch: counts the toggles the player asks of it by name.
class Target : public tessel::Entity {
public:
    TESSEL_REFLECT()
    int toggles = 0;
};

TESSEL_DEFINE_CLASS(Target, "Target", tessel::Entity) {
    // The method ignores its arguments and returns an empty Value, so each call adds exactly one
    // to toggles.
    info.method("toggleState", [](tessel::Object& o, const std::vector<tessel::Value>&) {
        ++static_cast<Target&>(o).toggles;
        return tessel::Value();
    });
}

struct PlayerKeys : PlayerLevel {
    std::shared_ptr<gui::StrobeHud> hud = std::make_shared<gui::StrobeHud>();
    std::shared_ptr<StrobeFX> fx = std::make_shared<StrobeFX>();
    std::shared_ptr<ThePlayer> p;

    PlayerKeys() {
        // These are set before addPlayer so the player's constructor finds them; the first test
        // reads the HUD right after construction.
        TheWorld::strobeHud = hud;
        TheWorld::strobe = fx;
        floorAt(56);
        p = addPlayer(2, 1);
        settle();
        step();
    }

    // A 30 by 30 box of the given collision type; the tests call settle() after adding one so the
    // world takes it in.
    std::shared_ptr<Target> target(double x, double y, const char* type) {
        auto t = std::make_shared<Target>();
        t->x = x;
        t->y = y;
        t->width = t->height = 30;
        t->setType(type);
        world->add(t);
        return t;
    }

    // The quit key goes down in one step and up in the next.
    void pressAndReleaseS() {
        keyDown(kS);
        step();
        keyUp(kS);
        step();
    }
};

}  // namespace

// addPlayer passes frequencies 5, 6, 10 and 14, so the interval is the first of them and the HUD
// starts off on frequency 1.
TEST_F(PlayerKeys, ConstructionSetsTheIntervalAndTheIndicator) {
    EXPECT_EQ(TheWorld::strobeInterval, 5);
    EXPECT_EQ(hud->currentFreq, 1);
    EXPECT_FALSE(hud->strobeState);
    EXPECT_EQ(hud->getGraphic(), hud->off_1);
}

TEST_F(PlayerKeys, RSwitchesTheStrobeCycleOnAndOff) {
    tap(kR);
    step();
    EXPECT_TRUE(TheWorld::strobeMode);
    EXPECT_TRUE(hud->strobeState);

    // Switching off is checked against a hidden world made current and a visible effect, so each
    // change the switch-off makes shows up.
    TheWorld::strobeState = false;
    fx->visible = true;
    world->visible = false;
    TSL::setWorld(world);
    TSL::swapWorld();
    tap(kR);
    step();
    EXPECT_FALSE(TheWorld::strobeMode);
    EXPECT_TRUE(TheWorld::strobeState);
    EXPECT_FALSE(fx->visible);
    EXPECT_TRUE(world->visible);
    EXPECT_FALSE(hud->strobeState);
}

// q's third frequency is changed after construction and p is removed, so only q reads the digits;
// expected 12 rather than 10 shows that digit 3 reads the live field. Keys 49 to 52 give digits 1
// to 4.
TEST_F(PlayerKeys, DigitKeysChooseTheFrequencies) {
    auto q = addPlayer(4, 1);
    q->strobeFreq3 = 12;
    world->remove(p);
    settle();
    const int expected[] = {5, 6, 12, 14};
    for (int n = 1; n <= 4; ++n) {
        tap(kDigit1 + n - 1);
        step();
        EXPECT_EQ(TheWorld::strobeInterval, expected[n - 1]) << n;
        EXPECT_EQ(hud->currentFreq, n);
    }
}

TEST_F(PlayerKeys, ConstructorFrequenciesComeFromTheLevel) {
    // Building a player alone overwrites the shared interval with its first frequency, 7; the
    // mirror flag is set only by the exact text "True".
    auto q = std::make_shared<ThePlayer>(0, 0, 0, 10, 7, 8, 9, 11);
    EXPECT_EQ(TheWorld::strobeInterval, 7);
    EXPECT_EQ(q->strobeFreq2, 8);
    EXPECT_EQ(q->strobeFreq3, 9);
    EXPECT_EQ(q->strobeFreq4, 11);
    EXPECT_FALSE(q->isMirror);
    EXPECT_TRUE(std::make_shared<ThePlayer>(0, 0, 0, 10, 5, 6, 10, 14, "True")->isMirror);
    EXPECT_FALSE(std::make_shared<ThePlayer>(0, 0, 0, 10, 5, 6, 10, 14, "true")->isMirror);
}

TEST_F(PlayerKeys, InteractProbesSwitchesBelowAndPortalsWhereThePlayerStands) {
    // The player's box is x 60..73, y 30..56. A switch whose top edge is the
    // player's bottom edge is found one pixel down; a portal there is not.
    auto sw = target(60, 56, "switch");
    // At x 50 and 40 these 30 pixel boxes still overlap the player's 60..73 span, so all three
    // types are found.
    auto ss = target(50, 56, "strobeSwitch");
    auto rs = target(40, 56, "ResetSwitch");
    auto below = std::make_shared<LevelPortal>(2, 0, 10, 3);
    below->y = 56;
    world->add(below);
    settle();
    tap(kE);
    step();
    EXPECT_EQ(sw->toggles, 1);
    EXPECT_EQ(ss->toggles, 1);
    EXPECT_EQ(rs->toggles, 1);
    EXPECT_EQ(TSL::_goto, nullptr);

    // A portal overlapping the player: a new level for the portal's own id,
    // in the same press that toggles the switch. Id 0 is no level: it builds
    // an empty level rather than going to the hub.
    world->add(std::make_shared<LevelPortal>(2, 1, 10, 0));
    settle();
    auto hub = std::make_shared<tessel::World>();
    TheWorld::hubWorld = hub;
    tap(kE);
    step();
    ASSERT_NE(TSL::_goto, nullptr);
    EXPECT_NE(TSL::_goto, hub);
    EXPECT_EQ(TSL::_goto->className(), "TheWorld");
    EXPECT_EQ(logLines().back(), "Invalid levelID!(0)");
    EXPECT_EQ(sw->toggles, 2);
}

TEST_F(PlayerKeys, EscapeGoesBackToTheHub) {
    auto hub = std::make_shared<tessel::World>();
    TheWorld::hubWorld = hub;
    tap(kEscape);
    step();
    EXPECT_EQ(TSL::_goto, hub);
}

// S alone does nothing; with Alt held, pressing then releasing S closes the platform.
TEST_F(PlayerKeys, AltWithSReleasedQuits) {
    pressAndReleaseS();
    EXPECT_FALSE(platform::Lib::closed());
    keyDown(kAlt);
    pressAndReleaseS();
    EXPECT_TRUE(platform::Lib::closed());
}

// Without a debug console F5 leaves the time rate at 1.
TEST_F(PlayerKeys, DebugKeysStayInactive) {
    tap(kF5);
    step();
    EXPECT_EQ(TheWorld::timeRate, 1);
}

// The mirror at cell 6 stands at x 180 with sw2 under it; p stands at 60 over sw. R and E in one
// step are handled by both players.
TEST_F(PlayerKeys, AMirrorActsOnEveryKeyToo) {
    auto mirror = addPlayer(6, 1, 0, "True");
    auto sw = target(60, 56, "switch");
    auto sw2 = target(180, 56, "switch");
    settle();
    step();
    fx->visible = true;
    TheWorld::strobeState = false;
    tap(kR);
    tap(kE);
    step();
    // Toggled twice: still off, but the switching off in between happened.
    EXPECT_FALSE(TheWorld::strobeMode);
    EXPECT_TRUE(TheWorld::strobeState);
    EXPECT_FALSE(fx->visible);
    EXPECT_EQ(sw->toggles, 1);
    EXPECT_EQ(sw2->toggles, 1);

    keyDown(kRight);
    step(12);
    // Both players walked the same distance from their own start.
    EXPECT_EQ(mirror->x - 180, p->x - 60);
}

TEST_F(PlayerKeys, TheConsoleBlocksInputAndJumpsWhileOpen) {
    // consoleOn is shared state, so the test puts it back at the end.
    DevConsole::consoleOn = true;
    keyDown(kRight);
    tap(kSpace);
    step(3);
    EXPECT_EQ(p->xSpeed, 0);
    EXPECT_EQ(p->ySpeed, 0);
    DevConsole::consoleOn = false;
    keyUp(kRight);
}

TEST_F(PlayerKeys, F5InDebugModeHalvesTheTimeRateOrRestoresIt) {
    TSL::_console = std::make_shared<DebugConsole>();
    struct Case { double before, after; };
    // Traced cases: a rate of 1 or above becomes 0.5, a rate below 1 becomes 1.
    const Case cases[] = {{1, 0.5}, {0.5, 1}, {2, 0.5}, {0.9, 1}};
    for (const Case& c : cases) {
        TheWorld::timeRate = c.before;
        tap(kF5);
        step();
        EXPECT_EQ(TheWorld::timeRate, c.after) << c.before;
    }
}

TEST_F(PlayerKeys, WithTheConsoleOpenCheckpointSteppingAndQuittingStillWork) {
    TSL::_console = std::make_shared<DebugConsole>();
    for (int n : {2, 3}) {
        // Cells 20 and 30 put the checkpoints at x 600 and 900, at 30 pixels a cell.
        auto c = std::make_shared<Checkpoint>(10 * n, 1, n, 0);
        world->add(c);
        TheWorld::checkpointArray.set(n, c);
    }
    settle();
    p->currentCheckpoint = 2;
    DevConsole::consoleOn = true;
    // With the console open and Tab held, releasing the walking key steps to the next checkpoint,
    // from 2 to 3, moving the player to x 900.
    keyDown(kTab);
    keyDown(kRight);
    step();
    EXPECT_EQ(p->xSpeed, 0);  // the walking key itself is ignored
    keyUp(kRight);
    step();
    EXPECT_EQ(p->currentCheckpoint, 3);
    EXPECT_EQ(p->x, 900);
    keyUp(kTab);

    keyDown(kAlt);
    pressAndReleaseS();
    EXPECT_TRUE(platform::Lib::closed());
    DevConsole::consoleOn = false;
}

TEST_F(PlayerKeys, InputChecksByNameTakesTheKeysWithoutMoving) {
    keyDown(kRight);
    // inputChecks reads the keys and sets speed and pressed, but does not move, so x stays 60.
    p->callMember("inputChecks");
    EXPECT_DOUBLE_EQ(p->xSpeed, 0.3);
    EXPECT_TRUE(p->pressed);
    EXPECT_EQ(p->x, 60);
}
