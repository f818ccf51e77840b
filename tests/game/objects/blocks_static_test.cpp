/*
 * Tests the static blocks, each built from a cell position at 30 pixels a cell, except GateEnd,
 * which takes pixels. First it checks each block's picture, type, box and layer. Then it checks
 * each block's update on its own: a wall moves a player whose position point lies inside it,
 * ladders and fences set collideWithFence from the player's box centre, and a spring reverses a
 * falling body's ySpeed, scaled by 1.25. Players from the fixture are inactive, so a world step
 * runs only the blocks' updates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "blocks_fixture.h"
#include "game/objects/GateEnd.h"
#include "game/objects/TheFence.h"
#include "game/objects/TheLadder.h"
#include "game/objects/TheSpike.h"
#include "game/objects/TheSpring.h"
#include "game/objects/TheWall.h"

namespace blockstest {
namespace {

using EntityPtr = std::shared_ptr<tessel::Entity>;

// ---- construction -------------------------------------------------------------

TEST_F(BlockLevel, EachBlockIsBuiltWithItsPictureBoxTypeAndPlace) {
    // One row per block kind: the factory, then what toString, the image asset, getType, the box,
    // the position and the layer must give.
    struct Case {
        std::function<EntityPtr()> make;
        std::string className, asset, type;
        int width, height, originX, originY;
        double x, y;
        int layer;
    };
    // Cell (3, 5) lands at pixel (90, 150), and cell (-1, 2) shows that negative cells scale too,
    // to (-30, 60). The fence shares the ladder's asset and type, spikes have an empty type, and
    // the spring's box is 15 high and starts 15 below its y.
    const Case cases[] = {
        {[] { return std::make_shared<TheWall>(3, 5, 8); }, "TheWall", "gfx/wall.png", "wall",
         30, 30, 0, 0, 90, 150, 8},
        {[] { return std::make_shared<TheLadder>(3, 5, 4); }, "TheLadder", "gfx/ladder.png",
         "ladder", 30, 30, 0, 0, 90, 150, 4},
        {[] { return std::make_shared<TheFence>(3, 5, 4); }, "TheFence", "gfx/ladder.png",
         "ladder", 30, 30, 0, 0, 90, 150, 4},
        {[] { return std::make_shared<TheSpring>(3, 5, 6); }, "TheSpring", "gfx/spring.png",
         "spring", 30, 15, 0, -15, 90, 150, 6},
        {[] { return std::make_shared<TheSpike>(3, 5, 1, 0, 7); }, "TheSpike", "gfx/spike.png", "",
         30, 30, 0, 0, 90, 150, 7},
        {[] { return std::make_shared<TheSpike>(-1, 2, 0, 3, 7); }, "TheSpike", "gfx/spike.png",
         "", 30, 30, 0, 0, -30, 60, 7},
        // Gate ends take pixels, not cells.
        {[] { return std::make_shared<GateEnd>(126, 26, 9); }, "GateEnd", "gfx/gateEnd.png",
         "wall", 4, 4, 0, 0, 126, 26, 9},
    };
    for (const Case& c : cases) {
        EntityPtr e = c.make();
        SCOPED_TRACE(c.className);
        EXPECT_EQ(e->toString(), c.className);
        // assetOf reads the asset name the Image was made from, so this checks which picture each
        // block loaded.
        EXPECT_EQ(assetOf(*e), c.asset);
        EXPECT_EQ(e->getType(), c.type);
        EXPECT_EQ(e->width, c.width);
        EXPECT_EQ(e->height, c.height);
        EXPECT_EQ(e->originX, c.originX);
        EXPECT_EQ(e->originY, c.originY);
        EXPECT_DOUBLE_EQ(e->x, c.x);
        EXPECT_DOUBLE_EQ(e->y, c.y);
        EXPECT_EQ(e->getLayer(), c.layer);
    }
}

TEST_F(BlockLevel, SpringBoxIsTheLowerHalfOfItsCell) {
    auto spring = std::make_shared<TheSpring>(2, 3, 5);
    // Cell (2, 3) puts y at 90. originY -15 moves the box top to 105, and the height of 15 ends it
    // at 120.
    EXPECT_DOUBLE_EQ(spring->getTop(), 105);
    EXPECT_DOUBLE_EQ(spring->getBottom(), 120);
    // The level's jumpHeight does not change the box.
    auto high = std::make_shared<TheSpring>(2, 3, 5, 40);
    EXPECT_DOUBLE_EQ(high->getTop(), 105);
    EXPECT_EQ(high->height, 15);
}

TEST_F(BlockLevel, BlocksWithoutTheirPictureAreBuiltUndrawn) {
    // Every bitmap lookup now returns null. TSL::_bitmap is emptied so nothing loaded earlier can
    // still supply the pictures.
    TSL::bitmapSource = [](const std::string&) -> platform::BitmapDataPtr { return nullptr; };
    TSL::_bitmap.clear();
    auto wall = std::make_shared<TheWall>(1, 1, 8);
    auto spike = std::make_shared<TheSpike>(1, 1, 0, 0, 8);
    // 4, 4 are pixels here, not cells.
    auto gate = std::make_shared<GateEnd>(4, 4, 8);
    EXPECT_EQ(wall->getGraphic(), nullptr);
    EXPECT_EQ(spike->img, nullptr);
    EXPECT_EQ(gate->getGraphic(), nullptr);
    // Still solid where it should be.
    EXPECT_EQ(wall->getType(), "wall");
    EXPECT_EQ(gate->getType(), "wall");
}

// ---- wall: the unstick rule ---------------------------------------------------

TEST_F(BlockLevel, WallMovesAPlayerWhosePositionPointIsInsideIt) {
    // The wall covers [60, 90) × [90, 120).
    struct Case {
        double px, py;
        bool moved;
    };
    // The tile is half-open, so x 90 and y 120 are outside it. Only the position point counts; a
    // box that merely overlaps does not.
    const Case cases[] = {
        {60, 90, true},        // top-left corner
        {89.5, 119.5, true},   // just inside the far corner
        {75, 100, true},
        {90, 100, false},      // on the right edge
        {75, 120, false},      // on the bottom edge
        {50, 95, false},       // box overlaps, point outside
        {70, 80, false},       // box overlaps from above, point outside
    };
    auto wall = place(std::make_shared<TheWall>(2, 3, 8));
    auto p = player(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.px << ", " << c.py << ")");
        p->x = c.px;
        p->y = c.py;
        // Speeds and camera x are set before every case so the checks below can show that the wall
        // leaves them unchanged.
        p->xSpeed = 2;
        p->ySpeed = 3;
        TSL::camera->x = 40;
        wall->update();
        if (c.moved) {
            // Every moved case ends at the same point, (305, 225), whichever point inside the wall
            // it started from.
            EXPECT_DOUBLE_EQ(p->x, 305);
            EXPECT_DOUBLE_EQ(p->y, 225);
        } else {
            EXPECT_DOUBLE_EQ(p->x, c.px);
            EXPECT_DOUBLE_EQ(p->y, c.py);
        }
        // Speeds and camera are left alone either way.
        EXPECT_DOUBLE_EQ(p->xSpeed, 2);
        EXPECT_DOUBLE_EQ(p->ySpeed, 3);
        EXPECT_DOUBLE_EQ(TSL::camera->x, 40);
    }
}

TEST_F(BlockLevel, WallUnsticksDuringAWorldStep) {
    // Cells (0, 0) and (1, 0) cover [0, 60) × [0, 30), and (35, 10) lies in the second wall.
    place(std::make_shared<TheWall>(0, 0, 8));
    place(std::make_shared<TheWall>(1, 0, 8));
    auto p = player(35, 10);
    // The player is inactive and does not move itself, so the move shows that the wall's update
    // runs inside world->update.
    world->update();
    EXPECT_DOUBLE_EQ(p->x, 305);
    EXPECT_DOUBLE_EQ(p->y, 225);
}

// ---- ladders and fences -------------------------------------------------------

struct Climbable {
    std::string name;
    // Built from cell coordinates, so both tile kinds run the same tests.
    std::function<EntityPtr(int, int)> make;
};

// gtest prints a parameter through PrintTo, so failure messages show only the name.
void PrintTo(const Climbable& c, std::ostream* os) { *os << c.name; }

class ClimbableTiles : public BlockLevel, public ::testing::WithParamInterface<Climbable> {};

TEST_P(ClimbableTiles, FlagThePlayerWhoseBoxCentreIsInside) {
    // Tile [60, 90) × [90, 120); the player's centre is (x + 6.5, y + 13).
    auto tile = place(GetParam().make(2, 3));
    auto p = player(54, 78);  // centre (60.5, 91)
    tile->update();
    EXPECT_TRUE(p->collideWithFence);

    // Box overlapping the tile with the centre just outside: not over it.
    p->collideWithFence = false;
    p->x = 53.4;  // centre x 59.9
    tile->update();
    EXPECT_FALSE(p->collideWithFence);

    // Position point inside but centre below the tile.
    p->x = 70;
    p->y = 110;  // centre y 123
    tile->update();
    EXPECT_FALSE(p->collideWithFence);
}

TEST_P(ClimbableTiles, NeverClearTheFlag) {
    auto tile = place(GetParam().make(2, 3));
    // Far from the tile, nothing touches the flag, so the true set beforehand stays.
    auto p = player(300, 300);
    p->collideWithFence = true;
    tile->update();
    EXPECT_TRUE(p->collideWithFence);
}

TEST_P(ClimbableTiles, FlagTheMirrorOnItsOwn) {
    auto tile = place(GetParam().make(2, 3));
    auto p = player(300, 300);
    // The mirror at (60, 90) has its centre at (66.5, 103), inside the tile, while the main player
    // is far off.
    auto mirror = player(60, 90, 0, true);
    tile->update();
    EXPECT_TRUE(mirror->collideWithFence);
    EXPECT_FALSE(p->collideWithFence);

    // The two swap places and the mirror's flag is cleared by hand, so each player is shown to be
    // tested separately.
    mirror->collideWithFence = false;
    mirror->x = 300;
    p->x = 60;
    p->y = 90;
    tile->update();
    EXPECT_TRUE(p->collideWithFence);
    EXPECT_FALSE(mirror->collideWithFence);
}

TEST_P(ClimbableTiles, DoNothingInALevelWithoutPlayers) {
    auto tile = place(GetParam().make(2, 3));
    // The fixture has set no main player here, so the update must cope with TheWorld::player being
    // null.
    ASSERT_EQ(TheWorld::player, nullptr);
    EXPECT_NO_THROW(tile->update());
}

// The name generator makes the instantiated test names end in ladder and fence.
INSTANTIATE_TEST_SUITE_P(
    LadderAndFence, ClimbableTiles,
    ::testing::Values(
        Climbable{"ladder", [](int x, int y) { return std::make_shared<TheLadder>(x, y, 4); }},
        Climbable{"fence", [](int x, int y) { return std::make_shared<TheFence>(x, y, 4); }}),
    [](const ::testing::TestParamInfo<Climbable>& i) { return i.param.name; });

// ---- spring -------------------------------------------------------------------

TEST_F(BlockLevel, SpringReversesAFallAndLogsTheNewSpeed) {
    // The spring's box is [60, 90) × [105, 120); raised by one: [104, 119).
    auto spring = place(std::make_shared<TheSpring>(2, 3, 5));
    // The player's box is 26 high and its bottom is 105, so it overlaps the raised box [104, 119)
    // by one pixel.
    auto p = player(60, 79);  // box bottom 105
    p->ySpeed = 4;
    const size_t before = logLines().size();
    spring->update();
    // 4 × -1.25 = -5. The spring writes the new speed to the log as one line of text.
    EXPECT_DOUBLE_EQ(p->ySpeed, -5);
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_EQ(logLines().back(), "-5");

    // Rising now: left alone on the next step.
    spring->update();
    EXPECT_DOUBLE_EQ(p->ySpeed, -5);
    EXPECT_EQ(logLines().size(), before + 1);
}

TEST_F(BlockLevel, SpringLogsEvenBeforeTheConsoleExists) {
    // With the console reset, the spring's log call must create it. A speed of 2 × -1.25 logs
    // -2.5.
    TSL::_console.reset();
    auto spring = place(std::make_shared<TheSpring>(2, 3, 5));
    auto p = player(60, 79);
    p->ySpeed = 2;
    spring->update();
    ASSERT_NE(TSL::_console, nullptr);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "-2.5");
}

TEST_F(BlockLevel, SpringLeavesStandingRisingAndDistantPlayersAlone) {
    struct Case {
        const char* what;
        double px, py, ySpeed;
    };
    // None of these may change ySpeed or add a log line. The first two are not falling, and the
    // last two only touch edges.
    const Case cases[] = {
        {"standing", 60, 79, 0},
        {"rising", 60, 79, -3},
        {"above the raised box", 60, 78, 4},  // box bottom 104: only touches
        {"beside it", 90, 79, 4},             // box edges only touch
    };
    auto spring = place(std::make_shared<TheSpring>(2, 3, 5));
    auto p = player(0, 0);
    const size_t before = logLines().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->x = c.px;
        p->y = c.py;
        p->ySpeed = c.ySpeed;
        spring->update();
        EXPECT_DOUBLE_EQ(p->ySpeed, c.ySpeed);
    }
    EXPECT_EQ(logLines().size(), before);
}

TEST_F(BlockLevel, SpringFlipsAMonsterEveryStepItStaysInTheBox) {
    auto spring = place(std::make_shared<TheSpring>(2, 3, 5));
    auto m = monster(61, 84);  // box bottom 105
    const size_t before = logLines().size();

    // A speed of 0 flips to 0, so the first update shows no change.
    spring->update();
    EXPECT_DOUBLE_EQ(m->ySpeed, 0);

    m->ySpeed = 2;
    // Unlike a player, a monster is flipped whether it is rising or falling: 2 → -2.5 → 3.125,
    // each step times -1.25.
    spring->update();
    EXPECT_DOUBLE_EQ(m->ySpeed, -2.5);
    spring->update();
    EXPECT_DOUBLE_EQ(m->ySpeed, 3.125);
    // Monsters' bounces are not logged.
    EXPECT_EQ(logLines().size(), before);
}

TEST_F(BlockLevel, SpringHandlesAPlayerAndAMonsterInTheSameStep) {
    auto spring = place(std::make_shared<TheSpring>(2, 3, 5));
    auto p = player(62, 80);
    auto m = monster(60, 84);
    p->ySpeed = 4;
    m->ySpeed = 4;
    // One world step handles both bodies, and each speed of 4 becomes -5.
    world->update();
    EXPECT_DOUBLE_EQ(p->ySpeed, -5);
    EXPECT_DOUBLE_EQ(m->ySpeed, -5);
}

}  // namespace
}  // namespace blockstest
