// Monsters: construction, walking, falling, solids, turning at nodes,
// killing the player, being killed, and the monster count.

#include <cmath>
#include <string>
#include <vector>

#include "game/objects/TheWall.h"
#include "monster_fixture.h"

using namespace monstertest;
using tessel::Value;

namespace {

struct Monster : Level {};

// ---- construction -------------------------------------------------------------

TEST_F(Monster, ConstructionPlacesSizesAndPointsTheMonster) {
    struct Case {
        double cellX, cellY;
        int mode, layer, initDir;
        double speed;
        double x, y;
        double currSpeed;
        const char* sprite;
    };
    const Case cases[] = {
        {2, 3, 0, 7, 0, 1.5, 60, 90, -1.5, "gfx/theMonster.png"},
        {2.5, 1.25, 1, 10, 1, 2, 75, 37, 2, "gfx/theMonster_1.png"},  // truncated pixels
        {-0.9, 0, 2, 3, 7, 1, -27, 0, 1, "gfx/theMonster_2.png"},      // toward zero; any non-zero dir is right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        TheMonster m(c.cellX, c.cellY, c.mode, c.layer, c.initDir, c.speed);
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
        EXPECT_EQ(m.startX, static_cast<int>(c.x));
        EXPECT_EQ(m.startY, static_cast<int>(c.y));
        EXPECT_EQ(m.width, 28);
        EXPECT_EQ(m.height, 21);
        EXPECT_EQ(m.originX, 0);
        EXPECT_EQ(m.originY, 0);
        EXPECT_EQ(m.getType(), "monster");
        EXPECT_EQ(m.getLayer(), c.layer);
        EXPECT_EQ(m.toString(), "TheMonster");
        EXPECT_EQ(m.strobeMode, c.mode);
        EXPECT_EQ(m.currSpeed, c.currSpeed);
        EXPECT_EQ(m.defSpeed, c.speed);
        EXPECT_EQ(m.xSpeed, 0);
        EXPECT_EQ(m.ySpeed, 0);
        ASSERT_NE(m.img, nullptr);
        EXPECT_EQ(m.getGraphic(), m.img);
        EXPECT_EQ(m.img->getSource(), TSL::getBitmap(c.sprite));
        EXPECT_FALSE(m.img->smooth);
    }
}

TEST_F(Monster, LevelObjectsReachItsMembersByName) {
    auto m = addMonster(0, 0, 0, 1, 2);
    for (const char* name : {"x", "y", "xSpeed", "ySpeed", "onPlatform", "strobeMode", "img"})
        EXPECT_TRUE(m->hasMember(name)) << name;
    m->setMember("strobeMode", Value(2));
    m->setMember("ySpeed", Value(-4.5));
    EXPECT_EQ(m->strobeMode, 2);
    EXPECT_EQ(m->ySpeed, -4.5);
    EXPECT_EQ(tessel::toNumber(m->getMember("currSpeed")), 2);
}

// ---- walking ------------------------------------------------------------------

TEST_F(Monster, WalksWholePixelsOfItsSpeedInItsDirection) {
    // Speed per step -> pixels per step: the fraction is dropped.
    const std::vector<std::pair<double, int>> speeds = {{0.5, 0}, {1, 1}, {1.5, 1}, {2.9, 2}, {3, 3}};
    floorAt(21);
    for (auto [speed, pixels] : speeds) {
        for (int dir : {0, 1}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + " dir " + std::to_string(dir));
            auto m = addMonster(10, 0, 0, dir, speed);
            settle();
            step(10);
            EXPECT_EQ(m->x, 300 + (dir ? 10 : -10) * pixels);
            EXPECT_EQ(m->y, 0);
            EXPECT_EQ(m->xSpeed, dir ? speed : -speed);
            world->remove(m);
            settle();
        }
    }
}

TEST_F(Monster, WithoutASpeedItStandsStillAndStillKills) {
    // A level node without "defSpeed" passes not-a-number.
    floorAt(21);
    auto m = addMonster(3, 0, 0, 1, std::nan(""));
    auto p = addIdlePlayer(10, 0);
    settle();
    step(5);
    EXPECT_EQ(m->x, 90);
    EXPECT_EQ(m->y, 0);
    p->x = 95;
    p->y = 0;
    step();
    EXPECT_EQ(p->x, 300);
}

TEST_F(Monster, HalfTimeRateHalvesEveryMovedPixel) {
    TheWorld::timeRate = 0.5;
    floorAt(21);
    auto slow = addMonster(0, 0, 0, 1, 1);
    auto fast = addMonster(10, 0, 0, 1, 2);
    settle();
    step(10);
    EXPECT_EQ(slow->x, 5);
    EXPECT_EQ(fast->x, 310);
}

TEST_F(Monster, SolidsStopItsWalkOthersLetItThrough) {
    struct Case {
        const char* type;
        double endX;  // after 40 steps right from x 0, with a box at x 40
    };
    const Case cases[] = {
        {"wall", 12}, {"MovingWall", 12}, {"ProjectileGun", 12}, {"spring", 12},
        // A monster released inside its gun walks out of it.
        {"monsterGun", 40}, {"player", 40},
    };
    floorAt(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto box = block(40, -9, c.type);
        auto m = addMonster(0, 0, 0, 1, 1);
        box->active = false;
        settle();
        step(40);
        EXPECT_EQ(m->x, c.endX);
        if (c.endX == 12) {
            // It keeps pressing against the solid: blocked this step, still facing it.
            EXPECT_EQ(m->xSpeed, 0);
            EXPECT_EQ(m->currSpeed, 1);
        }
        world->remove(box);
        world->remove(m);
        settle();
    }
}

// ---- falling ------------------------------------------------------------------

TEST_F(Monster, FallsUnderGravityAndLandsTouchingTheWall) {
    block(0, 60);
    auto m = addMonster(0, 0, 0, 1, 0);
    settle();
    // Speeds 0, 0.3, 0.6, 0.9 move nothing; 1.2 moves the first pixel.
    step(4);
    EXPECT_EQ(m->y, 0);
    EXPECT_NEAR(m->ySpeed, 1.2, 1e-9);
    step(1);
    EXPECT_EQ(m->y, 1);
    step(40);
    EXPECT_EQ(m->y, 39);  // bottom edge on the wall's top edge
    EXPECT_EQ(m->ySpeed, 0);
    EXPECT_EQ(m->x, 0);
    step(5);
    EXPECT_EQ(m->y, 39);
}

TEST_F(Monster, WalksAlongLevelWallsAndStopsAtOne) {
    // The level's own blocks: a floor row of cells 0 to 5 on row 1 and a
    // wall at cell (5, 0).
    for (int cx = 0; cx <= 5; ++cx) world->add(std::make_shared<TheWall>(cx, 1, 8));
    world->add(std::make_shared<TheWall>(5, 0, 8));
    auto m = addMonster(1, 0, 0, 1, 2);
    settle();
    step(60);
    EXPECT_EQ(m->y, 9);    // fell onto the floor: bottom edge at 30
    EXPECT_EQ(m->x, 122);  // right edge against the wall at 150
    EXPECT_EQ(m->ySpeed, 0);
    EXPECT_EQ(m->xSpeed, 0);
}

TEST_F(Monster, GroundTypesHoldItSpringsAndMonsterGunsDoNot) {
    struct Case {
        const char* type;
        double endY;
    };
    // A box at y 60, a wall further down at y 150.
    const Case cases[] = {
        {"wall", 39}, {"MovingWall", 39}, {"ProjectileGun", 39}, {"spring", 129}, {"monsterGun", 129},
    };
    block(0, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto box = block(0, 60, c.type);
        auto m = addMonster(0, 0, 0, 1, 0);
        box->active = false;
        settle();
        step(60);
        EXPECT_EQ(m->y, c.endY);
        EXPECT_EQ(m->ySpeed, 0);
        world->remove(box);
        world->remove(m);
        settle();
    }
}

TEST_F(Monster, AFastFallStopsAtTheFirstPixelThatWouldMeetASolid) {
    // One move from y 0 at the given speed; the box's edge lies near where
    // the fall ends. The monster is 21 px high and each probe looks one
    // pixel ahead, so its last probe reaches the pixel past the fall.
    struct Case {
        double ySpeed, timeRate;
        double boxEdge;  // the box's top (falling) or its bottom (rising)
        double endY;
        bool stopped;  // a probe met the box: the speed is gone
    };
    const Case cases[] = {
        {40, 1, 50, 29, true},          // met midway: bottom edge on the box's top
        {40, 1, 60, 39, true},          // met by the last probe only
        {40, 1, 61, 40, false},         // the whole fall: it ends touching the box
        {40, 1, 600, 40, false},        // nothing near
        {-40, 1, -30, -30, true},       // rising into a ceiling: top edge on its bottom
        {-40, 1, -41, -40, false},      // the whole rise
        {80, 0.5, 41, 19.5, true},      // half pixels: the last probe reaches 41.5
        {80, 0.5, 42, 20, false},
        {3000, 1, 1040, 1019, true},    // past the step bound, met near its end
        {3000, 1, 1046, 1024, false},   // cut at the step bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ySpeed " << c.ySpeed << ", box edge at " << c.boxEdge);
        TheWorld::timeRate = c.timeRate;
        auto box = block(0, c.ySpeed > 0 ? c.boxEdge : c.boxEdge - 30);
        auto m = addMonster(0, 0, 0, 1, 0);
        box->active = false;
        settle();
        m->ySpeed = c.ySpeed;
        m->adjustYPosition();
        EXPECT_EQ(m->y, c.endY);
        EXPECT_EQ(m->ySpeed, c.stopped ? 0 : c.ySpeed);
        EXPECT_EQ(m->x, 0);
        world->remove(box);
        world->remove(m);
        settle();
    }
}

TEST_F(Monster, HalfTimeRateCountsFallingStepsFromHalfTheSpeed) {
    TheWorld::timeRate = 0.5;
    auto m = addMonster(0, 0, 0, 1, 0);
    settle();
    // Gravity is not scaled: the speed reaches 1.8 and then 2.1, but only
    // half of it counts pixels, each of which moves half a pixel.
    step(7);
    EXPECT_EQ(m->y, 0);
    step(1);
    EXPECT_EQ(m->y, 0.5);
}

// ---- strobe modes ---------------------------------------------------------------

TEST_F(Monster, ModeTwoStandsFrozenBetweenPulses) {
    auto m = addMonster(0, 0, 2, 1, 1);
    m->ySpeed = 3;
    TheWorld::strobeState = false;
    settle();
    step(10);
    EXPECT_EQ(m->x, 0);
    EXPECT_EQ(m->y, 0);
    EXPECT_EQ(m->ySpeed, 3);  // no gravity either
    TheWorld::strobeState = true;
    step(1);
    EXPECT_EQ(m->x, 1);
    EXPECT_EQ(m->y, 3);
    EXPECT_NEAR(m->ySpeed, 3.3, 1e-9);
}

TEST_F(Monster, ModeOneFadesBetweenPulses) {
    struct Case {
        int mode;
        bool pulse;
        double alpha;
    };
    const Case cases[] = {{0, false, 1}, {1, false, 0.1}, {1, true, 1}, {2, false, 1}};
    for (const Case& c : cases) {
        auto m = addMonster(0, 0, c.mode, 1, 0);
        settle();
        TheWorld::strobeState = c.pulse;
        step();
        EXPECT_DOUBLE_EQ(m->img->getAlpha(), c.alpha) << "mode " << c.mode << " pulse " << c.pulse;
        world->remove(m);
        settle();
    }
}

// ---- turning --------------------------------------------------------------------

TEST_F(Monster, TurnsInTheStepItEntersANodeAndWalksBack) {
    floorAt(21);
    auto node = addNode(2, 0);  // x 58 .. 92
    auto m = addMonster(0, 0, 0, 1, 1);
    settle();
    step(30);
    EXPECT_EQ(m->x, 30);
    EXPECT_EQ(m->currSpeed, 1);
    step(1);  // x 31: its right edge is inside the node
    EXPECT_EQ(m->x, 31);
    EXPECT_EQ(m->currSpeed, -1);
    step(9);
    EXPECT_EQ(m->x, 22);
    EXPECT_EQ(m->currSpeed, -1);
}

TEST_F(Monster, NodeSwitchedOffLetsMonstersPassAndSwitchedOnTurnsTheNextOne) {
    floorAt(21);
    auto node = addNode(2, 0);
    auto first = addMonster(0, 0, 0, 1, 1);
    settle();
    // Switches reach the node by name.
    node->callMember("toggleObj");
    EXPECT_FALSE(node->collidable);
    step(100);
    EXPECT_EQ(first->x, 100);
    EXPECT_EQ(first->currSpeed, 1);

    node->callMember("toggleObj");
    EXPECT_TRUE(node->collidable);
    auto second = addMonster(0, 0, 0, 1, 1);
    settle();
    step(31);
    EXPECT_EQ(second->x, 31);
    EXPECT_EQ(second->currSpeed, -1);
    EXPECT_EQ(first->currSpeed, 1);  // already past it
}

TEST_F(Monster, BlockedOnANodeItDoesNotTurn) {
    floorAt(21);
    addNode(2, 0);
    block(88, -9);  // a wall touching the monster's right edge
    auto m = addMonster(2, 0, 0, 1, 1);
    settle();
    ASSERT_EQ(m->x, 60);
    step(5);
    EXPECT_EQ(m->x, 60);
    EXPECT_EQ(m->xSpeed, 0);
    EXPECT_EQ(m->currSpeed, 1);
}

TEST_F(Monster, ModeTwoOnANodeFlipsEveryStepAndLeavesTheWayThatHoldsAtThePulse) {
    floorAt(21);
    addNode(2, 0);
    auto m = addMonster(2, 0, 2, 1, 1);
    TheWorld::strobeState = false;
    settle();
    std::vector<double> seen;
    for (int i = 0; i < 3; ++i) {
        step();
        seen.push_back(m->currSpeed);
    }
    EXPECT_EQ(seen, (std::vector<double>{-1, 1, -1}));
    EXPECT_EQ(m->x, 60);
    TheWorld::strobeState = true;
    step();
    EXPECT_EQ(m->x, 59);
}

// ---- killing the player -----------------------------------------------------------

TEST_F(Monster, KillsATouchingPlayerUnlessFadedBetweenPulses) {
    struct Case {
        int monsterMode;
        bool pulse;
        int playerMode;
        bool kills;
    };
    const Case cases[] = {
        {0, false, 0, true},  {0, true, 1, true},
        {1, false, 0, false}, {1, false, 1, false},
        {1, true, 0, true},   {1, true, 1, true},  // whatever the player's mode
        {2, false, 1, true},  // frozen, but still deadly
    };
    floorAt(21);
    for (const Case& c : cases) {
        SCOPED_TRACE("monster " + std::to_string(c.monsterMode) + " pulse " + std::to_string(c.pulse) +
                     " player " + std::to_string(c.playerMode));
        auto m = addMonster(0, 0, c.monsterMode, 1, 0);
        auto p = addIdlePlayer(10, 0, c.playerMode);
        settle();
        p->x = 10;  // inside the monster's box
        p->y = -5;
        TheWorld::strobeState = c.pulse;
        const size_t deaths = countLog("Player Death Error! No starting checkpoint!");
        step();
        if (c.kills) {
            EXPECT_EQ(p->x, 300);
            EXPECT_EQ(p->y, 0);
            EXPECT_EQ(countLog("Player Death Error! No starting checkpoint!"), deaths + 1);
        } else {
            EXPECT_EQ(p->x, 10);
            EXPECT_EQ(p->y, -5);
            EXPECT_EQ(countLog("Player Death Error! No starting checkpoint!"), deaths);
        }
        world->remove(m);
        world->remove(p);
        settle();
    }
}

TEST_F(Monster, PlayerOnlyTouchingAnEdgeLives) {
    floorAt(21);
    auto m = addMonster(0, 0, 0, 1, 0);
    auto p = addIdlePlayer(10, 0);
    settle();
    p->x = 28;  // the player's left edge on the monster's right edge
    p->y = 0;
    step();
    EXPECT_EQ(p->x, 28);
}

// ---- being killed and the monster count ---------------------------------------------

TEST_F(Monster, KillMonsterRemovesItAndCountsItOutUnlessFadedBetweenPulses) {
    struct Case {
        int mode;
        bool pulse;
        bool dies;
    };
    const Case cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " pulse " + std::to_string(c.pulse));
        TheWorld::monsterCount = 3;
        auto m = addMonster(0, 0, c.mode, 1, 0);
        settle();
        TheWorld::strobeState = c.pulse;
        m->killMonster();
        EXPECT_EQ(TheWorld::monsterCount, c.dies ? 2 : 3);
        // The removal waits for the end of the step.
        EXPECT_EQ(world->typeCount("monster"), 1);
        settle();
        EXPECT_EQ(world->typeCount("monster"), c.dies ? 0 : 1);
        if (!c.dies) {
            world->remove(m);
            settle();
        }
    }
}

TEST_F(Monster, KilledTwiceInOneStepIsRemovedAndCountedOnce) {
    TheWorld::monsterCount = 2;
    auto m = addMonster(0, 0, 0, 1, 0);
    auto other = addMonster(5, 0, 0, 1, 0);
    settle();
    m->callMember("killMonster");  // as a hazard reaches it by name
    m->killMonster();
    EXPECT_EQ(TheWorld::monsterCount, 1);
    settle();
    EXPECT_EQ(world->typeCount("monster"), 1);
    EXPECT_EQ(world->getCount(), 1);
    // The next step's kill of an already removed monster changes nothing either.
    m->killMonster();
    EXPECT_EQ(TheWorld::monsterCount, 1);
    EXPECT_EQ(other->getWorld(), world.get());
}

TEST_F(Monster, KillAfterAnotherHazardRemovedItDoesNotCountAgain) {
    TheWorld::monsterCount = 1;
    auto m = addMonster(0, 0, 0, 1, 0);
    settle();
    // Gates and projectiles remove monsters themselves and lower the count.
    world->remove(m);
    TheWorld::monsterCount -= 1;
    m->killMonster();
    EXPECT_EQ(TheWorld::monsterCount, 0);
}

// ---- sprites ------------------------------------------------------------------------

TEST_F(Monster, ModeWithoutAPictureLeavesItUndrawnButAlive) {
    floorAt(21);
    std::shared_ptr<TheMonster> m;
    ASSERT_NO_THROW(m = addMonster(0, 0, 3, 1, 1));
    EXPECT_EQ(m->img, nullptr);
    EXPECT_EQ(m->getGraphic(), nullptr);
    auto p = addIdlePlayer(10, 0);
    settle();
    step(3);
    EXPECT_EQ(m->x, 3);
    p->x = 5;
    p->y = 0;
    step();
    EXPECT_EQ(p->x, 300);  // still deadly
}

TEST_F(Monster, ModeChangedToOneWithoutAPictureKeepsThePreviousPicture) {
    floorAt(21);
    auto m = addMonster(0, 0, 0, 1, 1);
    settle();
    auto before = m->img;
    m->strobeMode = 5;  // as a gate writes it
    ASSERT_NO_THROW(step(2));
    EXPECT_EQ(m->img, before);
    EXPECT_EQ(m->getGraphic(), before);
    EXPECT_EQ(m->img->getAlpha(), 1);
    EXPECT_EQ(m->x, 2);
}

// ---- moving platforms -------------------------------------------------------------------

TEST_F(Monster, OnPlatformHoldsOnlyWhileAMovingWallOverlapsIt) {
    auto m = addMonster(0, 0, 0, 1, 0);
    auto platformBox = block(10, 10, "MovingWall");
    platformBox->active = false;
    settle();
    m->onPlatform = true;
    step();
    EXPECT_TRUE(m->onPlatform);
    world->remove(platformBox);
    settle();
    step();
    EXPECT_FALSE(m->onPlatform);
}

// ---- nodes --------------------------------------------------------------------------------

TEST_F(Monster, NodeReachesTwoPixelsIntoItsNeighbours) {
    auto n = addNode(2, 3);
    EXPECT_EQ(n->x, 58);
    EXPECT_EQ(n->y, 88);
    EXPECT_EQ(n->width, 34);
    EXPECT_EQ(n->height, 34);
    EXPECT_EQ(n->originX, 0);
    EXPECT_EQ(n->originY, 0);
    EXPECT_EQ(n->getType(), "node");
    EXPECT_EQ(n->getLayer(), 10);
    EXPECT_EQ(n->getGraphic(), nullptr);
    EXPECT_EQ(n->toString(), "MonsterNode");
    EXPECT_TRUE(n->collidable);
    n->toggleObj();
    EXPECT_FALSE(n->collidable);
    n->toggleObj();
    EXPECT_TRUE(n->collidable);
}

}  // namespace
