#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "blocks_fixture.h"
#include "game/objects/CheckGate.h"
#include "game/objects/DoorHori.h"
#include "game/objects/MovingWall.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheWall.h"

namespace blockstest {
namespace {

using testsupport::insideAWallTile;
using testsupport::insideSomethingSolid;

// Whether a's and b's boxes share some column.
bool overlapsX(const tessel::Entity& a, const tessel::Entity& b) {
    return a.x - a.originX < b.x - b.originX + b.width && b.x - b.originX < a.x - a.originX + a.width;
}

// Whether a's and b's boxes overlap, whether or not either is collidable.
bool overlaps(const tessel::Entity& a, const tessel::Entity& b) {
    return overlapsX(a, b) && a.y - a.originY < b.y - b.originY + b.height &&
           b.y - b.originY < a.y - a.originY + a.height;
}

// A player that has died, or a monster that has left the world.
bool crushed(const tessel::Entity& body) {
    if (auto* p = dynamic_cast<const ThePlayer*>(&body)) return p->deaths > 0;
    return body.getWorld() == nullptr;
}

struct MovingWallLevel : BlockLevel {
    // Nothing in the world, no player registered, `monsters` counted alive:
    // a room for the next case of a table.
    void emptyRoom(int monsters = 0) {
        world->removeAll();
        settle();
        TheWorld::player.reset();
        TheWorld::playerMirror.reset();
        TheWorld::monsterCount = monsters;
    }
    // Wall tiles along row `cy`, from column `from` to `to`.
    void tileRow(int from, int to, int cy) {
        for (int cx = from; cx <= to; ++cx) place(std::make_shared<TheWall>(cx, cy, 8));
    }

    std::shared_ptr<MovingWall> wall(int cx, int cy, int rangeX, double speedX, int rangeY,
                                     double speedY, int dirX = 0, int dirY = 0, int mode = 0) {
        return place(std::make_shared<MovingWall>(cx, cy, rangeX, speedX, rangeY, speedY, dirX,
                                                  dirY, mode, 8));
    }
};

// ---- the path -------------------------------------------------------------------

TEST_F(MovingWallLevel, FollowsItsRangeStepByStepAndOvershootsTheEnds) {
    struct Case {
        const char* what;
        int range;
        double speed;
        int dir;
        double start;
        std::vector<double> positions;  // after each step
    };
    const Case cases[] = {
        {"range 1, speed 7", 1, 7, 0, 0, {7, 14, 21, 28, 35, 28, 21, 14, 7, 0, 7}},
        {"from the far end", 1, 7, 1, 30, {23, 16, 9, 2, -5, 2, 9, 16, 23, 30, 23, 16}},
        {"range 0: one step out and back", 0, 5, 0, 0, {5, 0, 5, 0, 5}},
        {"range 0 from the far end starts at the near end", 0, 5, 1, 0, {5, 0, 5}},
        {"a step that divides the range", 1, 10, 0, 0, {10, 20, 30, 20, 10, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same path along x and along y.
        auto wx = wall(0, 4, c.range, c.speed, 0, 0, c.dir, 0);
        auto wy = wall(4, 0, 0, 0, c.range, c.speed, 0, c.dir);
        EXPECT_DOUBLE_EQ(wx->x, c.start);
        EXPECT_DOUBLE_EQ(wy->y, c.start);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            step();
            EXPECT_DOUBLE_EQ(wx->x, c.positions[i]) << "x after step " << i + 1;
            EXPECT_DOUBLE_EQ(wy->y, c.positions[i]) << "y after step " << i + 1;
            EXPECT_DOUBLE_EQ(wx->y, 120);
            EXPECT_DOUBLE_EQ(wy->x, 120);
        }
        world->remove(wx);
        world->remove(wy);
        settle();
    }
}

TEST_F(MovingWallLevel, IsBuiltAsOneSolidTileAtTheNearEndOfItsRange) {
    auto w = wall(3, 5, 2, 1.5, 4, 2, 0, 1, 1);
    EXPECT_EQ(w->toString(), "MovingWall");
    EXPECT_EQ(w->getType(), "MovingWall");
    EXPECT_EQ(w->width, 30);
    EXPECT_EQ(w->height, 30);
    EXPECT_EQ(w->getLayer(), 8);
    EXPECT_EQ(w->initPosX, 90);
    EXPECT_EQ(w->initPosY, 150);
    EXPECT_DOUBLE_EQ(w->x, 90);
    EXPECT_DOUBLE_EQ(w->y, 150 + 4 * 30);
    EXPECT_TRUE(w->objState);
    EXPECT_DOUBLE_EQ(w->moveX, 0);
    EXPECT_DOUBLE_EQ(w->moveY, 0);
    // Named members of the switch contract.
    EXPECT_EQ(tessel::toNumber(w->getMember("initPosX")), 90);
    EXPECT_TRUE(w->setMember("objState", tessel::Value(false)));
    EXPECT_FALSE(w->objState);
    w->callMember("toggleObj");
    EXPECT_TRUE(w->objState);
    EXPECT_FALSE(w->hasMember("projectileStrobeMode"));
}

TEST_F(MovingWallLevel, StepLengthFollowsTheTimeRateFromTheNextEndOn) {
    auto w = wall(0, 4, 2, 4, 0, 0);
    step();
    EXPECT_DOUBLE_EQ(w->x, 4);
    TheWorld::timeRate = 0.5;
    step();  // between the ends: the step is kept
    EXPECT_DOUBLE_EQ(w->x, 8);
    for (int i = 0; i < 13; ++i) step();
    EXPECT_DOUBLE_EQ(w->x, 60);  // at the far end
    step();
    EXPECT_DOUBLE_EQ(w->moveX, -2);
    EXPECT_DOUBLE_EQ(w->x, 58);
}

TEST_F(MovingWallLevel, MovesAndShowsByStrobeModeAndState) {
    struct Case {
        int mode;
        bool pulse, on;
        double moved;
        bool visible;
    };
    const Case cases[] = {
        {0, false, true, 3, true},  {0, true, true, 3, true},   {1, false, true, 3, false},
        {1, true, true, 3, true},   {2, false, true, 0, true},  {2, true, true, 3, true},
        {3, false, true, 0, true},  {3, true, true, 3, true},   {4, false, true, 3, true},
        {0, true, false, 0, true},  {1, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.pulse ? ", pulse" : "")
                                          << (c.on ? "" : ", stopped"));
        TheWorld::strobeState = c.pulse;
        auto w = wall(0, 4, 3, 3, 0, 0, 0, 0, c.mode);
        w->objState = c.on;
        step();
        EXPECT_DOUBLE_EQ(w->x, c.moved);
        EXPECT_EQ(w->visible, c.visible);
        // The direction is chosen whether or not the block moves.
        EXPECT_DOUBLE_EQ(w->moveX, 3);
        world->remove(w);
        settle();
    }
}

TEST_F(MovingWallLevel, PicturesFollowTheModeAndAModeWithoutOneKeepsTheLast) {
    const char* assets[] = {"gfx/wall.png", "gfx/wall_1.png", "gfx/wall_2.png", "", ""};
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        MovingWall w(0, 0, 1, 1, 0, 0, 0, 0, mode, 8);
        EXPECT_EQ(assetOf(w), assets[mode]);
        EXPECT_EQ(w.getGraphic(), w.img);
    }
    // A block without a picture still moves, collides and draws nothing.
    auto bare = wall(0, 4, 1, 2, 0, 0, 0, 0, 3);
    TSL::buffer = TSL::createBitmap(60, 60, true, 0);
    bare->render();
    step();
    EXPECT_DOUBLE_EQ(bare->x, 2);

    auto w = wall(4, 4, 1, 1, 0, 0);
    w->strobeMode = 2;
    w->changeSprite();
    EXPECT_EQ(assetOf(*w), "gfx/wall_2.png");
    auto before = w->img;
    w->strobeMode = 3;
    w->callMember("changeSprite");
    EXPECT_EQ(w->img, before);
    EXPECT_EQ(w->getGraphic(), before);
}

TEST_F(MovingWallLevel, ASpeedThatIsNoNumberMovesNothingAndPushesNothing) {
    auto w = wall(2, 4, 2, std::nan(""), 1, std::nan(""));
    auto p = player(60, 120 - 26);  // standing on it
    for (int i = 0; i < 3; ++i) {
        step();
        p->onPlatform = false;
    }
    EXPECT_DOUBLE_EQ(w->x, 60);
    EXPECT_DOUBLE_EQ(w->y, 120);
    EXPECT_DOUBLE_EQ(p->x, 60);
    EXPECT_DOUBLE_EQ(p->y, 94);
    EXPECT_DOUBLE_EQ(p->ySpeed, 0);
}

// ---- contact ----------------------------------------------------------------------

TEST_F(MovingWallLevel, CarriesARiderByItsStepOncePerPlatformFlag) {
    auto w = wall(2, 4, 3, 2, 0, 0);
    auto p = player(65, 120 - 26);
    step();
    EXPECT_DOUBLE_EQ(w->x, 62);
    EXPECT_DOUBLE_EQ(p->x, 67);
    EXPECT_TRUE(p->onPlatform);
    step();  // the flag is still set: not carried again
    EXPECT_DOUBLE_EQ(p->x, 67);
    p->onPlatform = false;
    step();
    EXPECT_DOUBLE_EQ(p->x, 69);
    // A player walking this step is not carried.
    p->onPlatform = false;
    p->pressed = true;
    step();
    EXPECT_DOUBLE_EQ(p->x, 69);
    EXPECT_FALSE(p->onPlatform);
}

TEST_F(MovingWallLevel, AStoppedBlockStillCarriesByItsLastStep) {
    auto w = wall(2, 4, 3, 2, 0, 0);
    auto p = player(65, 120 - 26);
    step();
    w->objState = false;
    for (int i = 0; i < 3; ++i) {
        p->onPlatform = false;
        step();
    }
    EXPECT_DOUBLE_EQ(w->x, 62);
    EXPECT_DOUBLE_EQ(p->x, 67 + 3 * 2);
}

TEST_F(MovingWallLevel, CarriesARealPlayerAlongItsWholeRide) {
    // The player's own update clears its platform flag, so it rides every step.
    auto w = wall(2, 4, 4, 2, 0, 0);
    auto p = player(65, 120 - 26);
    p->active = true;
    step();  // the player's first step ignores the keys and lands it
    const double startOffset = p->x - w->x;
    for (int i = 0; i < 40; ++i) {
        step();
        EXPECT_DOUBLE_EQ(p->x - w->x, startOffset) << "step " << i;
        EXPECT_DOUBLE_EQ(p->y, w->y - 26);
    }
}

TEST_F(MovingWallLevel, LiftsARiderUpAndMakesItFallWithASinkingBlock) {
    auto lift = wall(2, 4, 2, 0, 2, 2, 0, 1);  // starts at the bottom, y 180
    auto p = player(65, 180 - 26);
    for (int i = 1; i <= 5; ++i) {
        step();
        EXPECT_DOUBLE_EQ(lift->y, 180 - 2 * i);
        EXPECT_DOUBLE_EQ(p->y, lift->y - 26) << "step " << i;
    }
    EXPECT_DOUBLE_EQ(p->ySpeed, 0);

    // Going down the block leaves the rider 2 pixels above it: the rider's
    // vertical speed takes the block's step.
    auto sink = wall(6, 4, 0, 0, 2, 2);
    auto q = player(185, 120 - 26);
    step();
    EXPECT_DOUBLE_EQ(sink->y, 122);
    EXPECT_DOUBLE_EQ(q->ySpeed, 2);

    // A rider still on the block's top after the step gets it twice.
    auto sink2 = wall(10, 4, 0, 0, 2, 2);
    auto r = player(305, 122 - 26);
    step();
    EXPECT_DOUBLE_EQ(sink2->y, 122);
    EXPECT_DOUBLE_EQ(r->ySpeed, 4);
}

TEST_F(MovingWallLevel, PushesABodyItRunsIntoOutOfTheWay) {
    // A player beside the block's path on the same row.
    auto w = wall(0, 4, 2, 2, 0, 0);
    auto p = player(31, 124);
    step();
    // The body overlaps the block's raised box, so it is taken as a rider.
    EXPECT_DOUBLE_EQ(w->x, 2);
    EXPECT_DOUBLE_EQ(p->x, 33);
    step();
    // Still flagged as riding: the ungated side push moves it out by the
    // speed plus half a pixel.
    EXPECT_DOUBLE_EQ(w->x, 4);
    EXPECT_DOUBLE_EQ(p->x, 35.5);
}

TEST_F(MovingWallLevel, ABodySweptIntoTheEdgeOfAFloorClimbsOntoIt) {
    // A block shuttling in a pit at floor level, the floor's edge at the end
    // of its run; a body that fell into the gap in front of the block, its
    // feet below the floor's top, is swept into that edge. Inside the wall
    // it could never move again: it must end on the floor's top instead.
    struct Case {
        const char* what;
        bool towardsRight;  // the block runs right into the floor's left edge
        bool monster;
        double sink;        // how far the body's feet are below the floor's top
    };
    const Case cases[] = {
        {"player, block running right", true, false, 5},
        {"player, block running left", false, false, 20},
        {"player sunk a whole body deep less one", true, false, 25},
        {"monster, block running right", true, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Floor tiles at row 6 (y 180) on both sides of a pit of columns 4-7
        // (x 120-240); the block runs at row 6 from one end of the pit to the
        // other and the body fell near the end it runs to.
        std::vector<std::shared_ptr<TheWall>> floor;
        for (int cx : {2, 3, 8, 9}) floor.push_back(place(std::make_shared<TheWall>(cx, 6, 8)));
        auto w = wall(4, 6, 3, 2, 0, 0, c.towardsRight ? 0 : 1);
        const double bodyHeight = c.monster ? 21 : 26;
        const double bodyWidth = c.monster ? 28 : 13;
        const double gapX = c.towardsRight ? 240 - bodyWidth - 10 : 130;
        std::shared_ptr<tessel::Entity> body;
        if (c.monster) body = monster(gapX, 180 + c.sink - bodyHeight);
        else body = player(gapX, 180 + c.sink - bodyHeight);
        for (int i = 0; i < 80; ++i) {
            step();
            ASSERT_FALSE(body->collide("wall", body->x, body->y)) << "inside a wall after step " << i + 1
                                                                   << " at (" << body->x << ", " << body->y << ")";
        }
        EXPECT_DOUBLE_EQ(body->y, 180 - bodyHeight) << "on the floor's top";
        world->remove(w);
        world->remove(body);
        for (auto& f : floor) world->remove(f);
        TheWorld::player.reset();
        settle();
    }
}

// A block pins a body against a wall: the body is pushed as far as the wall
// lets it and no further, and once the block runs into it there it is
// crushed (a player dies back to its start, a monster is taken out). At no
// speed and on no side is it ever left inside a wall tile.
TEST_F(MovingWallLevel, ABodyPinnedAgainstAWallAtAnySpeedIsCrushedNeverLeftInside) {
    enum Side { kRight, kLeft, kDown, kUp };
    struct Case {
        Side side;
        bool monster;
    };
    const Case cases[] = {{kRight, false}, {kLeft, false}, {kDown, false}, {kUp, false},
                          {kRight, true},  {kLeft, true},  {kDown, true},  {kUp, true}};
    const char* sideNames[] = {"block running right into a one-tile step",
                               "block running left into a one-tile step",
                               "block coming down onto the floor", "block rising into the ceiling"};
    for (double speed : {1.0, 5.0, 13.0, 30.0, 60.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sideNames[c.side]) + (c.monster ? ", monster" : ", player") +
                         ", speed " + std::to_string(speed));
            emptyRoom(1);
            std::vector<std::shared_ptr<TheWall>> walls;
            auto tile = [&](int cx, int cy) { walls.push_back(place(std::make_shared<TheWall>(cx, cy, 8))); };
            const double w = c.monster ? 28 : 13, h = c.monster ? 21 : 26;
            std::shared_ptr<MovingWall> block;
            double bx = 0, by = 0;
            switch (c.side) {
                case kRight:  // floor at y 300, the step's face at x 330
                    for (int cx = 4; cx <= 14; ++cx) tile(cx, 10);
                    tile(11, 9);
                    block = wall(5, 9, 8, speed, 0, 0);
                    bx = 330 - w - 20, by = 300 - h;
                    break;
                case kLeft:  // the step's face at x 210
                    for (int cx = 4; cx <= 14; ++cx) tile(cx, 10);
                    tile(6, 9);
                    block = wall(5, 9, 8, speed, 0, 0, 1);
                    bx = 210 + 20, by = 300 - h;
                    break;
                case kDown:  // comes down from row 4 through the floor at y 300
                    for (int cx = 4; cx <= 10; ++cx) tile(cx, 10);
                    block = wall(7, 4, 0, 0, 6, speed);
                    bx = 210 + 1, by = 300 - h;
                    break;
                case kUp:  // rises from row 9 to row 2, under a ceiling at y 90
                    for (int cx = 4; cx <= 10; ++cx) tile(cx, 2);
                    block = wall(7, 2, 0, 0, 7, speed, 0, 1);
                    bx = 210 + 1, by = 270 - h;
                    break;
            }
            std::shared_ptr<tessel::Entity> body;
            if (c.monster) body = monster(bx, by);
            else body = player(bx, by);
            auto* asPlayer = dynamic_cast<ThePlayer*>(body.get());
            bool crushed = false;
            for (int i = 0; i < 200 && !crushed; ++i) {
                step();
                crushed = asPlayer ? asPlayer->deaths > 0 : !body->getWorld();
                ASSERT_FALSE(insideAWallTile(*body))
                    << "step " << i + 1 << " at (" << body->x << ", " << body->y << ")";
            }
            if (!crushed) {
                // A block faster than the body is long along its way may
                // jump past it untouched; it is then clear of the block.
                ASSERT_GT(speed, 13) << "left at (" << body->x << ", " << body->y << ")";
                EXPECT_FALSE(body->collideWith(block, body->x, body->y));
                continue;
            }
            if (asPlayer) {
                EXPECT_EQ(asPlayer->deaths, 1);
                EXPECT_EQ(body->x, 0);  // back at its start
                EXPECT_EQ(body->y, 0);
            } else {
                EXPECT_EQ(TheWorld::monsterCount, 0);
            }
        }
    }
}

// Up to the wall and no further: a body carried or pushed toward a wall
// keeps the move exactly when it stays clear of the wall; one the move would
// take past the wall's face stops at the face (clear of the block, so not
// crushed); and a push long enough to take it through a wall one tile thick
// does not.
TEST_F(MovingWallLevel, APushStopsAtTheWallsFaceAndNeverPassesThrough) {
    struct Case {
        const char* what;
        double speed;
        double bodyX, bodyY;  // a rider on the block (y 244) or a body beside it (y 274)
        double face;          // the left edge of a wall one tile thick, level with the body
        double expectX;       // the body's left edge after the first step
    };
    // The block starts at x 150, y 270.
    const Case cases[] = {
        {"a slow carry, far from the wall: as ever", 2, 155, 244, 208, 157},
        {"a fast carry, short of the wall", 13, 155, 244, 228, 168},
        {"a fast carry, the wall nearer than the carry", 13, 155, 244, 173, 160},
        {"a push beside the block, short of the wall: as ever", 60, 230, 274, 400, 290},
        {"a push beside the block longer than the wall is thick", 60, 230, 274, 253, 240},
        // However fast, the first wall on the way is found exactly.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->removeAll();
        settle();
        auto tile = place(std::make_shared<TheWall>(0, 0, 8));
        tile->x = c.face;
        tile->y = c.bodyY + 26 - 30;
        auto block = wall(5, 9, 10, c.speed, 0, 0);
        auto p = player(c.bodyX, c.bodyY);
        step();
        ASSERT_EQ(block->x, 150 + c.speed);
        EXPECT_EQ(p->x, c.expectX);
        EXPECT_EQ(p->y, c.bodyY);
        EXPECT_EQ(p->deaths, 0);
        EXPECT_FALSE(insideAWallTile(*p));
    }
    // However fast the block, the first wall on the way is found exactly: a
    // block overshooting its range by a huge step comes back under its
    // rider in the next and carries it the whole step back, toward a wall
    // tile beside the block or far along.
    struct Far {
        double speed;
        double face;  // the wall tile's right edge, left of the rider
    };
    for (const Far& c : {Far{45000, 130}, Far{45000, -30000}, Far{1e6, 130}, Far{1e6, -900000}}) {
        SCOPED_TRACE(::testing::Message() << "a carry back at " << c.speed << " px a step, the wall's face at "
                                          << c.face);
        world->removeAll();
        settle();
        auto tile = place(std::make_shared<TheWall>(0, 0, 8));
        tile->x = c.face - 30;
        tile->y = 240;
        auto block = wall(5, 9, 10, c.speed, 0, 0);
        auto p = player(155, 244);
        step();
        ASSERT_EQ(block->x, 150 + c.speed) << "gone, the rider left behind";
        ASSERT_EQ(p->x, 155);
        step();
        ASSERT_EQ(block->x, 150) << "back";
        EXPECT_EQ(p->x, c.face) << "carried back to the wall's face, not through it";
        EXPECT_EQ(p->deaths, 0);
        EXPECT_FALSE(insideAWallTile(*p));
    }
}

// A block pushes a body into something solid to it that is not a wall tile:
// a gate that bars its mode, a gun, a plate, another block. The body stops
// at its face as it would at a wall and, pinned there, is crushed; it is
// never held inside. A closed door no body stands in is as solid as a
// wall: its own rule lets out a body it closes on, so a push must not put
// one in it. What is not solid to the body (a gate open to its mode, a
// monster gun to a monster) takes the push as before.
TEST_F(MovingWallLevel, ABodyIsPushedUpToAnythingSolidToItNeverIntoIt) {
    enum Thing { kWallTyped, kProjectileGun, kMonsterGun, kStillBlock, kBarringGate, kOpenGate, kDoor };
    struct Case {
        Thing thing;
        bool monster;
        bool solid;
    };
    const char* names[] = {"a wall gun (type wall)", "a projectile gun", "a monster gun", "a block standing still",
                           "a check gate that bars the mode", "a check gate open to the mode",
                           "a closed door no body stands in"};
    const Case cases[] = {
        {kWallTyped, false, true},    {kProjectileGun, false, true}, {kMonsterGun, false, true},
        {kStillBlock, false, true},   {kBarringGate, false, true},   {kOpenGate, false, false},
        {kDoor, false, true},         {kWallTyped, true, true},      {kProjectileGun, true, true},
        {kMonsterGun, true, false},   {kStillBlock, true, true},     {kBarringGate, true, true},
        {kOpenGate, true, false},     {kDoor, true, true},
    };
    struct Pusher {
        const char* what;
        double speed;
        bool oneShot;
    };
    for (const Pusher& pusher : {Pusher{"moving wall", 4, false}, Pusher{"moving wall", 30, false},
                                 Pusher{"one-shot wall", 0.1, true}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pusher.what) + " at " + std::to_string(pusher.speed) + " into " +
                         names[c.thing] + (c.monster ? ", monster" : ", player"));
            emptyRoom(1);
            tileRow(2, 16, 10);
            // Whatever it is, its face is at x 330, over the floor at y 300.
            std::shared_ptr<tessel::Entity> thing;
            switch (c.thing) {
                case kWallTyped: thing = block(330, 270, "wall"); break;
                case kProjectileGun: thing = block(330, 270, "ProjectileGun"); break;
                case kMonsterGun: thing = block(330, 270, "monsterGun"); break;
                case kStillBlock: thing = wall(11, 9, 0, 0, 0, 0); break;
                case kBarringGate: thing = place(std::make_shared<CheckGate>(11, 9, 2, 0, 8)); break;
                case kOpenGate: thing = place(std::make_shared<CheckGate>(11, 9, 0, 0, 8)); break;
                case kDoor: thing = place(std::make_shared<TheDoor>(11, 8, 8)); break;
            }
            // The main player decides what the gates bar: mode 0.
            auto mainPlayer = player(600, 0);
            const double w = c.monster ? 28 : 13, h = c.monster ? 21 : 26;
            std::shared_ptr<tessel::Entity> body = mainPlayer;
            if (c.monster) body = monster(0, 0);
            body->x = 330 - w - 3;
            body->y = 300 - h;
            // Each starts its way right at its near end.
            std::shared_ptr<tessel::Entity> block;
            if (pusher.oneShot) {
                // Two tiles wide, its right edge 2 px short of the body, one
                // pixel below row 9.
                auto shot = place(std::make_shared<OneShotWall>(9, 9, 8, pusher.speed, 0, 0, 0, 0, 0, 8));
                shot->initPosX = static_cast<int>(330 - w - 3 - 62);
                shot->x = shot->initPosX;
                block = shot;
            } else {
                // A step short of the body's reach: the gates have taken
                // their state by the time it pushes.
                auto moving = wall(5, 9, 10, pusher.speed, 0, 0);
                moving->initPosX = static_cast<int>(330 - w - 3 - 32 - pusher.speed);
                moving->x = moving->initPosX;
                block = moving;
            }
            auto* asPlayer = dynamic_cast<ThePlayer*>(body.get());
            auto crushed = [&] { return asPlayer ? asPlayer->deaths > 0 : !body->getWorld(); };
            double furthest = body->x;
            const int steps = pusher.oneShot ? 400 : 80;
            for (int i = 0; i < steps && !crushed() && body->x < 400; ++i) {
                // A crawling one-shot wall moves a whole pixel every ten
                // steps; pulses far apart let it leave its end before the
                // next one counts it there again.
                if (pusher.oneShot) TheWorld::strobeState = i % 20 == 0;
                step();
                if (crushed()) break;
                furthest = std::max(furthest, body->x);
                if (c.solid) {
                    ASSERT_FALSE(insideSomethingSolid(*body, block.get()))
                        << "step " << i + 1 << " at (" << body->x << ", " << body->y << ")";
                    // A closed door no body stands in is as solid as a wall.
                    ASSERT_FALSE(c.thing == kDoor && body->x + w > 330)
                        << "step " << i + 1 << " into the door, at " << body->x;
                }
            }
            TheWorld::strobeState = true;
            if (c.solid && pusher.speed > w) {
                // A block faster than the body is wide may swallow it; it then
                // comes out behind the block, where its way is free, or dies.
                if (!crushed()) {
                    EXPECT_FALSE(body->collideWith(block, body->x, body->y)) << "at " << body->x;
                }
                EXPECT_LE(furthest + w, 330);
            } else if (c.solid) {
                EXPECT_TRUE(crushed()) << "pinned at its face";
                EXPECT_LE(furthest + w, 330);
            } else {
                EXPECT_FALSE(crushed());
                EXPECT_GT(furthest + w, 330) << "pushed on as before";
            }
        }
    }
}

// A closed door stops every body a push moves, not only the first: two or
// three bodies stacked on a lift (a monster standing on a monster, which
// passes through it), side by side on it, hanging under a sinking block or
// in a row ahead of a block running along the floor, and bodies that twin
// blocks (two in one place) push in turn, the second pushing a body the
// first left a step inside it. Whatever the procedure
// moves first, second or at the step's end, no body crosses the door's
// face, so none is ever inside the door; each is crushed there or left
// outside it, never inside anything solid.
TEST_F(MovingWallLevel, AClosedDoorStopsEveryBodyAPushMoves) {
    enum Move { kRising, kSinking, kSideways };
    enum Layout { kStacked, kSideBySide };
    struct Case {
        const char* what;
        Move move;
        bool hori;  // the door one tile high and two wide, else two high and one wide
        Layout layout;
        std::string bodies;  // 'm' a monster, 'p' the player, first nearest the block
        // Two blocks in one place, moving as one: the second pushes a body
        // the first has just left a step inside it.
        bool twins = false;
    };
    const Case cases[] = {
        {"two monsters stacked on a lift, a wide door", kRising, true, kStacked, "mm"},
        {"three monsters stacked on a lift, a wide door", kRising, true, kStacked, "mmm"},
        {"two monsters side by side on a lift, a wide door", kRising, true, kSideBySide, "mm"},
        {"the player and a monster side by side on a lift", kRising, true, kSideBySide, "pm"},
        {"the player on a monster on a lift", kRising, true, kStacked, "mp"},
        {"two monsters stacked on a lift, a tall door", kRising, false, kStacked, "mm"},
        {"a monster on the player on a lift, a tall door", kRising, false, kStacked, "pm"},
        {"two monsters under a sinking block, a wide door", kSinking, true, kStacked, "mm"},
        {"three monsters under a sinking block, a tall door", kSinking, false, kStacked, "mmm"},
        {"the player and a monster under a sinking block", kSinking, true, kSideBySide, "pm"},
        {"two monsters in a row, a tall door", kSideways, false, kStacked, "mm"},
        {"three monsters in a row, a tall door", kSideways, false, kStacked, "mmm"},
        {"a monster and the player in a row, a low door", kSideways, true, kStacked, "mp"},
        {"the player and a monster in a row, a tall door", kSideways, false, kStacked, "pm"},
        {"two monsters in a row before twin blocks, a tall door", kSideways, false, kStacked, "mm", true},
        {"four monsters in one place before twin blocks, a tall door", kSideways, false, kSideBySide, "mmmm", true},
        {"two monsters stacked on twin lifts, a tall door", kRising, false, kStacked, "mm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyRoom(static_cast<int>(c.bodies.size()));
        // Every block runs at 2 px a step. A lift rises from y 240 to 120
        // under a door whose bottom is at 120; a block sinks from y 30 to
        // 150 over a door whose top is at 180; a block runs along the floor
        // (y 300) from x 120 to 300 toward a door whose left side is at 300.
        std::vector<std::shared_ptr<MovingWall>> blocks;
        std::shared_ptr<tessel::Entity> door;
        const int columns = c.layout == kSideBySide && c.move != kSideways ? 2 : 1;
        for (int i = 0; i < columns * (c.twins ? 2 : 1); ++i) {
            switch (c.move) {
                case kRising: blocks.push_back(wall(10 + i % columns, 4, 0, 0, 4, 2, 0, 1)); break;
                case kSinking: blocks.push_back(wall(10 + i % columns, 1, 0, 0, 4, 2)); break;
                case kSideways: blocks.push_back(wall(4, 9, 6, 2, 0, 0)); break;
            }
        }
        const int doorX = 10, doorY = c.move == kRising ? (c.hori ? 3 : 2) : c.move == kSinking ? 6 : (c.hori ? 9 : 8);
        if (c.hori) door = place(std::make_shared<DoorHori>(doorX, doorY, 8));
        else door = place(std::make_shared<TheDoor>(doorX, doorY, 8));
        if (c.move == kSideways) tileRow(2, 16, 10);
        // The bodies: stacked one on the next (or one after the next along
        // the row), or side by side, each over its own block.
        std::vector<std::shared_ptr<tessel::Entity>> bodies;
        double along = 0;
        for (std::size_t i = 0; i < c.bodies.size(); ++i) {
            const bool isMonster = c.bodies[i] == 'm';
            const double w = isMonster ? 28 : 13, h = isMonster ? 21 : 26;
            double bx = 0, by = 0;
            const double column = c.layout == kSideBySide ? 300 + 30.0 * static_cast<double>(i) : 300;
            switch (c.move) {
                case kRising:
                    bx = column;
                    by = 240 - along - h;
                    along = c.layout == kStacked ? along + h : 0;
                    break;
                case kSinking:
                    bx = column;
                    by = 60 + along;
                    along = c.layout == kStacked ? along + h : 0;
                    break;
                case kSideways:
                    // Side by side in a row: all in one place.
                    bx = 150 + along;
                    by = 300 - h;
                    along = c.layout == kStacked ? along + w : 0;
                    break;
            }
            if (isMonster) bodies.push_back(monster(bx, by));
            else bodies.push_back(player(bx, by));
        }
        // The first step a body is inside the door, told once.
        std::string inside;
        for (int i = 0; i < 140 && inside.empty(); ++i) {
            step();
            for (std::size_t b = 0; b < bodies.size() && inside.empty(); ++b) {
                const auto& body = bodies[b];
                if (crushed(*body)) continue;
                if (overlaps(*body, *door))
                    inside = "body " + std::to_string(b) + " after step " + std::to_string(i + 1) + ", at " +
                             std::to_string(body->x) + " " + std::to_string(body->y);
            }
        }
        EXPECT_EQ(inside, "") << "inside the closed door";
        EXPECT_TRUE(door->collidable) << "the door holds a body";
        int dead = 0;
        for (const auto& body : bodies) {
            if (crushed(*body)) {
                ++dead;
                continue;
            }
            EXPECT_FALSE(insideSomethingSolid(*body)) << "at " << body->x << " " << body->y;
        }
        EXPECT_GT(dead, 0) << "no body was ever pinned at the door";
    }
}

// Two blocks in one place, rising as one, lift a body into a ceiling: the
// first leaves it a pixel inside itself, pinned, and the second's push from
// there goes no further than the first's did, into neither the wall tiles
// nor a closed door. The body is crushed at the ceiling's face, never held
// inside it.
TEST_F(MovingWallLevel, TwinBlocksPushABodyNoFurtherThanOneBlock) {
    for (const bool door : {false, true}) {
        for (const bool isMonster : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (isMonster ? "a monster" : "the player") << " under "
                                              << (door ? "a closed door" : "wall tiles"));
            emptyRoom(1);
            // The ceiling's underside at y 120, over the lift's column (x 300
            // to 330); the lifts rise from y 240 to 120 at 3 px a step.
            std::shared_ptr<tessel::Entity> ceiling;
            if (door) ceiling = place(std::make_shared<TheDoor>(10, 2, 8));
            else ceiling = place(std::make_shared<TheWall>(10, 3, 8));
            for (int i = 0; i < 2; ++i) wall(10, 4, 0, 0, 4, 3, 0, 1);
            const double h = isMonster ? 21 : 26;
            std::shared_ptr<tessel::Entity> body;
            if (isMonster) body = monster(300, 240 - h);
            else body = player(300, 240 - h);
            std::string inside;
            for (int i = 0; i < 60 && !crushed(*body) && inside.empty(); ++i) {
                step();
                if (!crushed(*body) && body->y < 120)
                    inside = "after step " + std::to_string(i + 1) + " at " + std::to_string(body->y);
            }
            EXPECT_EQ(inside, "") << "pushed into the ceiling";
            EXPECT_TRUE(crushed(*body)) << "pinned at the ceiling and not crushed";
        }
    }
}

// ---- bodies between blocks, and left inside one ------------------------------

// Two blocks moving together carry a body between them: whichever moves
// first pushes the body toward the other, which still stands where it was
// and moves away later in the same step. The gap never shrinks, so the body
// never dies and never ends a step inside either block, whichever block the
// level lists first, at any speed a level may give a block, with room to
// spare or pressed between them.
TEST_F(MovingWallLevel, TwoBlocksMovingTogetherCarryTheBodyBetweenThemAndNeverCrushIt) {
    struct Shape {
        const char* what;
        bool sideways;
        double gap;  // between the blocks' facing sides
    };
    const Shape shapes[] = {{"a lift, one tile between", false, 30},
                            {"a lift, the body pressed between", false, 26},
                            {"side by side, one tile between", true, 30},
                            {"side by side, the body pressed between", true, 13}};
    for (const Shape& shape : shapes) {
        for (bool nearFirst : {true, false}) {
            for (double speed : {1.0, 5.0, 10.0, 13.0}) {
                SCOPED_TRACE(::testing::Message() << shape.what << ", speed " << speed
                                                  << (nearFirst ? ", the lower/left block listed first"
                                                                : ", the upper/right block listed first"));
                emptyRoom();
                // The near block (lower, or left) starts at its near end, row
                // 10 or column 10; the far one stands `gap` beyond its other
                // side, on the same range.
                auto make = [&](bool near) {
                    auto b = shape.sideways ? wall(10, 10, 4, speed, 0, 0) : wall(10, 10, 0, 0, 4, speed);
                    if (!near) {
                        if (shape.sideways) b->x = b->initPosX = static_cast<int>(300 + 30 + shape.gap);
                        else b->y = b->initPosY = static_cast<int>(300 - 30 - shape.gap);
                    }
                    return b;
                };
                auto first = make(nearFirst);
                auto second = make(!nearFirst);
                auto& nearBlock = nearFirst ? first : second;
                auto& farBlock = nearFirst ? second : first;
                // The body rests on the lower block, or against the left one.
                auto p = shape.sideways ? player(330, 302) : player(308, 300 - 26);
                for (int i = 0; i < 300; ++i) {
                    step();
                    ASSERT_EQ(p->deaths, 0) << "crushed at step " << i + 1;
                    ASSERT_FALSE(p->collideWith(nearBlock, p->x, p->y)) << "inside at step " << i + 1;
                    ASSERT_FALSE(p->collideWith(farBlock, p->x, p->y)) << "inside at step " << i + 1;
                }
                // Carried along all the way: it is still between the two.
                if (shape.sideways) {
                    EXPECT_GE(p->x, nearBlock->x + 30);
                    EXPECT_LE(p->x + 13, farBlock->x);
                } else {
                    EXPECT_LE(p->y + 26, nearBlock->y);
                    EXPECT_GE(p->y, farBlock->y + 30);
                }
            }
        }
    }
}

// A block moves by whole pixels and carries the fraction of its step over:
// what it pushes a body inside it by is what it really moved, so a slow
// block lifts its rider exactly onto its top, never a fraction inside.
TEST_F(MovingWallLevel, ASlowBlockPushesByWhatItReallyMovedAndLeavesNoBodyAFractionInside) {
    for (double speed : {0.25, 0.3, 0.7, 1.5, 2.7}) {
        for (int rig = 0; rig < 3; ++rig) {
            const bool monsterRides = rig == 1, oneShot = rig == 2;
            SCOPED_TRACE(::testing::Message() << "rising at " << speed << (monsterRides ? ", monster" : ", player")
                                              << (oneShot ? " on a one-shot wall" : ""));
            emptyRoom();
            // From row 13 up to row 10 (a one-shot wall a pixel lower, and
            // gone once it gets there).
            std::shared_ptr<tessel::Entity> block;
            if (oneShot) block = place(std::make_shared<OneShotWall>(10, 10, 0, 0, 3, speed, 0, 1, 0, 8));
            else block = wall(10, 10, 0, 0, 3, speed, 0, 1);
            const double h = monsterRides ? 21 : 26;
            std::shared_ptr<tessel::Entity> rider;
            if (monsterRides) rider = monster(305, block->y - h);
            else rider = player(308, block->y - h);
            // Up to the near end of its range (it then sinks away from the
            // rider, which stands in the air: it does not fall here).
            int lifts = 0;
            for (int i = 0; i < 400 && block->y > 301 && block->getWorld(); ++i) {
                const double before = block->y;
                // A one-shot wall tests its ends on pulses only: pulses far
                // apart let it leave its far end before one counts it there
                // again.
                if (oneShot) TheWorld::strobeState = i % 20 == 0;
                step();
                if (block->y != before) ++lifts;
                ASSERT_EQ(rider->y + h, block->y) << "on the block's top after step " << i + 1;
            }
            TheWorld::strobeState = true;
            EXPECT_GE(lifts, 30);
        }
    }
}

// Blocks closing at unequal speeds on a body between them: the body is
// never held inside either, and once the gap is too small for it, it is
// crushed.
TEST_F(MovingWallLevel, BlocksClosingAtUnequalSpeedsCrushTheBodyNeverHoldIt) {
    for (bool risingFirst : {true, false}) {
        SCOPED_TRACE(risingFirst ? "the rising block listed first" : "the sinking block listed first");
        emptyRoom();
        std::shared_ptr<MovingWall> rising, sinking;
        auto makeRising = [&] { rising = wall(10, 10, 0, 0, 3, 0.3, 0, 1); };  // from y 390 up
        auto makeSinking = [&] {
            sinking = wall(10, 10, 0, 0, 6, 7);  // from y 200 down
            sinking->y = sinking->initPosY = 200;
        };
        if (risingFirst) makeRising(), makeSinking();
        else makeSinking(), makeRising();
        auto p = player(308, 390 - 26);
        bool crushed = false;
        for (int i = 0; i < 200 && !crushed; ++i) {
            step();
            crushed = p->deaths > 0;
            if (crushed) break;
            ASSERT_FALSE(p->collideWith(rising, p->x, p->y)) << "inside the rising block after step " << i + 1;
            ASSERT_FALSE(p->collideWith(sinking, p->x, p->y)) << "inside the sinking block after step " << i + 1;
        }
        EXPECT_TRUE(crushed) << "the blocks closed on it";
    }
}

// The contact procedure acts on the first body of a type it finds; another
// one the block runs into as it rises or falls is pushed as that one is.
// Two bodies under a block coming down onto the floor are both crushed, not
// one crushed and the other slid out sideways; two players carried down a
// lift between two blocks both live.
TEST_F(MovingWallLevel, EveryBodyInABlocksRiseOrFallIsPushedAsTheFirstOneIs) {
    for (bool monsters : {false, true}) {
        SCOPED_TRACE(monsters ? "two monsters" : "a player and its mirror");
        emptyRoom(2);
        tileRow(4, 16, 10);
        auto block = wall(10, 8, 0, 0, 1, 5);  // from y 240 down onto the floor at 300
        std::vector<std::shared_ptr<tessel::Entity>> bodies;
        if (monsters) {
            bodies = {monster(301, 279), monster(301, 279)};
        } else {
            bodies = {player(308, 274), player(308, 274, 0, true)};
        }
        const double x0 = bodies[0]->x;
        for (int i = 0; i < 20 && !(crushed(*bodies[0]) && crushed(*bodies[1])); ++i) {
            step();
            for (const auto& b : bodies) {
                if (crushed(*b)) continue;
                ASSERT_FALSE(b->collideWith(block, b->x, b->y)) << "inside after step " << i + 1;
                EXPECT_EQ(b->x, x0) << "slid out sideways at step " << i + 1;
            }
        }
        EXPECT_TRUE(crushed(*bodies[0]) && crushed(*bodies[1])) << "both crushed";
    }
    // Down a lift: the upper block sinks onto both players, the lower one
    // sinks away later in the step.
    emptyRoom();
    auto upper = wall(10, 6, 0, 0, 4, 5);  // from y 180
    auto lower = wall(10, 6, 0, 0, 4, 5);
    lower->y = lower->initPosY = 240;  // one tile below it
    auto p = player(308, 240 - 26), mirror = player(308, 240 - 26, 0, true);
    for (int i = 0; i < 200; ++i) {
        step();
        for (const auto& b : {p, mirror}) {
            ASSERT_EQ(b->deaths, 0) << "crushed at step " << i + 1;
            ASSERT_FALSE(b->collideWith(upper, b->x, b->y)) << "inside at step " << i + 1;
            ASSERT_FALSE(b->collideWith(lower, b->x, b->y)) << "inside at step " << i + 1;
        }
    }
}

// A body that stood inside something solid and that a block pushes deeper
// in is freed or crushed, never held there; a push that frees it stands.
TEST_F(MovingWallLevel, ABodyPushedDeeperIntoWhatItStoodInIsCrushedAndOneFreedKeepsThePush) {
    struct Case {
        const char* what;
        int dirX;          // the block runs right (0) or left (1) along row 9
        double bodyX;      // the player's left edge; it stands 4 px into a wall tile either side
        bool crushed;
    };
    // A wall tile at x 330 to 360 over the floor; the block runs from x 270.
    const Case cases[] = {
        {"pushed right, deeper into the tile", 0, 330 - 13 + 4, true},
        {"pushed left, out of the tile", 1, 360 - 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyRoom();
        tileRow(4, 16, 10);
        place(std::make_shared<TheWall>(11, 9, 8));
        auto block = c.dirX == 0 ? wall(9, 9, 0, 5, 0, 0) : wall(12, 9, 0, 5, 0, 0);
        block->x = c.dirX == 0 ? c.bodyX - 30 : c.bodyX + 13;  // touching the body
        block->initPosX = c.dirX == 0 ? static_cast<int>(block->x) : static_cast<int>(block->x) - 300;
        auto p = player(c.bodyX, 300 - 26);
        ASSERT_TRUE(insideAWallTile(*p));
        for (int i = 0; i < 20 && p->deaths == 0; ++i) {
            step();
            if (p->deaths > 0) break;
            ASSERT_FALSE(p->collideWith(block, p->x, p->y)) << "held inside the block after step " << i + 1;
        }
        EXPECT_EQ(p->deaths > 0, c.crushed);
        if (!c.crushed) {
            EXPECT_FALSE(insideAWallTile(*p)) << "pushed out of the tile";
        }
    }
}

// A block moving sideways or diagonally that ends over a body's top by a
// pixel (a jumping player's head) neither pushes nor carries it by its own
// steps; the body is put out under it as the step ends, touching it.
TEST_F(MovingWallLevel, ABlockThatEndsOverABodyByAPixelLeavesItTouchingNotInside) {
    struct Case {
        const char* what;
        double speedX, speedY;
        int dirX, dirY;
        bool monster;
    };
    const Case cases[] = {
        {"sideways, right", 5, 0, 0, 0, false},   {"sideways, left", 5, 0, 1, 0, false},
        {"sideways, 3 px a step", 3, 0, 0, 0, false}, {"diagonally, up", 5, 2, 0, 1, false},
        {"sideways, monster", 5, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyRoom(1);
        // Two tiles above a floor at y 300 (the block's bottom at y 240).
        tileRow(0, 20, 10);
        auto block = wall(8, 7, 4, c.speedX, 2, c.speedY, c.dirX, c.dirY);
        block->initPosY = 210 - (c.dirY ? 60 : 0);
        block->y = 210;
        // The block's first step ends over the body's top by one pixel, and
        // over its near side by half the step.
        const double w = c.monster ? 28 : 13;
        const double stepY = c.dirY ? -c.speedY : c.speedY;
        const double bodyX = c.dirX ? block->x - c.speedX / 2 - w : block->x + 30 + c.speedX / 2;
        const double bodyY = 240 + stepY - 1;
        std::shared_ptr<tessel::Entity> body;
        if (c.monster) body = monster(bodyX, bodyY);
        else body = player(bodyX, bodyY);
        ASSERT_FALSE(body->collideWith(block, body->x, body->y)) << "clear before the step";
        step();
        const double bottom = block->y + 30;
        ASSERT_TRUE(overlapsX(*body, *block)) << "the block ended over it";
        EXPECT_EQ(body->y, bottom) << "touching the block's bottom";
        EXPECT_FALSE(body->collideWith(block, body->x, body->y));
        EXPECT_EQ(body->x, bodyX) << "not carried";
        if (auto* p = dynamic_cast<ThePlayer*>(body.get())) {
            EXPECT_EQ(p->deaths, 0);
        } else {
            EXPECT_TRUE(body->getWorld());
        }
    }
}

// A player that respawns where a block passes stands inside it: the block
// puts it out as it puts out any body it ends over, at once, and then
// pushes it as it pushes any body in its way.
TEST_F(MovingWallLevel, APlayerRespawnedInABlocksWayIsPutOutOfItAtOnce) {
    for (double speed : {1.0, 5.0}) {
        for (int dirX : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "speed " << speed << (dirX ? ", running left" : ", running right"));
            emptyRoom();
            // The spawn point (0, 0) on a floor at y 26; a block runs along
            // the floor over it, from x -120 to 120.
            for (int cx = -8; cx <= 8; ++cx) block(30.0 * cx, 26, "wall");
            auto b = wall(-4, 0, 8, speed, 0, 0, dirX);
            b->y = b->initPosY = -4;
            auto p = player(200, 0);
            // Step until the block covers the spawn point, then die there.
            for (int i = 0; i < 400 && !(b->x > -20 && b->x < 5); ++i) step();
            ASSERT_TRUE(b->x > -20 && b->x < 5);
            p->killPlayer();
            ASSERT_EQ(p->x, 0);
            ASSERT_TRUE(p->collideWith(b, p->x, p->y)) << "respawned inside the block";
            const int deaths = p->deaths;
            step();
            // Out by the nearer of the block's sides, alive: no further than
            // the block and the body are wide together.
            EXPECT_EQ(p->deaths, deaths);
            EXPECT_LT(std::abs(p->x), 30 + 13);
            EXPECT_EQ(p->y, 0);
            for (int i = 0; i < 100; ++i) {
                ASSERT_FALSE(p->collideWith(b, p->x, p->y)) << "inside the block after step " << i + 1;
                step();
            }
        }
    }
}

// A body deeper inside a block than the block's step was not put there by
// the push (the level placed it, or it respawned there): it goes out through
// the face the block leads with when that place is free, otherwise by the
// shortest free way, and dies only where no place is free.
TEST_F(MovingWallLevel, ABodyDeeperInsideThanTheStepGoesOutAndDiesOnlyWithNoFreePlace) {
    struct Case {
        const char* what;
        bool monster;
        bool rising;       // the block rises (else it sinks)
        double depth;      // how far the body starts inside the block
        bool floorUnder;   // a floor right under the body (else one far below)
        double speed;
        // Where the body should end up after the first step, relative to the
        // block: on its top, under its bottom, or out beside it.
        enum { kOnTop, kUnder, kBeside } where;
    };
    const Case cases[] = {
        {"a monster in a rising block's top, room above", true, true, 12, false, 1, Case::kOnTop},
        {"a monster in a rising block's top, faster block", true, true, 12, false, 5, Case::kOnTop},
        {"a monster in a rising block's top, a block slower than a pixel", true, true, 12, false, 0.3,
         Case::kOnTop},
        {"a player in a sinking block's bottom, room below", false, false, 12, false, 1, Case::kUnder},
        {"a monster in a sinking block's bottom, room below", true, false, 10, false, 1, Case::kUnder},
        {"a player in a sinking block's bottom, on a floor", false, false, 12, true, 1, Case::kBeside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyRoom(1);
        const double w = c.monster ? 28 : 13, h = c.monster ? 21 : 26;
        // The block's column is x 300 to 330, its range rows 4 to 8; the body
        // is centred under or over it, a floor far below.
        auto b = c.rising ? wall(10, 4, 0, 0, 4, c.speed, 0, 1) : wall(10, 4, 0, 0, 4, c.speed);
        const double bodyX = 315 - w / 2;
        double bodyY = 0;
        if (c.floorUnder) {
            // Standing on a floor at y 240, the block's bottom 12 px into it.
            tileRow(6, 14, 8);
            bodyY = 240 - h;
            b->y = bodyY + c.depth - 30;
        } else {
            tileRow(6, 14, 14);
            b->y = 180;
            bodyY = c.rising ? 180 - h + c.depth : 210 - c.depth;
        }
        // On its way already, between the ends of its range.
        b->moveY = c.rising ? -c.speed : c.speed;
        std::shared_ptr<tessel::Entity> body;
        if (c.monster) {
            body = monster(bodyX, bodyY);
        } else {
            body = player(bodyX, bodyY);
        }
        auto* asPlayer = dynamic_cast<ThePlayer*>(body.get());
        auto alive = [&] { return asPlayer ? asPlayer->deaths == 0 : body->getWorld() != nullptr; };
        ASSERT_TRUE(body->collideWith(b, body->x, body->y));
        step();
        ASSERT_TRUE(alive()) << "crushed with room to go";
        EXPECT_FALSE(body->collideWith(b, body->x, body->y)) << "still inside, at " << body->x << " " << body->y;
        EXPECT_FALSE(insideSomethingSolid(*body, b.get()));
        switch (c.where) {
            case Case::kOnTop:
                EXPECT_EQ(body->y + h, b->y) << "out through the top it leads with";
                EXPECT_NEAR(body->x, bodyX, 0.5) << "at most the side push of a body inside";
                break;
            case Case::kUnder:
                EXPECT_EQ(body->y, b->y + 30) << "out through the bottom it leads with";
                EXPECT_NEAR(body->x, bodyX, 0.5) << "at most the side push of a body inside";
                break;
            case Case::kBeside:
                EXPECT_TRUE(body->x + w <= b->x || body->x >= b->x + 30) << "at " << body->x;
                break;
        }
        // And then it is pushed, carried or crushed as any body is.
        for (int i = 0; i < 60 && alive(); ++i) {
            step();
            if (!alive()) break;
            ASSERT_FALSE(body->collideWith(b, body->x, body->y)) << "inside after step " << i + 2;
        }
    }
}

// A player that respawns inside a block that has just crushed it against a
// wall goes out of it at once, onto the block's top (its own height up),
// and is not killed again while the block stands over its spawn point.
TEST_F(MovingWallLevel, APlayerRespawnedInsideTheBlockThatCrushedItStandsOnItsTop) {
    for (double speed : {1.0, 0.3, 5.0}) {
        SCOPED_TRACE(::testing::Message() << "speed " << speed);
        emptyRoom();
        // The spawn point (0, 0) stands against a wall two tiles high (x -30
        // to 0, too high to climb); a floor at y 30; a block runs left along
        // the row from x 120 to the wall and back.
        tileRow(-4, 8, 1);
        place(std::make_shared<TheWall>(-1, 0, 8));
        place(std::make_shared<TheWall>(-1, -1, 8));
        auto b = wall(0, 0, 4, speed, 0, 0, 1);
        auto p = player(0, 0);
        int firstDeath = -1;
        for (int i = 0; i < 1200; ++i) {
            step();
            if (p->deaths > 0 && firstDeath < 0) {
                firstDeath = i;
                ASSERT_TRUE(b->x < 13) << "pinned against the wall";
                if (speed == 1.0) {
                    // Right after the respawn it stands on the block's top.
                    EXPECT_EQ(p->y, -26) << "on the block's top";
                    EXPECT_EQ(p->x, 0);
                }
            }
            if (firstDeath >= 0) {
                ASSERT_EQ(p->deaths, 1) << "killed again at step " << i + 1;
                ASSERT_FALSE(p->collideWith(b, p->x, p->y)) << "inside after step " << i + 1;
            }
        }
        ASSERT_GE(firstDeath, 0) << "the block never pinned the player";
    }
}

// A player crushed in the level's first step (its start lies in a block's
// way, against a wall) respawns there, inside the block, and is put out of
// it at once like any respawned player: onto the block's top, and not
// killed again while the block stands over its start. (At 13 px a step or
// more the pinned player goes out behind the block instead of dying.)
TEST_F(MovingWallLevel, APlayerCrushedInTheFirstStepIsPutOutWhenItRespawns) {
    struct Case {
        bool fromRight;  // the block comes from the right (the wall on the left)
        double speed;
    };
    for (const Case& c : {Case{true, 1}, Case{true, 5}, Case{true, 12}, Case{false, 1}, Case{false, 5},
                          Case{false, 12}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << (c.fromRight ? ", from the right" : ", from the left"));
        emptyRoom();
        // The start (0, 0), a wall two tiles high touching one side of it,
        // the block touching the other and running at it; a floor far below.
        tileRow(-5, 5, 8);
        block(c.fromRight ? -30 : 13, -30, "wall", 30, 60);
        auto b = wall(0, 0, 4, c.speed, 0, 0);
        b->x = c.fromRight ? 13 : -30;
        b->moveX = c.fromRight ? -c.speed : c.speed;
        // Between the ends of its range, on its way at the wall.
        b->initPosX = c.fromRight ? -60 : -90;
        auto p = player(0, 0);
        step();
        ASSERT_EQ(p->deaths, 1) << "pinned against the wall in the first step";
        EXPECT_FALSE(p->collideWith(b, p->x, p->y)) << "left inside the block, at " << p->x << " " << p->y;
        EXPECT_EQ(p->y, -26) << "on the block's top";
        EXPECT_EQ(p->x, 0);
        for (int i = 0; i < 200; ++i) {
            step();
            ASSERT_EQ(p->deaths, 1) << "killed again at step " << i + 2;
            ASSERT_FALSE(p->collideWith(b, p->x, p->y)) << "inside after step " << i + 2;
        }
    }
}

// A player killed by something else in a step (a monster on its spawn
// point, say) and then pinned where it respawned by a sinking block in the
// same step looks for a free place within its own size before it is
// crushed, as one that respawned in the step before does: it goes out
// beside the block, alive.
TEST_F(MovingWallLevel, APlayerPinnedInTheStepItRespawnedIsNotCrushedWithRoomBeside) {
    for (double speed : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(::testing::Message() << "speed " << speed);
        emptyRoom();
        // The spawn point (0, 0) on a floor at y 26; a block sinks over it.
        for (int cx = -8; cx <= 8; ++cx) block(30.0 * cx, 26, "wall");
        auto b = wall(0, -4, 0, 0, 4, speed);
        auto p = player(0, 0);
        // Until the block's next step reaches the player's head.
        for (int i = 0; i < 400 && b->y + 30 + speed <= 0; ++i) step();
        ASSERT_GT(b->y + 30 + speed, 0);
        ASSERT_EQ(p->deaths, 0);
        p->killPlayer();  // respawns where it stands
        step();
        EXPECT_EQ(p->deaths, 1) << "crushed with room beside the block";
        EXPECT_FALSE(p->collideWith(b, p->x, p->y)) << "at " << p->x << " " << p->y;
        EXPECT_TRUE(p->x + 13 <= b->x || p->x >= b->x + 30) << "beside the block, at " << p->x;
    }
}

// A diagonal push is made axis by axis, each part stopping at its own solid:
// a block moving down and sideways that lands beside a standing player
// pushes it sideways though the floor refuses the downward part, and
// crushes it only where its own sideways move is blocked.
TEST_F(MovingWallLevel, ADiagonalPushIsMadeAxisByAxis) {
    for (int dirX : {1, 0}) {
        for (double speedY : {2.0, 1.0, 5.0}) {
            SCOPED_TRACE(::testing::Message() << (dirX ? "down and left" : "down and right") << ", "
                                              << speedY << " px down a step");
            emptyRoom();
            // A floor at y 300; the player stands on it at x 300 to 313.
            tileRow(0, 20, 10);
            auto p = player(300, 300 - 26);
            // The block moves 1 px sideways and speedY down a step, down to
            // the floor (rows 7 to 9); its first step ends 1 px into the
            // player's side, beside it (its bottom at y 280, between the
            // player's top and the floor).
            auto b = wall(0, 7, 6, 1, 2, speedY, dirX, 0);
            b->y = 250 - speedY;
            b->x = dirX ? 313 : 270;
            b->initPosX = dirX ? static_cast<int>(b->x) - 180 : static_cast<int>(b->x);
            // On its way already, between the ends of its range.
            b->moveX = dirX ? -1 : 1;
            b->moveY = speedY;
            step();
            ASSERT_EQ(p->deaths, 0) << "crushed with room beside it";
            EXPECT_FALSE(p->collideWith(b, p->x, p->y));
            EXPECT_EQ(p->x, dirX ? 299 : 301) << "pushed sideways by the block's sideways step";
            EXPECT_EQ(p->y, 274) << "on the floor";
            for (int i = 0; i < 40; ++i) {
                step();
                ASSERT_EQ(p->deaths, 0) << "crushed at step " << i + 2;
                ASSERT_FALSE(p->collideWith(b, p->x, p->y)) << "inside at step " << i + 2;
            }
        }
    }
}

TEST_F(MovingWallLevel, PulseGateHoldsModeTwoButNotItsSidePush) {
    TheWorld::strobeState = false;
    // Mode 2 between pulses: no carry.
    auto w = wall(2, 4, 3, 2, 0, 0, 0, 0, 2);
    w->moveX = 2;
    auto rider = player(65, 120 - 26);
    step();
    EXPECT_DOUBLE_EQ(rider->x, 65);
    // Mode 3 between pulses stands still but carries.
    auto w3 = wall(8, 4, 3, 2, 0, 0, 0, 0, 3);
    auto rider3 = player(245, 120 - 26);
    step();
    EXPECT_DOUBLE_EQ(w3->x, 240);
    EXPECT_DOUBLE_EQ(rider3->x, 247);

    // A body inside a mode-2 block between pulses is still pushed sideways
    // by the contact procedure...
    auto inside = wall(14, 4, 3, 2, 0, 0, 0, 0, 2);
    auto p = player(430, 124);
    inside->collisionCheck();
    EXPECT_DOUBLE_EQ(p->x, 432.5);
    // ... and, still inside, is put out by the nearest free side as the
    // step ends.
    pushed::finishStep(*world);
    EXPECT_DOUBLE_EQ(p->x, 450);
    EXPECT_DOUBLE_EQ(p->y, 124);
}

TEST_F(MovingWallLevel, MonstersAreCarriedOnlyStandingStillAndPushedByTheScaledSpeed) {
    auto w = wall(2, 4, 3, 2, 0, 0);
    auto m = monster(65, 120 - 21);
    m->xSpeed = 1;
    step();
    EXPECT_DOUBLE_EQ(m->x, 65);
    m->xSpeed = 0;
    step();
    EXPECT_DOUBLE_EQ(m->x, 67);
    EXPECT_TRUE(m->onPlatform);

    TheWorld::timeRate = 0.5;
    auto pusher = wall(10, 4, 3, 4, 0, 0);
    auto inside = monster(305, 124);
    inside->onPlatform = true;  // not taken as a rider
    pusher->update();
    // The block moved 2 (4 at half rate); the push is 4 × 0.5 + 0.5, and the
    // body, still at the block's side and then still inside it, moves along
    // by the step twice.
    EXPECT_DOUBLE_EQ(pusher->x, 302);
    EXPECT_DOUBLE_EQ(inside->x, 305 + 2.5 + 2 + 2);
    // Still inside as the step ends: put out by the block's nearer side.
    pushed::finishStep(*world);
    EXPECT_DOUBLE_EQ(inside->x, 332);
}

}  // namespace
}  // namespace blockstest
