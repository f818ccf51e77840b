/*
 * Tests for filter gates, which are not solid and set the strobe mode of bodies inside them to
 * their filterStrobeMode. They also swap each body's picture for the one of that mode when such a
 * file exists. Each test places a gate and bodies in the GateLevel fixture, sets TheWorld's strobe
 * flags, steps, and reads modes, pictures and log lines. Player cases follow a table in which a
 * cyan gate or a cyan body is only acted on at the pulse of the strobe cycle. A cyan player
 * crossing faster than the strobe interval is let through and logged. Switching a gate off by name
 * stops recolouring and removes its picture until it is switched on again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/objects/FilterGate.h"
#include "gates_fixture.h"

namespace gatestest {
namespace {

// Unlike the check gate, the horizontal filter gate is not turned: it has its own 30 by 4 box with
// origin 0. Mode 0 uses the plain file, modes 1 and 2 append "_" and the mode, and any other mode
// gives no asset. The fourth argument, 1, sets the gate's own strobeMode, which is separate from
// filterStrobeMode.
TEST_F(GateLevel, FilterGatesTakeTheirBoxAndThePictureOfTheirFilterMode) {
    struct Case {
        bool hori;
        int filterMode;
        const char* asset;
    };
    const Case cases[] = {
        {false, 0, "gfx/filterGate.png"},     {false, 1, "gfx/filterGate_1.png"},
        {false, 2, "gfx/filterGate_2.png"},   {false, 3, ""},
        {false, -1, ""},                      {true, 0, "gfx/filterGateHori.png"},
        {true, 1, "gfx/filterGateHori_1.png"}, {true, 2, "gfx/filterGateHori_2.png"},
        {true, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.hori ? "hori " : "vertical ") << c.filterMode);
        std::shared_ptr<FilterGateBase> gate;
        if (c.hori) gate = std::make_shared<FilterGateHori>(2, 3, c.filterMode, 1, 6);
        else gate = std::make_shared<FilterGate>(2, 3, c.filterMode, 1, 6);
        EXPECT_EQ(gate->className(), c.hori ? "FilterGateHori" : "FilterGate");
        EXPECT_EQ(gate->x, 60);
        EXPECT_EQ(gate->y, 90);
        EXPECT_EQ(gate->width, c.hori ? 30 : 4);
        EXPECT_EQ(gate->height, c.hori ? 4 : 30);
        EXPECT_EQ(gate->originX, 0);
        EXPECT_EQ(gate->originY, 0);
        EXPECT_EQ(gate->getType(), "");
        EXPECT_EQ(gate->getLayer(), 6);
        EXPECT_TRUE(gate->objState);
        EXPECT_EQ(gate->strobeMode, 1);
        EXPECT_EQ(gate->filterStrobeMode, c.filterMode);
        EXPECT_EQ(assetOf(*gate), c.asset);
        EXPECT_EQ(gate->getGraphic(), gate->img);
    }
}

// A player in the gate, by the gate's and the player's modes, the pulse,
// the strobe cycle and the player's fall.
struct PlayerCase {
    const char* what;
    // gateMode is the gate's own strobe mode; playerMode is the player's mode before the step.
    int gateMode, playerMode;
    // pulse is written to TheWorld::strobeState and cycle to TheWorld::strobeMode.
    bool pulse, cycle;
    double ySpeed;
    // This value is written to TheWorld::strobeInterval.
    int interval;
    // filtered expects the player to end in mode 2; ignoredLine expects exactly one new "Ignored
    // Gate Collision!" log line.
    bool filtered, ignoredLine;
};
// At ySpeed 10 the crossing takes (26 + 4) / 10 = 3 frames. That is under an interval of 5, so the
// player is let through, but not under an interval of 3, so it is filtered. With the cycle off,
// even a fast player is filtered.
const PlayerCase playerCases[] = {
    {"white player, white gate", 0, 0, true, false, 0, 5, true, false},
    {"white player between pulses", 0, 0, false, true, 0, 5, true, false},
    {"orange player between pulses", 0, 2, false, true, 0, 5, true, false},
    {"cyan gate between pulses", 1, 0, false, true, 0, 5, false, false},
    {"cyan gate on a pulse", 1, 0, true, true, 0, 5, true, false},
    {"cyan player between pulses is spared", 0, 1, false, true, 0, 5, false, false},
    {"cyan player standing still on a pulse", 0, 1, true, true, 0, 5, true, false},
    {"cyan player falling fast on a pulse", 0, 1, true, true, 10, 5, false, true},
    {"cyan player falling fast, short interval", 0, 1, true, true, 10, 3, true, false},
    {"cyan player rising fast on a pulse", 0, 1, true, true, -10, 5, false, true},
    {"cyan player falling fast, cycle off", 0, 1, true, false, 10, 5, true, false},
};

TEST_F(GateLevel, FilterGateRecoloursAPlayerByTheLaserRule) {
    for (const PlayerCase& c : playerCases) {
        SCOPED_TRACE(c.what);
        // Horizontal, so the crossing time is (26 + 4) / |ySpeed|.
        auto gate = place(std::make_shared<FilterGateHori>(4, 4, 2, c.gateMode, 6));
        auto p = player(125, 110, c.playerMode);
        p->ySpeed = c.ySpeed;
        p->xSpeed = 1.5;
        TheWorld::strobeState = c.pulse;
        TheWorld::strobeMode = c.cycle;
        TheWorld::strobeInterval = c.interval;
        // The count is taken before the step so that only lines from this case are compared.
        const size_t ignoredBefore = countLog("Ignored Gate Collision! 1.5 " + std::to_string(c.interval));
        step();
        // In these rows a cyan gate is hidden only between pulses.
        EXPECT_EQ(gate->visible, !(c.gateMode == 1 && !c.pulse));
        EXPECT_EQ(p->strobeMode, c.filtered ? 2 : c.playerMode);
        if (c.filtered) {
            EXPECT_EQ(assetOf(*p), "gfx/player_2.png");
            EXPECT_EQ(p->getGraphic(), p->img);
        }
        EXPECT_EQ(countLog("Ignored Gate Collision! 1.5 " + std::to_string(c.interval)) - ignoredBefore,
                  c.ignoredLine ? 1u : 0u);
        // Removing the gate and player and settling keeps each case independent of the last.
        world->remove(gate);
        world->remove(p);
        settle();
    }
}

TEST_F(GateLevel, WhitePlayerWalkingThroughACyanFilterLeavesCyan) {
    floorAt(150);
    // Column 5 puts the 4-pixel-wide gate at x 150. The player, holding key code 39, walks right
    // from 120; the loop stops at x 170 or after 80 steps.
    auto gate = place(std::make_shared<FilterGate>(5, 4, 1, 0, 6));
    auto p = player(120, 124, 0);
    p->active = true;
    keyDown(39);
    for (int i = 0; i < 80 && p->x < 170; ++i) step();
    keyUp(39);
    ASSERT_GE(p->x, 170) << "the filter gate is not solid";
    EXPECT_EQ(p->strobeMode, 1);
    EXPECT_EQ(assetOf(*p), "gfx/player_1.png");
    // Between pulses a cyan player is drawn faint.
    TheWorld::strobeMode = true;
    TheWorld::strobeState = false;
    step();
    EXPECT_DOUBLE_EQ(p->img->getAlpha(), 0.1);
    (void)gate;
}

TEST_F(GateLevel, FilterGateRecoloursMonstersAndKeepsThePictureOfAModeWithoutOne) {
    // Filter mode 3 has no monster picture. The monster's mode still changes, but img stays the
    // very same object.
    auto gate = place(std::make_shared<FilterGate>(4, 4, 3, 0, 6));
    auto m = monster(118, 120, 0);
    auto before = m->img;
    step();
    EXPECT_EQ(m->strobeMode, 3);
    EXPECT_EQ(m->img, before);
    EXPECT_EQ(m->getGraphic(), before);

    // Writing filterStrobeMode directly takes effect on the next step.
    gate->filterStrobeMode = 2;
    step();
    EXPECT_EQ(m->strobeMode, 2);
    EXPECT_EQ(assetOf(*m), "gfx/theMonster_2.png");

    // A cyan monster between pulses is spared.
    m->strobeMode = 1;
    TheWorld::strobeState = false;
    step();
    EXPECT_EQ(m->strobeMode, 1);
}

// The picture is chosen by class name, not by type. MovingWall maps to wall, OneShotWall to
// oneShotWall, both gun classes to wallGun, Projectile to projectile and MovingSpike to spike.
// Mode 0 has no suffix, so the spike gets spike.png.
TEST_F(GateLevel, FilterGateRecoloursTheMovingBodiesByClassName) {
    struct Case {
        const char* cls;
        const char* type;
        int filterMode;
        const char* asset;  // "" keeps the body's picture
    };
    const Case cases[] = {
        {"MovingWall", "MovingWall", 2, "gfx/wall_2.png"},
        {"MovingWall", "MovingWall", 3, ""},
        {"OneShotWall", "MovingWall", 1, "gfx/oneShotWall_1.png"},
        {"MovingWallGun", "MovingWall", 3, "gfx/wallGun_3.png"},
        {"MovingWallGun", "MovingWall", 4, "gfx/wallGun_4.png"},
        {"MovingMonsterGun", "monsterGun", 2, "gfx/wallGun_2.png"},
        {"Projectile", "Projectile", 1, "gfx/projectile_1.png"},
        {"MovingSpike", "MovingWall", 0, "gfx/spike.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cls << " to mode " << c.filterMode);
        auto gate = place(std::make_shared<FilterGate>(4, 4, c.filterMode, 0, 6));
        // The body starts out drawn with gfx/switch.png, so any swap of picture shows up in
        // assetOf.
        auto body = standIn(c.cls, c.type, 110, 120, 1, "gfx/switch.png");
        auto before = body->img;
        step();
        EXPECT_EQ(body->strobeMode, c.filterMode);
        if (*c.asset) EXPECT_EQ(assetOf(*body), c.asset);
        else EXPECT_EQ(body->img, before);
        EXPECT_EQ(body->getGraphic(), body->img);
        world->remove(gate);
        world->remove(body);
        settle();
    }
}

TEST_F(GateLevel, FilterGateLeavesOtherClassesAndSparedBodiesAlone) {
    auto gate = place(std::make_shared<FilterGate>(4, 4, 2, 0, 6));
    // A fixed gun is solid like a wall but is no moving block.
    auto gun = standIn("WallGun", "MovingWall", 110, 120, 0, "gfx/wallGun.png");
    auto shot = standIn("Projectile", "Projectile", 110, 100, 1, "gfx/projectile_1.png");
    TheWorld::strobeMode = true;
    TheWorld::strobeState = false;
    // Between pulses the cyan shot is spared. The fixed gun is never touched, pulse or not.
    step();
    EXPECT_EQ(gun->strobeMode, 0);
    EXPECT_EQ(assetOf(*gun), "gfx/wallGun.png");
    EXPECT_EQ(shot->strobeMode, 1);
    // On the pulse the cyan shot is filtered.
    TheWorld::strobeState = true;
    step();
    EXPECT_EQ(shot->strobeMode, 2);
    EXPECT_EQ(gun->strobeMode, 0);
    (void)gate;
}

TEST_F(GateLevel, FilteredMovingSpikeKeepsItsDirection) {
    auto gate = place(std::make_shared<FilterGate>(4, 4, 1, 0, 6));
    auto spike = standIn("MovingSpike", "MovingWall", 110, 120, 0, "gfx/spike.png");
    // The origin and angle set by hand must survive the swap to spike_1.png.
    spike->img->originX = 15;
    spike->img->originY = 15;
    spike->img->angle = 180;
    step();
    EXPECT_EQ(assetOf(*spike), "gfx/spike_1.png");
    EXPECT_DOUBLE_EQ(spike->img->angle, 180);
    EXPECT_EQ(spike->img->originX, 15);
    EXPECT_EQ(spike->img->originY, 15);
    (void)gate;
}

TEST_F(GateLevel, FilterToAModeWithoutPictureNeverLeavesABodyUndrawn) {
    auto gate = place(std::make_shared<FilterGate>(4, 4, 5, 0, 6));
    // A body drawn by a graphic of its own but without an `img`.
    auto wall = standIn("MovingWall", "MovingWall", 110, 120, 0);
    // Mode 5 has no picture. The wall, drawn through setGraphic with no img, must keep its
    // graphic, and the player must keep its sprite, while both still take mode 5.
    auto drawn = util::loadPicture("gfx/wall.png");
    wall->setGraphic(drawn);
    auto p = player(110, 100, 0);
    auto sprite = p->img;
    step();
    EXPECT_EQ(wall->strobeMode, 5);
    EXPECT_EQ(wall->getGraphic(), drawn);
    EXPECT_EQ(p->strobeMode, 5);
    EXPECT_EQ(p->img, sprite);
    EXPECT_EQ(p->getGraphic(), sprite);
    (void)gate;
}

TEST_F(GateLevel, FilterGateStaysRecolouredBodyWithoutANewPictureEachStep) {
    auto gate = place(std::make_shared<FilterGate>(4, 4, 1, 0, 6));
    auto m = monster(118, 120, 0);
    step();
    // The later pointer comparison shows the picture is not reloaded on each step the monster
    // stays inside.
    auto first = m->img;
    EXPECT_EQ(assetOf(*m), "gfx/theMonster_1.png");
    step(3);
    EXPECT_EQ(m->img, first);
    (void)gate;
}

TEST_F(GateLevel, FilterGateSwitchedOffByNameStopsAndHidesUntilSwitchedOn) {
    auto gate = place(std::make_shared<FilterGate>(4, 4, 1, 0, 6));
    auto p = player(118, 120, 0);
    // toggleObj takes effect at once, clearing the graphic before any step. While the gate is off
    // the player is not recoloured.
    gate->callMember("toggleObj");
    EXPECT_FALSE(gate->objState);
    EXPECT_EQ(gate->getGraphic(), nullptr);
    step();
    EXPECT_EQ(p->strobeMode, 0);

    gate->callMember("toggleObj");
    EXPECT_TRUE(gate->objState);
    EXPECT_EQ(gate->getGraphic(), gate->img);
    step();
    EXPECT_EQ(p->strobeMode, 1);

    // A plate writes the state and asks for the redraw.
    gate->setMember("objState", tessel::Value(false));
    // spriteChange reads the objState written through setMember and clears the graphic.
    gate->callMember("spriteChange");
    EXPECT_EQ(gate->getGraphic(), nullptr);
}

}  // namespace
}  // namespace gatestest
