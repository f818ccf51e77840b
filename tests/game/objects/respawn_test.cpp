/*
 * Checks checkpoints and the player's death and respawn. Touching a checkpoint records its number
 * and stored strobe mode in the player. killPlayer returns the player to the registered checkpoint
 * of that number, or to the level start. PlayerRespawn builds a long floor, adds the main player
 * at cell (2, 1) and steps once. Checkpoints go into TheWorld::checkpointArray only when asked.
 * Camera moves, log lines, reset fields and debug-console checkpoint stepping are checked after
 * each death or key press.
 */
#include <cstdint>
#include <memory>

#include "game/objects/Checkpoint.h"
#include "player_fixture.h"

using namespace playertest;

namespace {

struct PlayerRespawn : PlayerLevel {
    std::shared_ptr<ThePlayer> p;

    PlayerRespawn() {
        floorAt(56, -3000, 400);
        p = addPlayer(2, 1);  // start (60, 30)
        // Settling and one step put the player into the world on the floor before any test runs.
        settle();
        step();
    }

    // A checkpoint at cell (cx, 1), registered as a spawn point when asked,
    // as the loader does.
    std::shared_ptr<Checkpoint> checkpoint(int cx, int number, bool spawn, int store = 0) {
        auto c = std::make_shared<Checkpoint>(cx, 1, number, store);
        world->add(c);
        // Only spawn points are registered. An unregistered checkpoint still records its number in
        // the player, and that number then leads to the start.
        if (spawn) TheWorld::checkpointArray.set(number, c);
        return c;
    }

    // Puts the player on the checkpoint for one step.
    void touch(const std::shared_ptr<Checkpoint>& c) {
        p->x = c->x;
        p->y = c->y;
        step();
    }

    size_t logSize() const { return logLines().size(); }
};

}  // namespace

// Cell 10 is x 300. The stored mode 2 is copied into the player, but the player's strobeMode is
// left alone.
TEST_F(PlayerRespawn, CheckpointIsAnInvisibleTileThatRecordsItselfInThePlayer) {
    auto c = checkpoint(10, 3, false, 2);
    EXPECT_EQ(c->x, 300);
    EXPECT_EQ(c->y, 30);
    EXPECT_EQ(c->width, 30);
    EXPECT_EQ(c->height, 30);
    EXPECT_EQ(c->getType(), "checkpoint");
    EXPECT_EQ(c->getGraphic(), nullptr);
    EXPECT_EQ(c->toString(), "Checkpoint");
    settle();
    touch(c);
    EXPECT_EQ(p->currentCheckpoint, 3);
    EXPECT_EQ(p->strobeModeStore, 2);
    EXPECT_EQ(p->strobeMode, 0);  // only the next death applies it
}

TEST_F(PlayerRespawn, CheckpointCellsFarOutsideTheIntRangeKeepTheirPixelPosition) {
    // 100 million cells are 3 billion pixels: beyond a 32-bit product.
    auto far = std::make_shared<Checkpoint>(100000000, -100000000, 9, 0);
    EXPECT_EQ(far->x, 3e9);
    EXPECT_EQ(far->y, -3e9);
}

// The player starts with checkpoint number 1, and nothing is registered there. So each death
// returns to the start (60, 30), leaves the camera where it was and logs one line.
TEST_F(PlayerRespawn, WithoutACheckpointEveryDeathReturnsToTheStartAndLogs) {
    TSL::camera->x = 40;
    p->x = 500;
    p->y = 10;
    size_t before = logSize();
    p->killPlayer();
    EXPECT_EQ(p->x, 60);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(TSL::camera->x, 40);
    ASSERT_EQ(logSize(), before + 1);
    EXPECT_EQ(logLines().back(), "Player Death Error! No starting checkpoint!");
    p->killPlayer();
    EXPECT_EQ(logSize(), before + 2);
}

// The checkpoint touched last, number 2 at x 300, wins. The camera jumps to 300, 0 and nothing is
// logged.
TEST_F(PlayerRespawn, TheLastSpawnPointTouchedWinsAndTheCameraJumpsToIt) {
    auto c3 = checkpoint(20, 3, true);
    auto c2 = checkpoint(10, 2, true);
    settle();
    touch(c3);
    touch(c2);
    p->x = 900;
    size_t before = logSize();
    p->killPlayer();
    EXPECT_EQ(p->x, 300);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(TSL::camera->x, 300);
    EXPECT_EQ(TSL::camera->y, 0);
    EXPECT_EQ(logSize(), before);
}

// Number 4 was never registered, so the death goes to the start with the index error.
TEST_F(PlayerRespawn, APlainCheckpointAfterASpawnPointLeadsToTheStart) {
    auto c3 = checkpoint(20, 3, true);
    auto c4 = checkpoint(30, 4, false);
    settle();
    touch(c3);
    touch(c4);
    TSL::camera->x = 77;
    p->killPlayer();
    EXPECT_EQ(p->x, 60);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(TSL::camera->x, 77);
    EXPECT_EQ(logLines().back(), "Player Death Error! No checkpoint at this index!");
}

// Death zeroes both speeds, drops the key, applies the stored strobe mode and swaps in a new
// unsmoothed sprite at full alpha.
TEST_F(PlayerRespawn, DeathResetsSpeedsKeyAndStrobeModeWithAFreshSprite) {
    auto c = checkpoint(10, 2, true, 1);
    settle();
    touch(c);
    auto oldImg = p->img;
    oldImg->setAlpha(0.1);
    p->xSpeed = 3;
    p->ySpeed = -4;
    p->hasKey = true;
    p->onPlatform = true;
    p->cameraMoveX = 2;
    p->killPlayer();
    EXPECT_EQ(p->xSpeed, 0);
    EXPECT_EQ(p->ySpeed, 0);
    EXPECT_FALSE(p->hasKey);
    EXPECT_EQ(p->strobeMode, 1);
    ASSERT_NE(p->img, oldImg);
    EXPECT_EQ(p->getGraphic(), p->img);
    EXPECT_EQ(p->img->getSource(), TSL::getBitmap("gfx/player_1.png"));
    EXPECT_DOUBLE_EQ(p->img->getAlpha(), 1);
    EXPECT_FALSE(p->img->smooth);
    // Kept across a death.
    EXPECT_TRUE(p->onPlatform);
    EXPECT_EQ(p->cameraMoveX, 2);
    EXPECT_EQ(p->currentCheckpoint, 2);
}

// Both deaths still move the player to x 300, but neither the mirror nor a player with X scrolling
// disabled moves the camera.
TEST_F(PlayerRespawn, AMirrorOrADisabledScrollLeavesTheCamera) {
    auto m = addPlayer(4, 1, 0, "True");
    checkpoint(10, 2, true);
    settle();
    m->currentCheckpoint = 2;
    m->killPlayer();
    EXPECT_EQ(m->x, 300);
    EXPECT_EQ(TSL::camera->x, 0);

    p->currentCheckpoint = 2;
    p->cam_disableXScroll = true;
    p->killPlayer();
    EXPECT_EQ(p->x, 300);
    EXPECT_EQ(TSL::camera->x, 0);
}

// The mirror sits at cell 10 on the checkpoint, so one step records it, while the main player
// keeps 1.
TEST_F(PlayerRespawn, TheMirrorCanTakeACheckpoint) {
    auto m = addPlayer(10, 1, 0, "True");
    checkpoint(10, 5, true, 2);
    settle();
    step();
    EXPECT_EQ(m->currentCheckpoint, 5);
    EXPECT_EQ(m->strobeModeStore, 2);
    EXPECT_EQ(p->currentCheckpoint, 1);
}

// Stepping through checkpoints works only once TSL::_console is set; before that, Tab with Right
// changes nothing.
TEST_F(PlayerRespawn, CheckpointSteppingNeedsTheDebugConsole) {
    checkpoint(10, 2, true);
    checkpoint(20, 3, true);
    checkpoint(40, 5, true);
    settle();
    p->currentCheckpoint = 2;
    keyDown(kTab);
    keyDown(kRight);
    step();
    keyUp(kRight);
    step();
    EXPECT_EQ(p->currentCheckpoint, 2);

    // With a console, Right moves to the next number, 3, and puts the player at its x 600.
    TSL::_console = std::make_shared<DebugConsole>();
    keyDown(kRight);
    step();
    keyUp(kRight);
    step();
    EXPECT_EQ(p->currentCheckpoint, 3);
    EXPECT_EQ(p->x, 600);
    // A gap in the numbering stops the stepping.
    keyDown(kRight);
    step();
    keyUp(kRight);
    step();
    // Number 4 is missing, so Right from 3 stays, while Left goes back to 2 at x 300.
    EXPECT_EQ(p->currentCheckpoint, 3);
    keyDown(kLeft);
    step();
    keyUp(kLeft);
    step();
    EXPECT_EQ(p->currentCheckpoint, 2);
    EXPECT_EQ(p->x, 300);

    // The extreme numbers have no neighbour: nothing happens.
    for (int extreme : {INT32_MIN, INT32_MAX}) {
        p->x = 2000;  // away from every checkpoint
        p->currentCheckpoint = extreme;
        for (int key : {kLeft, kRight}) {
            keyDown(key);
            step();
            keyUp(key);
            step();
        }
        EXPECT_EQ(p->currentCheckpoint, extreme);
    }
}

// callMember reaches killPlayer through reflection. With no checkpoint registered, it returns the
// player to x 60.
TEST_F(PlayerRespawn, KillPlayerIsReachableByName) {
    p->x = 400;
    p->callMember("killPlayer");
    EXPECT_EQ(p->x, 60);
}
