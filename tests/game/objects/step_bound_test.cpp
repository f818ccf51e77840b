// Pixel-by-pixel walks stop after a fixed number of pixels per step, so a
// speed taken from a level file (or pumped up by a spring) cannot turn one
// step into a billion collision probes. Below the bound nothing changes.

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "game/StepBound.h"
#include "game/objects/ThePlayer.h"
#include "monster_fixture.h"

using namespace monstertest;

namespace {

constexpr int kBound = stepbound::kMaxPixelsPerStep;
const double kInf = std::numeric_limits<double>::infinity();

TEST(StepBound, WalkLengthIsTheCountUpToTheBound) {
    const std::pair<int, int> cases[] = {
        {0, 0},          {1, 1},           {-1, 1},          {30, 30},
        {kBound, kBound}, {kBound + 1, kBound}, {-kBound - 1, kBound},
        {INT_MAX, kBound}, {INT_MIN, kBound},
    };
    for (auto [count, length] : cases) EXPECT_EQ(stepbound::walkLength(count), length) << count;
    // Far above anything the physics gives: a player falls at most about a
    // tile per step.
    EXPECT_GE(kBound, 30 * 30);
}

struct Bound : Level {};

TEST_F(Bound, MonsterWalksAtMostTheBoundInItsDirection) {
    struct Case {
        double speed;
        int pixels;  // moved in one step
    };
    const Case cases[] = {
        {2.5, 2},
        {kBound - 0.5, kBound - 1},
        {kBound, kBound},
        {kBound + 1, kBound},
        {1e6, kBound},
        {1e9, kBound},
        {1e308, kBound},
        {kInf, kBound},
    };
    floorAt(21, -3000, 240);
    for (const Case& c : cases) {
        for (int dir : {0, 1}) {
            SCOPED_TRACE("speed " + std::to_string(c.speed) + " dir " + std::to_string(dir));
            auto m = addMonster(10, 0, 0, dir, c.speed);
            settle();
            step();
            EXPECT_EQ(m->x, 300 + (dir ? c.pixels : -c.pixels));
            EXPECT_EQ(m->y, 0);
            world->remove(m);
            settle();
        }
    }
}

TEST_F(Bound, SolidsWithinTheBoundStillStopAFastMonster) {
    floorAt(21);
    block(600, -9);
    auto m = addMonster(0, 0, 0, 1, 1e9);
    settle();
    step();
    EXPECT_EQ(m->x, 572);  // its right edge on the block's left edge
    EXPECT_EQ(m->xSpeed, 0);
    EXPECT_EQ(m->currSpeed, 1e9);
}

TEST_F(Bound, MonsterFallsAtMostTheBound) {
    // A spring multiplies a monster's vertical speed again and again.
    auto m = addMonster(0, 0, 0, 1, 0);
    settle();
    m->ySpeed = 1e12;
    step();
    EXPECT_EQ(m->y, kBound);

    // Half the time rate halves every pixel, not the count's bound.
    TheWorld::timeRate = 0.5;
    m->ySpeed = -1e12;
    step();
    EXPECT_EQ(m->y, kBound - kBound * 0.5);
}

TEST_F(Bound, MonsterLandsOnAFloorWithinTheBound) {
    block(0, 500);
    auto m = addMonster(0, 0, 0, 1, 0);
    settle();
    m->ySpeed = 1e9;
    step();
    EXPECT_EQ(m->y, 479);
    EXPECT_EQ(m->ySpeed, 0);
}

TEST_F(Bound, PlayerPushedFarWalksAtMostTheBound) {
    // Whatever sets the player's speeds (a mover pushing it), its own walk
    // takes at most the bound per axis and step.
    struct Case {
        double xSpeed, ySpeed;
        double dx, dy;
    };
    const Case cases[] = {
        {1e9, 0, kBound, 0},
        {-kInf, 0, -kBound, 0},
        {0, 5e6, 0, kBound},
        {0, -1e300, 0, -kBound},
        {-7.5, 12.2, -7, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xSpeed) + " " + std::to_string(c.ySpeed));
        auto p = std::make_shared<ThePlayer>(10, 10, 0, 10);
        place(p);
        p->xSpeed = c.xSpeed;
        p->ySpeed = c.ySpeed;
        p->adjustXPosition();
        p->adjustYPosition();
        EXPECT_EQ(p->x, 300 + c.dx);
        EXPECT_EQ(p->y, 300 + c.dy);
        world->remove(p);
        settle();
    }
}

TEST_F(Bound, PlayerStillStopsAtAWallWithinTheBound) {
    auto p = std::make_shared<ThePlayer>(0, 0, 0, 10);
    place(p);
    block(400, 0);
    settle();
    p->xSpeed = 1e9;
    p->adjustXPosition();
    EXPECT_EQ(p->x, 387);
    EXPECT_EQ(p->xSpeed, 0);
}

}  // namespace
