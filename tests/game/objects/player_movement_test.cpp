#include <cmath>
#include <cstdint>
#include <vector>

#include "player_fixture.h"

using namespace playertest;

namespace {

// A player standing on a floor: cell (2, 1) puts its box at y 30..56, so the
// floor's top edge is at 56.
struct PlayerStanding : PlayerLevel {
    std::shared_ptr<ThePlayer> p;
    PlayerStanding() {
        floorAt(56);
        p = addPlayer(2, 1);
        settle();
        step();  // the first step ignores the walking keys
    }
};

}  // namespace

TEST_F(PlayerStanding, ConstructionPlacesThePlayerOnItsCellAndSetsItUp) {
    EXPECT_EQ(p->x, 60);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(p->startX, 60);
    EXPECT_EQ(p->startY, 30);
    EXPECT_EQ(p->width, 13);
    EXPECT_EQ(p->height, 26);
    EXPECT_EQ(p->getType(), "player");
    EXPECT_EQ(p->toString(), "ThePlayer");
    ASSERT_NE(p->img, nullptr);
    EXPECT_EQ(p->getGraphic(), p->img);
    EXPECT_TRUE(p->img->smooth);
    EXPECT_EQ(TheWorld::strobeInterval, 5);
    // PlayerStanding on the floor: no gravity accumulates.
    step(5);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(p->ySpeed, 0);
}

TEST_F(PlayerLevel, AStartCellBeyondTheIntRangeSaturatesInsteadOfWrapping) {
    // The start position is a whole pixel number; 100 million cells (3
    // billion pixels) do not fit, so it stops at the range's ends.
    auto far = std::make_shared<ThePlayer>(100000000, -100000000, 0, 10);
    EXPECT_EQ(far->startX, INT32_MAX);
    EXPECT_EQ(far->startY, INT32_MIN);
    EXPECT_EQ(far->x, far->startX);
    EXPECT_EQ(far->y, far->startY);
}

TEST_F(PlayerStanding, WalkingReachesItsFirstPixelOnTheFourthStepThenOneThenTwo) {
    keyDown(kRight);
    const int expected[] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 14; ++i) {
        double before = p->x;
        step();
        SCOPED_TRACE(::testing::Message() << "step " << i + 1);
        EXPECT_EQ(p->x - before, expected[i]);
    }
    // Released on the ground it stops at once.
    keyUp(kRight);
    step();
    EXPECT_EQ(p->xSpeed, 0);
    double x = p->x;
    step(3);
    EXPECT_EQ(p->x, x);
}

TEST_F(PlayerStanding, LeftKeysWalkLeftWithEitherBinding) {
    for (int key : {kLeft, kA}) {
        double start = p->x;
        keyDown(key);
        step(8);
        keyUp(key);
        step();
        EXPECT_EQ(p->x, start - 5) << key;
    }
}

TEST_F(PlayerStanding, BothWalkingKeysHeldStandStillAndASecondKeyStopsARunner) {
    keyDown(kD);
    step(12);
    ASSERT_GT(p->xSpeed, 1);
    keyDown(kLeft);
    double x = p->x;
    for (int i = 0; i < 10; ++i) {
        step();
        // Left sets -0.3, then right zeroes that and adds 0.3: below a pixel.
        EXPECT_EQ(p->x, x);
    }
}

TEST_F(PlayerLevel, IgnoresTheWalkingKeysOnlyInItsFirstStep) {
    floorAt(56);
    auto p = addPlayer(2, 1);
    settle();
    keyDown(kRight);
    step();
    EXPECT_EQ(p->xSpeed, 0);
    step();
    EXPECT_NEAR(p->xSpeed, 0.3 * 0.9, 1e-12);
}

TEST_F(PlayerLevel, AFallMovesItsFirstPixelInTheFifthStep) {
    auto p = addPlayer(2, 1);
    settle();
    const double speeds[] = {0.297, 0.591, 0.882, 1.170};
    for (double s : speeds) {
        step();
        EXPECT_EQ(p->y, 30);
        EXPECT_NEAR(p->ySpeed, s, 0.0005);
    }
    step();
    EXPECT_EQ(p->y, 31);
}

TEST_F(PlayerLevel, FallingOntoAWallStopsOnItsTopEdge) {
    auto p = addPlayer(2, 0);
    floorAt(200);
    settle();
    step(60);
    EXPECT_EQ(p->y + p->height, 200);
    EXPECT_EQ(p->ySpeed, 0);
    step(5);
    EXPECT_EQ(p->y + p->height, 200);
}

TEST_F(PlayerStanding, AJumpRisesFiftyFivePixelsAndLandsAgain) {
    tap(kSpace);
    step();
    // The impulse comes after this step's move; friction follows.
    EXPECT_NEAR(p->ySpeed, -6.5 * 0.99, 1e-12);
    EXPECT_EQ(p->y, 30);
    double top = p->y;
    int apexStep = 0;
    for (int i = 1; i <= 60; ++i) {
        step();
        if (p->y < top) {
            top = p->y;
            apexStep = i;
        }
    }
    EXPECT_EQ(top, 30 - 55);
    EXPECT_EQ(apexStep, 17);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(p->ySpeed, 0);
}

TEST_F(PlayerStanding, ACeilingStopsAJump) {
    block(p->x, -10);  // bottom edge at 20, ten pixels above the head
    settle();
    tap(kSpace);
    step(4);
    EXPECT_EQ(p->y, 20);
    EXPECT_GE(p->ySpeed, 0);
}

TEST_F(PlayerStanding, NoJumpInTheAir) {
    tap(kSpace);
    step(3);
    double ys = p->ySpeed;
    tap(kSpace);
    step();
    EXPECT_NEAR(p->ySpeed, (ys + 0.3) * 0.99, 1e-9);
}

TEST_F(PlayerStanding, HalfTimeRateJumpsHarderFallsSlowerAndCountsHalfPixels) {
    TheWorld::timeRate = 0.5;
    tap(kSpace);
    step();
    EXPECT_NEAR(p->ySpeed, -6.9 * 0.99, 1e-12);
    step();
    EXPECT_EQ(p->y, 30 - 3);  // six pixels at half a pixel each
    EXPECT_NEAR(p->ySpeed, (-6.9 * 0.99 + 0.15) * 0.99, 1e-12);
    double top = p->y;
    for (int i = 0; i < 60; ++i) {
        step();
        top = std::min(top, p->y);
    }
    EXPECT_EQ(top, 30 - 52.5);
}

TEST_F(PlayerStanding, WallsStopWalkingAtTheirEdge) {
    block(90, 26);  // left edge at 90; the player's right edge is at 73
    settle();
    keyDown(kRight);
    step(40);
    EXPECT_EQ(p->x + p->width, 90);
}

TEST_F(PlayerLevel, SolidTypesPerAxis) {
    // Horizontal: every type of the table blocks, a ladder does not.
    struct Case { const char* type; bool blocksWalk; bool blocksFall; bool isGround; };
    const Case cases[] = {
        {"wall", true, true, true},
        {"MovingWall", true, true, true},
        {"monsterGun", true, true, true},
        {"ProjectileGun", true, true, true},
        {"spring", true, false, true},
        {"ladder", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        world = std::make_shared<tessel::World>();
        floorAt(56);
        auto p = addPlayer(2, 1);
        // A box right of the player, on the floor.
        block(80, 26, c.type);
        settle();
        step();
        keyDown(kRight);
        step(30);
        keyUp(kRight);
        step();
        if (c.blocksWalk) EXPECT_EQ(p->x + p->width, 80);
        else EXPECT_GT(p->x + p->width, 80);

        // A box below a falling player, in place of the floor.
        world = std::make_shared<tessel::World>();
        auto q = addPlayer(2, 0);
        block(60, 200, c.type);
        floorAt(400);
        settle();
        step(80);
        EXPECT_EQ(q->y + q->height, c.blocksFall ? 200 : 400);

        // PlayerStanding exactly on the box: a jump is allowed only on ground.
        world = std::make_shared<tessel::World>();
        auto r = addPlayer(2, 1);
        block(60, 56, c.type);
        settle();
        step();
        tap(kSpace);
        step();
        if (c.isGround) EXPECT_LT(r->ySpeed, -6);
        else EXPECT_GT(r->ySpeed, 0);
    }
}

TEST_F(PlayerLevel, ReleasingAWalkingKeyInTheAirKeepsTheSpeedWhichDecays) {
    floorAt(56, -300, 12);  // floor up to x 60
    auto p = addPlayer(0, 1);
    settle();
    step();
    keyDown(kRight);
    // Walk off the ledge at x 60.
    while (p->x < 70) step();
    ASSERT_NE(p->ySpeed, 0);
    keyUp(kRight);
    double xs = p->xSpeed;
    step();
    EXPECT_NEAR(p->xSpeed, xs * 0.9, 1e-12);
    EXPECT_EQ(p->cameraMoveX, 0);
    // Once under a pixel per step it is zeroed before the move, in the air too.
    while (std::fabs(p->xSpeed) >= 1) step();
    EXPECT_GT(p->xSpeed, 0);
    step();
    EXPECT_EQ(p->xSpeed, 0);
}

TEST_F(PlayerLevel, StrobeModeOneFadesBetweenPulses) {
    auto p = addPlayer(2, 1, 1);
    settle();
    TheWorld::strobeState = false;
    step();
    EXPECT_DOUBLE_EQ(p->img->getAlpha(), 0.1);
    TheWorld::strobeState = true;
    step();
    EXPECT_DOUBLE_EQ(p->img->getAlpha(), 1);
}

TEST_F(PlayerLevel, StrobeModeTwoMovesOnlyOnPulsesButTakesImpulses) {
    floorAt(56);
    auto p = addPlayer(2, 1, 2);
    settle();
    step();
    TheWorld::strobeState = false;
    tap(kSpace);
    step();
    tap(kSpace);
    step();
    EXPECT_DOUBLE_EQ(p->ySpeed, -13);
    EXPECT_EQ(p->y, 30);
    keyDown(kRight);
    step(6);
    EXPECT_EQ(p->x, 60);
    EXPECT_GT(p->xSpeed, 1);
    TheWorld::strobeState = true;
    step();
    EXPECT_EQ(p->y, 30 - 13);
    EXPECT_GT(p->x, 60);
}

TEST_F(PlayerLevel, StrobeModeTwoIsPulledByNoGravityBetweenPulses) {
    auto p = addPlayer(2, 1, 2);
    settle();
    TheWorld::strobeState = false;
    step(10);
    EXPECT_EQ(p->ySpeed, 0);
    EXPECT_EQ(p->y, 30);
}

TEST_F(PlayerLevel, AModeWithoutAPictureKeepsTheOldSprite) {
    auto p = addPlayer(2, 1, 7);
    settle();
    EXPECT_EQ(p->img, nullptr);
    EXPECT_EQ(p->getGraphic(), nullptr);
    step(3);  // no sprite to fade: no crash
    EXPECT_EQ(p->strobeMode, 7);

    auto q = addPlayer(4, 1, 0);
    settle();
    auto old = q->img;
    q->strobeModeStore = 3;
    q->killPlayer();
    EXPECT_EQ(q->strobeMode, 3);
    EXPECT_EQ(q->img, old);
    EXPECT_EQ(q->getGraphic(), old);
    step();
}

TEST_F(PlayerLevel, ClimbingTakesHoldMovesAPixelPerStepAndLetsGo) {
    floorAt(200);
    auto ladder = block(60, 0, "ladder", 30, 200);
    auto p = addPlayer(2, 5);  // y 150: falls 24 pixels onto the floor
    settle();
    step(30);
    ASSERT_EQ(p->y + p->height, 200);
    // A ladder reports the player each step before it updates.
    auto climbStep = [&] {
        p->collideWithFence = true;
        step();
    };
    keyDown(kUp);
    climbStep();
    EXPECT_TRUE(p->onFence);
    double y0 = p->y;
    for (int i = 0; i < 20; ++i) climbStep();
    EXPECT_LT(p->y, y0 - 10);
    double y1 = p->y;
    climbStep();
    EXPECT_EQ(p->y, y1 - 1);
    // Released: it stops and hangs there without gravity.
    keyUp(kUp);
    climbStep();
    double y2 = p->y;
    climbStep();
    climbStep();
    EXPECT_EQ(p->y, y2);
    EXPECT_TRUE(p->onFence);
    // Space lets go, and no jump happens while climbing.
    keyDown(kSpace);
    climbStep();
    EXPECT_FALSE(p->onFence);
    keyUp(kSpace);
    step(40);
    EXPECT_EQ(p->y + p->height, 200);
}

TEST_F(PlayerLevel, LeavingTheLadderEndsTheClimb) {
    block(60, 100, "ladder", 30, 30);
    auto p = addPlayer(2, 3);  // y 90: overlaps the ladder
    settle();
    p->collideWithFence = true;
    keyDown(kDown);
    step();
    EXPECT_TRUE(p->onFence);
    keyUp(kDown);
    p->x = 200;  // off the ladder
    step();
    EXPECT_FALSE(p->onFence);
}

TEST_F(PlayerLevel, ResetValuesClearsTheStepFlagsAndPlatformWhenOffAMovingWall) {
    auto p = addPlayer(2, 1);
    auto mw = block(60, 40, "MovingWall");
    settle();
    p->pressed = p->collideWithFence = p->onPlatform = true;
    p->resetValues();
    EXPECT_FALSE(p->pressed);
    EXPECT_FALSE(p->collideWithFence);
    EXPECT_FALSE(p->onLadder);
    EXPECT_TRUE(p->onPlatform);  // still overlapping the moving wall
    world->remove(mw);
    settle();
    p->resetValues();
    EXPECT_FALSE(p->onPlatform);
}

TEST_F(PlayerLevel, MembersAnswerByName) {
    auto p = addPlayer(2, 1);
    EXPECT_TRUE(p->setMember("xSpeed", tessel::Value(2.5)));
    EXPECT_EQ(p->xSpeed, 2.5);
    EXPECT_TRUE(p->setMember("strobeMode", tessel::Value(2)));
    EXPECT_EQ(p->strobeMode, 2);
    EXPECT_EQ(tessel::toNumber(p->getMember("currentCheckpoint")), 1);
    EXPECT_TRUE(p->setMember("x", tessel::Value(99.0)));
    EXPECT_EQ(p->x, 99);
    p->callMember("cam_MoveToXPos", {tessel::Value(300.0), tessel::Value(2.0)});
    EXPECT_TRUE(p->cam_moveXOn);
}
