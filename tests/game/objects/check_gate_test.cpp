/*
 * Tests for the check gate, a wall whose solidity depends on the main player's mode. Each test
 * places gates in the GateLevel fixture and runs world steps, then reads collidable, visible,
 * getGraphic and pixel output. The gate is solid while it is on and the player's strobe mode
 * differs from its check mode. It hides by its own strobe mode during the strobe cycle but stays
 * solid. Switching it off with toggleObj removes its picture and lets everything through. Where a
 * test loops over cases, the gate is removed and the world settled before the next case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/objects/CheckGate.h"
#include "gates_fixture.h"

namespace gatestest {
namespace {

// The picture is "gfx/checkGate_" followed by the strobe-mode digit and then the check-mode digit,
// for strobe modes 0 and 1 and check modes 0 to 2. Any other pair gives an empty asset, for
// example strobe 2, check 3 or a negative mode. The vertical and horizontal gates pick the same
// file.
TEST_F(GateLevel, CheckGatePictureIsNamedByBothModesWhereOneExists) {
    struct Case {
        int strobeMode, checkMode;
        const char* asset;
    };
    const Case cases[] = {
        {0, 0, "gfx/checkGate_00.png"}, {0, 1, "gfx/checkGate_01.png"}, {0, 2, "gfx/checkGate_02.png"},
        {1, 0, "gfx/checkGate_10.png"}, {1, 1, "gfx/checkGate_11.png"}, {1, 2, "gfx/checkGate_12.png"},
        {2, 0, ""},                     {0, 3, ""},                     {-1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.strobeMode << c.checkMode);
        CheckGate gate(2, 3, c.checkMode, c.strobeMode, 6);
        EXPECT_EQ(assetOf(gate), c.asset);
        EXPECT_EQ(gate.getGraphic(), gate.img);
        CheckGateHori hori(2, 3, c.checkMode, c.strobeMode, 6);
        EXPECT_EQ(assetOf(hori), c.asset);
    }
}

// Cell coordinates are scaled by 30, so column 2 and row 3 give x 60 and y 90. The vertical gate
// is a 4 by 30 bar on the left edge of its cell.
TEST_F(GateLevel, CheckGateGeometry) {
    CheckGate gate(2, 3, 1, 0, 6);
    EXPECT_EQ(gate.className(), "CheckGate");
    EXPECT_EQ(gate.getType(), "wall");
    EXPECT_EQ(gate.getLayer(), 6);
    EXPECT_EQ(gate.x, 60);
    EXPECT_EQ(gate.y, 90);
    EXPECT_EQ(gate.getLeft(), 60);
    EXPECT_EQ(gate.getRight(), 64);
    EXPECT_EQ(gate.getTop(), 90);
    EXPECT_EQ(gate.getBottom(), 120);
    EXPECT_DOUBLE_EQ(gate.img->angle, 0);

    // The horizontal gate uses the same picture turned 90 degrees. y is moved down 4 and originY
    // is 4, so its box still runs from the cell's top, 90 to 94, across the full 30-pixel width.
    CheckGateHori hori(2, 3, 1, 0, 6);
    EXPECT_EQ(hori.className(), "CheckGateHori");
    EXPECT_EQ(hori.getType(), "wall");
    EXPECT_EQ(hori.x, 60);
    EXPECT_EQ(hori.y, 94);
    EXPECT_EQ(hori.originX, 0);
    EXPECT_EQ(hori.originY, 4);
    EXPECT_EQ(hori.getLeft(), 60);
    EXPECT_EQ(hori.getRight(), 90);
    EXPECT_EQ(hori.getTop(), 90);
    EXPECT_EQ(hori.getBottom(), 94);
    EXPECT_DOUBLE_EQ(hori.img->angle, 90);
}

TEST_F(GateLevel, HorizontalCheckGateIsDrawnTurnedOverTheTopOfItsCell) {
    // The buffer starts fully transparent, so any pixel with nonzero alpha was painted by the
    // gate.
    TSL::buffer = TSL::createBitmap(150, 150, true, 0);
    auto hori = place(std::make_shared<CheckGateHori>(2, 3, 1, 0, 6));
    hori->render();
    bool drawn = false;
    for (int py = 0; py < 150; ++py) {
        for (int px = 0; px < 150; ++px) {
            const uint32_t a = TSL::buffer->getPixel32(px, py) >> 24;
            const bool inBar = px >= 60 && px < 90 && py >= 90 && py < 94;
            if (!inBar) ASSERT_EQ(a, 0u) << px << "," << py;
            else if (a != 0) drawn = true;
        }
    }
    // At least one pixel inside the bar must be painted, so a render that draws nothing also
    // fails.
    EXPECT_TRUE(drawn);
}

// Solid exactly while on and the main player's mode differs from the check mode.
TEST_F(GateLevel, CheckGateSolidityFollowsTheMainPlayersMode) {
    // The player at 300,300 touches no gate; only its strobeMode matters here.
    auto p = player(300, 300, 0);
    for (bool hori : {false, true}) {
        for (int check = 0; check <= 2; ++check) {
            std::shared_ptr<CheckGateBase> gate;
            if (hori) gate = place(std::make_shared<CheckGateHori>(1, 1, check, 0, 6));
            else gate = place(std::make_shared<CheckGate>(1, 1, check, 0, 6));
            for (int mode = 0; mode <= 3; ++mode) {
                SCOPED_TRACE(::testing::Message() << (hori ? "hori" : "vertical") << ", check "
                                                  << check << ", player " << mode);
                p->strobeMode = mode;
                // A step is needed because solidity is worked out during the world's update, not
                // when the mode is written.
                step();
                EXPECT_EQ(gate->collidable, mode != check);
                EXPECT_TRUE(gate->visible);
            }
            // Removing the gate and settling leaves a single gate in the world for the next check
            // mode.
            world->remove(gate);
            settle();
        }
    }
}

TEST_F(GateLevel, CheckGateStopsMonstersUnlessThePlayerMatches) {
    floorAt(150);
    // Column 6 puts the gate's left edge at x 180. At 2 pixels a step, the monster would reach 200
    // in 40 steps if nothing stopped it.
    auto gate = place(std::make_shared<CheckGate>(6, 4, 1, 0, 6));
    auto p = player(0, 0, 0);
    auto m = monster(120, 129, 0);
    m->defSpeed = 2;
    m->currSpeed = 2;
    m->active = true;
    step(40);
    // Blocked at the gate's left edge: 180 - 28.
    EXPECT_EQ(m->x, 152);
    // Once the main player's mode equals the check mode 1, the gate stops being solid. The monster
    // then moves past 160 within 10 steps.
    p->strobeMode = 1;
    step(10);
    EXPECT_GT(m->x, 160);
    // The mirror's mode does not open anything.
    auto mirror = player(0, 60, 1, true);
    p->strobeMode = 0;
    step();
    EXPECT_TRUE(gate->collidable);
    (void)mirror;
}

TEST_F(GateLevel, CheckGatesHideByTheirOwnModeAndStaySolid) {
    auto p = player(300, 300, 0);
    // The fourth argument, 1, is the gate's own strobe mode. With the cycle on and between pulses
    // both gates hide, yet they stay solid because player mode 0 differs from check mode 1.
    auto gate = place(std::make_shared<CheckGate>(1, 1, 1, 1, 6));
    auto hori = place(std::make_shared<CheckGateHori>(3, 1, 1, 1, 6));
    TheWorld::strobeMode = true;
    TheWorld::strobeState = false;
    step();
    EXPECT_FALSE(gate->visible);
    EXPECT_FALSE(hori->visible);
    EXPECT_TRUE(gate->collidable);
    EXPECT_TRUE(hori->collidable);
    TheWorld::strobeState = true;
    step();
    EXPECT_TRUE(gate->visible);
    EXPECT_TRUE(hori->visible);
    (void)p;
}

TEST_F(GateLevel, CheckGateSwitchedOffDisappearsAndLetsAllThrough) {
    auto p = player(300, 300, 0);
    auto gate = place(std::make_shared<CheckGate>(1, 1, 1, 0, 6));
    auto hori = place(std::make_shared<CheckGateHori>(3, 1, 1, 0, 6));
    for (auto g : {std::static_pointer_cast<CheckGateBase>(gate), std::static_pointer_cast<CheckGateBase>(hori)})
        g->callMember("toggleObj");
    step();
    EXPECT_FALSE(gate->objState);
    EXPECT_EQ(gate->getGraphic(), nullptr);
    EXPECT_FALSE(gate->visible);
    EXPECT_FALSE(gate->collidable);
    // The horizontal one stays "visible", with nothing to draw.
    EXPECT_EQ(hori->getGraphic(), nullptr);
    EXPECT_TRUE(hori->visible);
    EXPECT_FALSE(hori->collidable);

    for (auto g : {std::static_pointer_cast<CheckGateBase>(gate), std::static_pointer_cast<CheckGateBase>(hori)})
        g->callMember("toggleObj");
    step();
    for (auto g : {std::static_pointer_cast<CheckGateBase>(gate), std::static_pointer_cast<CheckGateBase>(hori)}) {
        EXPECT_EQ(g->getGraphic(), g->img);
        EXPECT_TRUE(g->visible);
        EXPECT_TRUE(g->collidable);
    }
    (void)p;
}

// Check mode 3 with strobe mode 2 has no picture. The gate still blocks because player mode 0
// differs from 3.
TEST_F(GateLevel, CheckGateWithoutPictureStillBlocks) {
    auto p = player(300, 300, 0);
    auto gate = place(std::make_shared<CheckGate>(1, 1, 3, 2, 6));
    step();
    EXPECT_EQ(gate->getGraphic(), nullptr);
    EXPECT_TRUE(gate->collidable);
    (void)p;
}

// With no main player, a gate is solid for as long as it is on. Calling toggleObj directly on the
// horizontal one clears its solidity on the next step.
TEST_F(GateLevel, CheckGateWithoutAMainPlayerBlocksWhileOn) {
    ASSERT_EQ(TheWorld::player, nullptr);
    auto gate = place(std::make_shared<CheckGate>(1, 1, 0, 0, 6));
    auto hori = place(std::make_shared<CheckGateHori>(3, 1, 0, 0, 6));
    step();
    EXPECT_TRUE(gate->collidable);
    EXPECT_TRUE(hori->collidable);
    hori->toggleObj();
    step();
    EXPECT_FALSE(hori->collidable);
}

}  // namespace
}  // namespace gatestest
