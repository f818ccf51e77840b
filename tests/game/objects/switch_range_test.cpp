// Switch ranges as wide as a level file can write them: every switch kind's
// work and log follow the ids registered in its range, not the range's width.
// The console here stops a test with an exception once the log passes a small
// bound, so that a walk that counts through every id fails in a moment
// instead of logging for minutes and taking the machine's memory.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "blocks_fixture.h"
#include "game/objects/LaserGate.h"
#include "game/objects/MonsterNode.h"
#include "game/objects/MovingWall.h"
#include "game/objects/PressureSwitch.h"
#include "game/objects/ResetSwitch.h"
#include "game/objects/StrobeSwitch.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/TheSwitch.h"
#include "tessel/debug/Console.h"

namespace switchrange {
namespace {

using tessel::TSL;

struct LogFlood {};

// Counts what is logged and throws LogFlood past `cap` texts.
class CappedConsole : public tessel::debug::Console {
public:
    explicit CappedConsole(size_t cap) : cap_(cap) {}
    bool getVisible() const override { return true; }
    void updateLog() override {
        if (++logged_ > cap_) throw LogFlood{};
    }
    void restart() { logged_ = 0; }

private:
    size_t cap_;
    size_t logged_ = 0;
};

constexpr size_t kCap = 200;

struct WideRange : blockstest::BlockLevel {
    WideRange() {
        // The log is read only while the console is on: switch it on and
        // start counting after its own greeting.
        auto console = std::make_shared<CappedConsole>(kCap);
        TSL::_console = console;
        console->enable();
        console->restart();
        capped = console.get();
    }

    static size_t unusedLines() { return countLog(switchtargets::kUnusedId); }

    // A plain entity under `id`; its x tells which one it is.
    static void registerMarker(int id) {
        TheWorld::switchArray.set(id, std::make_shared<tessel::Entity>(static_cast<double>(id), 0));
    }

    // The walk over [start, end] as a trace: each visited id, with "gap" for
    // each unused-id line logged before it and after the last one.
    static std::vector<std::string> trace(int start, int end) {
        std::vector<std::string> out;
        size_t seen = unusedLines();
        auto gaps = [&] {
            for (; seen < unusedLines(); ++seen) out.push_back("gap");
        };
        switchtargets::walk(start, end, [&](tessel::Entity& t) {
            gaps();
            out.push_back(std::to_string(static_cast<long long>(t.x)));
        });
        gaps();
        return out;
    }

    CappedConsole* capped = nullptr;
};

// ---- the walk ------------------------------------------------------------------------

TEST_F(WideRange, WalkReportsEachRunOfEmptyIdsOnceAndVisitsOnlyRegisteredIds) {
    struct Case {
        const char* what;
        int start, end;
        std::vector<std::string> trace;
    };
    const std::string top = std::to_string(INT_MAX);
    // Ids 0, 3, 4, 9 and INT_MAX are registered.
    const Case cases[] = {
        {"the whole id range", 0, INT_MAX, {"0", "gap", "3", "4", "gap", "9", "gap", top}},
        {"every int", INT_MIN, INT_MAX, {"gap", "0", "gap", "3", "4", "gap", "9", "gap", top}},
        {"a single empty id", 2, 3, {"gap", "3"}},
        {"a run of empty ids between two targets", 4, 9, {"4", "gap", "9"}},
        {"a range inside one run", 5, 8, {"gap"}},
        {"from past the last but one to the top", 10, INT_MAX, {"gap", top}},
        {"up to just below the top", 10, INT_MAX - 1, {"gap"}},
        {"the top alone", INT_MAX, INT_MAX, {top}},
        {"the lowest alone", INT_MIN, INT_MIN, {"gap"}},
        {"negative ids, then id 0", -1, 0, {"gap", "0"}},
        {"reversed across the whole range", INT_MAX, INT_MIN, {}},
        {"reversed by one", 4, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheWorld::switchArray.clear();
        for (int id : {0, 3, 4, 9, INT_MAX}) registerMarker(id);
        capped->restart();
        std::vector<std::string> got;
        EXPECT_NO_THROW(got = trace(c.start, c.end));
        EXPECT_EQ(got, c.trace);
    }
}

TEST_F(WideRange, WalkOverAnEmptyTableReportsOnce) {
    for (auto [start, end] : {std::pair{0, INT_MAX}, std::pair{INT_MIN, INT_MAX}, std::pair{5, 5}}) {
        SCOPED_TRACE(std::to_string(start) + ".." + std::to_string(end));
        capped->restart();
        const size_t before = unusedLines();
        // Negative ids and the rest are one report each: as before, a
        // negative run is reported on its own.
        const size_t expected = start < 0 ? 2 : 1;
        EXPECT_NO_THROW(trace(start, end));
        EXPECT_EQ(unusedLines() - before, expected);
    }
}

// ---- every switch kind over the whole id range ----------------------------------------

TEST_F(WideRange, LeverStartingOnReachesAGateAtTheTopIdWithOneReport) {
    auto gate = place(std::make_shared<LaserGate>(1, 1, 0, 7));
    TheWorld::switchArray.set(INT_MAX, gate);
    ASSERT_TRUE(gate->objState);
    std::shared_ptr<TheSwitch> lever;
    ASSERT_NO_THROW(lever = place(std::make_shared<TheSwitch>(0, 0, 0, INT_MAX, 6, "True")));
    EXPECT_FALSE(gate->objState);
    EXPECT_EQ(unusedLines(), 1u);
    ASSERT_NO_THROW(lever->toggleState());
    EXPECT_TRUE(gate->objState);
    EXPECT_EQ(unusedLines(), 2u);
}

TEST_F(WideRange, LevelFileWithALeverOverTheWholeRangeLoads) {
    auto level = std::make_shared<TheWorld>(0);
    capped->restart();
    const size_t before = unusedLines();
    const std::string text = R"(<l width="90" height="90"><Entities>
        <laserGate x="30" y="30" strobe="0" layer="7" switchID="2147483647"/>
        <theSwitch x="0" y="0" switchIDstart="0" switchIDend="2147483647" layer="9" defaultState="True"/>
        </Entities></l>)";
    ASSERT_NO_THROW(level->loadLevel(std::vector<uint8_t>(text.begin(), text.end())));
    auto gate = std::dynamic_pointer_cast<LaserGate>(TheWorld::switchArray.get(INT_MAX));
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->objState);
    EXPECT_EQ(unusedLines() - before, 1u);
}

TEST_F(WideRange, PlateAtLoadWritesItsDefaultToTheTopIdWithOneReport) {
    for (const char* defaultState : {"True", "False"}) {
        SCOPED_TRACE(defaultState);
        TheWorld::switchArray.clear();
        capped->restart();
        const size_t before = unusedLines();
        auto gate = std::make_shared<LaserGate>(1, 1, 0, 7);
        gate->objState = std::string(defaultState) != "True";
        TheWorld::switchArray.set(INT_MAX, gate);
        ASSERT_NO_THROW(PressureSwitch(0, 0, 0, INT_MAX, 8, defaultState, 0));
        EXPECT_EQ(gate->objState, std::string(defaultState) == "True");
        EXPECT_EQ(unusedLines() - before, 1u);
    }
}

TEST_F(WideRange, ResetAndStrobeSwitchesReachTheTopIdWithOneReportAPress) {
    auto wall = place(std::make_shared<MovingWall>(2, 3, 4, 1, 0, 0, 0, 0, 0, 8));
    TheWorld::switchArray.set(INT_MAX, wall);
    wall->x += 45;
    ResetSwitch reset(0, 0, INT_MIN, INT_MAX, 6);
    ASSERT_NO_THROW(reset.toggleState());
    EXPECT_DOUBLE_EQ(wall->x, wall->initPosX);
    EXPECT_EQ(unusedLines(), 2u);  // the negative ids, then 0 .. INT_MAX - 1

    auto other = place(std::make_shared<MovingWall>(5, 3, 4, 1, 0, 0, 0, 0, 0, 8));
    TheWorld::switchArray.set(INT_MAX - 1, other);
    StrobeSwitch strobe(0, 0, 0, INT_MAX, 6, 1, 0, -1, -1);
    ASSERT_NO_THROW(strobe.toggleState());
    EXPECT_EQ(other->strobeMode, 1);
    EXPECT_EQ(wall->strobeMode, 1);
    ASSERT_NO_THROW(strobe.toggleState());
    EXPECT_EQ(other->strobeMode, 0);
    // One line a press, for 0 .. INT_MAX - 2.
    EXPECT_EQ(unusedLines(), 4u);
}

TEST_F(WideRange, PlateStoodOnOverAMonsterNodeAtTheTopIdLogsTwoLinesAStep) {
    auto door = place(std::make_shared<LaserGate>(1, 1, 0, 7));
    TheWorld::switchArray.set(0, door);
    // At cell (4, 5): its top edge is at y 150, under the player's feet.
    auto p = place(std::make_shared<PressureSwitch>(4, 5, 0, INT_MAX, 8, "False", 0));
    auto node = place(std::make_shared<MonsterNode>(2, 2));
    TheWorld::switchArray.set(INT_MAX, node);
    player(130, 124);
    capped->restart();
    const size_t before = TSL::getConsole()->LOG.size();
    const int steps = 20;
    for (int i = 0; i < steps; ++i) ASSERT_NO_THROW(step());
    EXPECT_TRUE(p->switchState);
    EXPECT_TRUE(door->objState);
    // "Player triggering pressure switch" and one line for ids 1 .. INT_MAX - 1.
    EXPECT_EQ(TSL::getConsole()->LOG.size() - before, 2u * steps);
}

}  // namespace
}  // namespace switchrange
