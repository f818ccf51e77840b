// The player in a level read from a file: real walls, ladders, a spawn
// checkpoint and a camera node whose timed-move numbers are absent.

#include <cmath>

#include "game/objects/CameraNode.h"
#include "game/objects/Checkpoint.h"
#include "game/loader_fixtures.h"
#include "player_fixture.h"

using namespace playertest;

namespace {

// The level comes from the fixture files under "player"; loading it fills TheWorld::player, which
// the fixture then reads, and the test world and camera are replaced by the level's.
struct PlayerInLevel : PlayerLevel {
    loadertest::FixtureLevelRoot root{"player"};
    std::shared_ptr<TheWorld> level;
    std::shared_ptr<ThePlayer> p;

    PlayerInLevel() {
        level = std::make_shared<TheWorld>(12);  // levels/Level1.oel
        world = level;
        TSL::camera = level->camera;
        settle();
        p = TheWorld::player;
        step(10);  // falls the 4 pixels onto the floor
    }

    void walkRightUntil(double x) {
        keyDown(kRight);
        // Capped at 300 steps so a wall cannot hold the loop forever; one step after release lets
        // the player stop.
        for (int i = 0; i < 300 && p->x < x; ++i) step();
        keyUp(kRight);
        step();
    }
};

}  // namespace

TEST_F(PlayerInLevel, StandsOnTheLevelsWalls) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 30);
    EXPECT_EQ(p->y + p->height, 120);
    EXPECT_EQ(p->getLayer(), 5);
}

TEST_F(PlayerInLevel, DiesBackToTheSpawnCheckpointItWalkedThrough) {
    // Before any checkpoint is touched a death leaves the player in place and logs an error.
    p->killPlayer();
    EXPECT_EQ(p->x, 30);
    EXPECT_EQ(logLines().back(), "Player Death Error! No starting checkpoint!");

    // Walking through checkpoint 2 at x 180 records it and stores mode 1; a later death returns
    // the player, camera and mode there.
    walkRightUntil(200);
    EXPECT_EQ(p->currentCheckpoint, 2);
    EXPECT_EQ(p->strobeModeStore, 1);
    EXPECT_EQ(p->strobeMode, 0);
    p->x = 30;
    p->killPlayer();
    EXPECT_EQ(p->x, 180);
    EXPECT_EQ(p->y, 90);
    EXPECT_EQ(TSL::camera->x, 180);
    EXPECT_EQ(p->strobeMode, 1);

    // Mode 1 fades between pulses once the cycle runs.
    tap(kR);
    step(3);
    EXPECT_TRUE(TheWorld::strobeMode);
    EXPECT_DOUBLE_EQ(p->img->getAlpha(), 0.1);
}

TEST_F(PlayerInLevel, ClimbsARealLadder) {
    // The ladder stands near x 95; holding Up climbs, Space lets go and the player falls back to
    // the floor.
    walkRightUntil(95);
    double floorY = p->y;
    keyDown(kUp);
    step(20);
    EXPECT_TRUE(p->onFence);
    EXPECT_LT(p->y, floorY - 10);
    keyUp(kUp);
    keyDown(kSpace);
    step();
    EXPECT_FALSE(p->onFence);
    keyUp(kSpace);
    step(40);
    EXPECT_EQ(p->y, floorY);
}

TEST_F(PlayerInLevel, ACameraNodeWithoutTimedMoveNumbersLeavesTheCameraAlone) {
    // The camera node past x 250 has no timed-move numbers, so no move starts and the camera stays
    // at 0, finite.
    walkRightUntil(250);
    step(5);
    EXPECT_FALSE(p->cam_moveXOn);
    EXPECT_FALSE(p->cam_moveYOn);
    EXPECT_EQ(p->cam_xScrollFactor, 1);
    EXPECT_TRUE(std::isfinite(TSL::camera->x));
    EXPECT_TRUE(std::isfinite(TSL::camera->y));
    EXPECT_EQ(TSL::camera->x, 0);
    EXPECT_EQ(TSL::camera->y, 0);
    EXPECT_FALSE(p->cam_disableXScroll);
}
