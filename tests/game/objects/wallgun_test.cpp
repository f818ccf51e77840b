#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "game/objects/OneShotWall.h"
#include "game/objects/TheWall.h"
#include "game/objects/WallGun.h"
#include "hazards_fixture.h"

namespace hazardstest {
namespace {

std::shared_ptr<WallGun> makeGun(int spawnRate, int spawnDir, int rangeX, double speedX, int rangeY,
                                 double speedY, int platformStrobe = 0, int initialTimer = 0,
                                 const std::string& isOff = "False", int strobe = 0) {
    return std::make_shared<WallGun>(5, 4, spawnRate, spawnDir, rangeX, speedX, rangeY, speedY, strobe,
                                     platformStrobe, 7, initialTimer, isOff);
}

// The first wall of each timer setting: the start is +initialTimer, the
// count runs on pulses only in mode 2, and interval 0 never fires.
TEST_F(HazardLevel, WallGunTimerTable) {
    struct Case {
        const char* what;
        int spawnRate, platformStrobe, initialTimer, pulseEvery;
        double timeRate;
        const char* isOff;
        int first;
    };
    const Case cases[] = {
        {"plain", 60, 0, 0, 0, 1, "False", 60},
        {"timer at the rate", 60, 0, 60, 0, 1, "False", 1},
        {"timer above the rate", 60, 0, 100, 0, 1, "False", 1},
        {"negative timer delays", 60, 0, -10, 0, 1, "False", 70},
        {"interval 0 never fires", 0, 0, 5, 0, 1, "False", -1},
        {"mode 1 counts between pulses", 10, 1, 0, 5, 1, "False", 10},
        {"mode 2 counts on pulses only", 10, 2, 0, 5, 1, "False", 50},
        {"mode 3 counts every step", 10, 3, 0, 5, 1, "False", 10},
        {"mode 4 counts every step", 10, 4, 0, 5, 1, "False", 10},
        {"half time rate", 10, 0, 0, 0, 0.5, "False", 20},
        {"off", 10, 0, 0, 0, 1, "True", -1},
        {"isOff is case-sensitive", 10, 0, 0, 0, 1, "true", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheWorld::timeRate = c.timeRate;
        auto gun = place(makeGun(c.spawnRate, 0, 3, 2, 0, 0, c.platformStrobe, c.initialTimer, c.isOff));
        EXPECT_EQ(firstShot(*gun, "OneShotWall", 300, c.pulseEvery), c.first);
        if (c.first > 0) {
            EXPECT_EQ(gun->frameCounter, 0);
        }
        world->removeAll();
        settle();
    }
}

TEST_F(HazardLevel, WallGunSwitchedOffKeepsItsTimer) {
    auto gun = place(makeGun(10, 0, 3, 2, 0, 0));
    for (int i = 0; i < 4; ++i) gun->update();
    gun->callMember("toggleObj");
    EXPECT_FALSE(gun->objState);
    for (int i = 0; i < 20; ++i) gun->update();
    EXPECT_EQ(gun->frameCounter, 4);
    gun->callMember("toggleObj");
    EXPECT_EQ(firstShot(*gun, "OneShotWall", 20), 6);
}

// Where each spawn direction puts the wall and which way it sets off.
TEST_F(HazardLevel, WallGunSpawnDirections) {
    struct Case {
        int spawnDir, rangeX;
        double speedX;
        int rangeY;
        double speedY;
        double x, y;
        int initPosX, initPosY;
        double firstX, firstY;  // after its first update, the cycle off
    };
    const Case cases[] = {
        {0, 3, 2, 0, 0, 150, 121, 60, 120, 148, 121},
        {1, 0, 0, 3, 2, 150, 121, 150, 30, 150, 119},
        {2, 3, 2, 0, 0, 150, 121, 150, 120, 152, 121},
        {3, 3, 2, 0, 0, 150, 121, 150, 120, 152, 121},
        {9, 3, 2, 0, 0, 150, 121, 150, 120, 152, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnDir);
        auto gun = place(makeGun(60, c.spawnDir, c.rangeX, c.speedX, c.rangeY, c.speedY, 0, 60, "False", 1));
        gun->update();
        settle();
        std::vector<tessel::EntityPtr> walls;
        world->getClass(OneShotWall::staticClassInfo(), walls);
        ASSERT_EQ(walls.size(), 1u);
        auto wall = std::static_pointer_cast<OneShotWall>(walls[0]);
        EXPECT_EQ(wall->x, c.x);
        EXPECT_EQ(wall->y, c.y);
        EXPECT_EQ(wall->initPosX, c.initPosX);
        EXPECT_EQ(wall->initPosY, c.initPosY);
        EXPECT_EQ(wall->strobeMode, 1);
        EXPECT_EQ(wall->getLayer(), 7);
        wall->update();
        EXPECT_EQ(wall->x, c.firstX);
        EXPECT_EQ(wall->y, c.firstY);
        world->removeAll();
        settle();
    }
}

TEST_F(HazardLevel, MovedGunSendsFromWhereItStandsTruncatingTheStartCell) {
    auto gun = place(makeGun(60, 0, 3, 2, 0, 0, 0, 60));
    gun->x = 151;
    gun->setLayer(4);
    gun->update();
    settle();
    std::vector<tessel::EntityPtr> walls;
    world->getClass(OneShotWall::staticClassInfo(), walls);
    ASSERT_EQ(walls.size(), 1u);
    auto wall = std::static_pointer_cast<OneShotWall>(walls[0]);
    // 30 × (151 / 30 − 3) in doubles is 61 less a rounding error: 60.
    EXPECT_EQ(wall->initPosX, static_cast<int>(30 * (151.0 / 30 - 3)));
    EXPECT_EQ(wall->x, wall->initPosX + 90);
    EXPECT_EQ(wall->getLayer(), 4);
}

// The gun at cell (5, 4), spawn direction 0, range 3, speed 2, cycle off.
TEST_F(HazardLevel, OneShotWallCrossesItsRangeAndGoesOnItsSecondEnd) {
    auto gun = place(makeGun(60, 0, 3, 2, 0, 0));
    step(59);
    EXPECT_EQ(countOf("OneShotWall"), 0);
    step(1);
    ASSERT_EQ(countOf("OneShotWall"), 1);
    std::vector<tessel::EntityPtr> walls;
    world->getClass(OneShotWall::staticClassInfo(), walls);
    auto wall = std::static_pointer_cast<OneShotWall>(walls[0]);
    EXPECT_EQ(wall->x, 150);
    EXPECT_EQ(wall->y, 121);
    EXPECT_EQ(wall->initPosX, 60);
    EXPECT_EQ(wall->initPosY, 120);
    EXPECT_EQ(wall->getType(), "MovingWall");
    EXPECT_EQ(wall->width, 60);
    EXPECT_EQ(wall->height, 30);
    EXPECT_EQ(assetOf(*wall), "gfx/oneShotWall.png");
    step(1);
    EXPECT_EQ(wall->toDestroy, 1);
    EXPECT_EQ(wall->x, 148);
    step(44);
    EXPECT_EQ(wall->x, 60);
    EXPECT_NE(wall->getWorld(), nullptr);
    step(1);  // its 46th update
    EXPECT_EQ(wall->getWorld(), nullptr);
    EXPECT_EQ(wall->x, 60);
    EXPECT_EQ(countOf("OneShotWall"), 0);
}

TEST_F(HazardLevel, OneShotWallEndCases) {
    struct Case {
        const char* what;
        int rangeX;
        double speedX;
        int rangeY;
        double speedY;
        int dirX, dirY;
        int removedOn;  // its update that removes it; -1 never within 200
    };
    const Case cases[] = {
        {"slower than a pixel, the cycle off: counts its start twice", 3, 0.4, 0, 0, 0, 0, 2},
        {"both axes at an end at once", 0, 1, 0, 1, 0, 0, 1},
        {"along y from the near row: y is a pixel past it, never moves", 0, 0, 2, 1, 0, 0, -1},
        {"no speed at all", 3, 0, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, c.rangeX, c.speedX, c.rangeY, c.speedY,
                                                         c.dirX, c.dirY, 0, 7));
        const double y0 = wall->y;
        int removedOn = -1;
        for (int i = 1; i <= 200 && removedOn < 0; ++i) {
            wall->update();
            if (!wall->getWorld()) removedOn = i;
        }
        EXPECT_EQ(removedOn, c.removedOn);
        if (c.removedOn < 0) {
            EXPECT_EQ(wall->y, y0);
        }
        world->removeAll();
        settle();
    }
}

TEST_F(HazardLevel, OneShotWallTestsItsEndsOnPulsesOnly) {
    // From (60, 121) towards +x over 1 tile at 4 px a step: past the far end
    // (90) after 8 steps, but it turns only on the next pulse.
    auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 1, 4, 0, 0, 0, 0, 0, 7));
    TheWorld::strobeState = false;
    wall->update();
    EXPECT_EQ(wall->x, 60);  // born still until the first pulse
    TheWorld::strobeState = true;
    wall->update();
    EXPECT_EQ(wall->toDestroy, 1);
    EXPECT_EQ(wall->x, 64);
    TheWorld::strobeState = false;
    for (int i = 0; i < 10; ++i) wall->update();
    EXPECT_EQ(wall->x, 104);
    EXPECT_NE(wall->getWorld(), nullptr);
    TheWorld::strobeState = true;
    wall->update();
    EXPECT_EQ(wall->getWorld(), nullptr);
    EXPECT_EQ(wall->x, 104);
}

TEST_F(HazardLevel, OneShotWallModes) {
    struct Case {
        int mode;
        const char* asset;
        bool visibleBetween;
        double xAfterTwoBetween;  // one pulse, then one step between pulses
    };
    const Case cases[] = {
        {0, "gfx/oneShotWall.png", true, 64},
        {1, "gfx/oneShotWall_1.png", false, 64},
        {2, "gfx/oneShotWall_2.png", true, 62},
        {3, "", true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 3, 2, 0, 0, 0, 0, c.mode, 7));
        EXPECT_EQ(assetOf(*wall), c.asset);
        EXPECT_EQ(wall->img == nullptr, std::string(c.asset).empty());
        TheWorld::strobeState = true;
        wall->update();
        TheWorld::strobeState = false;
        wall->update();
        EXPECT_EQ(wall->visible, c.visibleBetween);
        EXPECT_EQ(wall->x, c.xAfterTwoBetween);
        world->removeAll();
        settle();
    }
}

TEST_F(HazardLevel, OneShotWallMadeAtAnotherTimeRateNeedsAThirdHit) {
    TheWorld::timeRate = 0.5;
    OneShotWall wall(2.0, 4.0, 3, 2, 0, 0, 0, 0, 0, 7);
    EXPECT_EQ(wall.toDestroy, -1);
}

TEST_F(HazardLevel, OneShotWallSweepingAPlayerIntoAFloorsEdgeLeavesItOnTheFloor) {
    // A floor tile at (180, 120); the wall runs along row 4 (one pixel below
    // it) towards the tile's left edge, and a player that fell into the gap
    // in front of the wall has its feet 5 pixels below the floor's top.
    place(std::make_shared<TheWall>(6, 4, 8));
    TheWorld::strobeState = true;
    auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 3, 2, 0, 0, 0, 0, 0, 7));
    auto p = player(160, 120 + 5 - 26);
    for (int i = 0; i < 50 && wall->getWorld(); ++i) {
        step();
        ASSERT_FALSE(p->collide("wall", p->x, p->y))
            << "inside the floor after step " << i + 1 << " at (" << p->x << ", " << p->y << ")";
    }
    EXPECT_DOUBLE_EQ(p->y, 120 - 26) << "on the floor's top";
    EXPECT_GE(p->x, 180 - 13);
}

// A one-shot wall pinning a player against a one-tile step: pushed up to
// the step and no further, then crushed; never left inside it.
TEST_F(HazardLevel, OneShotWallPinningAPlayerAgainstAStepCrushesIt) {
    for (double speed : {2.0, 13.0, 30.0}) {
        SCOPED_TRACE(speed);
        world->removeAll();
        settle();
        TheWorld::strobeState = true;
        // A floor at y 150 with a step on it at x 300; the wall runs along
        // the floor (its top at 121) from x 60 towards the step.
        for (int cx = 1; cx <= 14; ++cx) place(std::make_shared<TheWall>(cx, 5, 8));
        place(std::make_shared<TheWall>(10, 4, 8));
        auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 12, speed, 0, 0, 0, 0, 0, 7));
        auto p = player(250, 150 - 26);
        bool died = false;
        for (int i = 0; i < 200 && !died && wall->getWorld(); ++i) {
            step();
            died = p->deaths > 0;
            ASSERT_FALSE(p->collide("wall", p->x, p->y)) << "step " << i + 1 << " at " << p->x;
            ASSERT_TRUE(died || !p->collideWith(wall, p->x, p->y)) << "held inside, step " << i + 1;
        }
        // A wall faster than the player is wide may swallow it, which then
        // comes out behind the wall, its way there free.
        if (speed <= 13) {
            EXPECT_TRUE(died);
        } else if (!died) {
            EXPECT_LT(p->x + 13, 300);
        }
    }
}

TEST_F(HazardLevel, OneShotWallCarriesAPlayerAndAMonsterStandingOnIt) {
    auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 3, 2, 0, 0, 0, 0, 0, 7));
    // Standing on its top edge (121).
    auto p = player(70, 95);
    auto m = monster(95, 100);
    m->xSpeed = 0;
    step();
    EXPECT_EQ(wall->x, 62);
    EXPECT_EQ(p->x, 72);
    EXPECT_TRUE(p->onPlatform);
    EXPECT_EQ(m->x, 97);
    EXPECT_TRUE(m->onPlatform);
    // Set already: not carried again by the same kind of step.
    step();
    EXPECT_EQ(p->x, 72);
    EXPECT_EQ(m->x, 97);
}

TEST_F(HazardLevel, OneShotWallHasNoSidePush) {
    auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 3, 2, 0, 0, 0, 0, 0, 7));
    // Overlapping its left side: moved by the wall's step three times (the
    // ride, the touch test and the overlap), never pushed out by the moving
    // wall's speed and a half.
    auto p = player(55, 125);
    step();
    EXPECT_EQ(p->x, 61);
    EXPECT_EQ(p->y, 125);
}

TEST_F(HazardLevel, PlayerOnAWallThatGoesKeepsItsSpeed) {
    auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 0, 1, 0, 1, 0, 0, 0, 7));
    auto p = player(70, 95);
    p->xSpeed = 1.5;
    p->ySpeed = 0;
    step();
    EXPECT_EQ(wall->getWorld(), nullptr);
    EXPECT_EQ(p->x, 70);
    EXPECT_EQ(p->xSpeed, 1.5);
}

TEST_F(HazardLevel, OneShotWallWithASpeedLeftOutOfTheLevelFileCarriesNobodyAway) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto wall = place(std::make_shared<OneShotWall>(2.0, 4.0, 3, nan, 0, 0, 0, 0, 0, 7));
    auto p = player(70, 95);
    step(3);
    EXPECT_EQ(wall->moveSpeedX, 0);
    EXPECT_EQ(p->x, 70);
    EXPECT_EQ(p->y, 95);
}

TEST_F(HazardLevel, WallGunPicturesAndTheSwitchContract) {
    const char* assets[] = {"gfx/wallGun.png", "gfx/wallGun_1.png", "gfx/wallGun_2.png",
                            "gfx/wallGun_3.png", "gfx/wallGun_4.png"};
    for (int mode = 0; mode < 5; ++mode) {
        auto gun = makeGun(60, 0, 3, 2, 0, 0, mode);
        EXPECT_EQ(assetOf(*gun), assets[mode]);
    }
    auto gun = place(makeGun(60, 0, 3, 2, 0, 0, 7));
    EXPECT_EQ(gun->img, nullptr);
    EXPECT_EQ(gun->getType(), "wall");
    EXPECT_EQ(gun->initPosX, 150);
    EXPECT_EQ(gun->initPosY, 120);
    for (const char* m : {"toggleObj", "objState", "strobeMode", "changeSprite", "projectileStrobeMode",
                          "initPosX", "initPosY"})
        EXPECT_TRUE(gun->hasMember(m)) << m;
    // A strobe switch: mode, picture, then the walls' mode.
    gun->setMember("strobeMode", 1);
    gun->callMember("changeSprite");
    gun->setMember("projectileStrobeMode", 2);
    EXPECT_EQ(assetOf(*gun), "gfx/wallGun_1.png");
    TheWorld::strobeState = false;
    gun->update();
    EXPECT_FALSE(gun->visible);
    gun->setMember("strobeMode", 8);
    gun->callMember("changeSprite");
    EXPECT_EQ(assetOf(*gun), "gfx/wallGun_1.png");
    gun->frameCounter = 60;
    gun->update();
    settle();
    std::vector<tessel::EntityPtr> walls;
    world->getClass(OneShotWall::staticClassInfo(), walls);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<OneShotWall>(walls[0])->strobeMode, 2);
}

TEST_F(HazardLevel, WallGunTakenOutOfItsWorldSendsNothing) {
    auto gun = place(makeGun(60, 0, 3, 2, 0, 0, 0, 59));
    world->remove(gun);
    gun->update();
    settle();
    EXPECT_EQ(countOf("OneShotWall"), 0);
    EXPECT_EQ(gun->frameCounter, 0);
}

// A one-shot wall holds a body it lies over (a gun's wall dropped over a
// body at its mouth); a player that respawns inside one, its respawn point
// in a gun's lane, is held and carried the same way, not put out at once as
// a moving block's respawned player is.
TEST_F(HazardLevel, APlayerRespawnedInsideAOneShotWallIsHeldByIt) {
    world->removeAll();
    settle();
    TheWorld::strobeState = true;
    // A floor at y 30 under the spawn point (0, 0); the wall runs right along
    // the row above it, from x -60.
    for (int cx = -4; cx <= 14; ++cx) place(std::make_shared<TheWall>(cx, 1, 8));
    auto wall = place(std::make_shared<OneShotWall>(-2.0, 0.0, 12, 1, 0, 0, 0, 0, 0, 7));
    auto p = player(300, 4);
    for (int i = 0; i < 200 && wall->x < -30; ++i) step();
    ASSERT_GE(wall->x, -30);
    p->killPlayer();
    ASSERT_TRUE(p->collideWith(wall, p->x, p->y)) << "respawned inside the wall";
    const double before = p->x;
    step();
    EXPECT_EQ(p->deaths, 1);
    EXPECT_TRUE(p->collideWith(wall, p->x, p->y)) << "held inside";
    EXPECT_GT(p->x, before) << "carried along";
}

}  // namespace
}  // namespace hazardstest
