#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "game/objects/CheckGate.h"
#include "game/objects/LaserGate.h"
#include "game/objects/TheDoor.h"
#include "game/objects/MonsterNode.h"
#include "game/objects/PressureSwitch.h"
#include "gates_fixture.h"

namespace gatestest {
namespace {

// Expected log text for unregistered ids in a plate's range. The tests expect one line per run of
// consecutive empty ids, each time the range is applied.
const char* const kUnused = "Exception! Switch is referencing an unused switchID.";

// Adds helpers to the gates fixture so that each test varies only a plate's default text, mode and
// id range, and which targets sit at which ids.
struct PlateLevel : GateLevel {
    // A door-like target registered under `id`.
    std::shared_ptr<StandIn> target(int id, const std::string& cls = "TheDoor") {
        // The class name passed here decides whether the plate redraws the target, as
        // OnlyTheSixGateClassesRedraw shows.
        auto t = standIn(cls, "wall", 600, 600);
        // Targets must be registered before plate() is called, because the plate applies its
        // default to its range while it is being constructed.
        TheWorld::switchArray.set(id, t);
        return t;
    }
    // A plate at cell (4, 5): its top edge is at y 150, x from 120 to 180.
    std::shared_ptr<PressureSwitch> plate(const std::string& defaultState, int mode = 0,
                                          int start = 1, int end = 1) {
        // Arguments are cell x and y, first and last target id, layer, default-state text and
        // plate mode. A range of -1 to -1 reaches no target at all.
        return place(std::make_shared<PressureSwitch>(4, 5, start, end, 7, defaultState, mode));
    }
};

// Cells are 30 px, so cell (4, 5) gives x 120 and y 150. The plate spans two tiles (60 by 30),
// with its origin at its top-left corner.
TEST_F(PlateLevel, PlateIsASolidDoubleTile) {
    auto p = plate("False", 0, -1, -1);
    EXPECT_EQ(p->className(), "PressureSwitch");
    EXPECT_EQ(p->getType(), "wall");
    EXPECT_EQ(p->x, 120);
    EXPECT_EQ(p->y, 150);
    EXPECT_EQ(p->width, 60);
    EXPECT_EQ(p->height, 30);
    EXPECT_EQ(p->originX, 0);
    EXPECT_EQ(p->originY, 0);
    EXPECT_EQ(p->getLayer(), 7);
    EXPECT_EQ(assetOf(*p), "gfx/pressureSwitch.png");
    EXPECT_EQ(p->getGraphic(), p->img);
}

TEST_F(PlateLevel, DefaultOnIsLoggedOnceAndSetsTargetsWithoutRedraw) {
    auto door = target(1);
    auto laser = target(2, "LaserGate");
    door->objState = false;
    laser->objState = false;
    auto p = plate("True", 0, 1, 2);
    EXPECT_EQ(countLog("Default State is on"), 1u);
    EXPECT_TRUE(p->defaultState);
    EXPECT_TRUE(p->switchState);
    EXPECT_TRUE(door->objState);
    EXPECT_TRUE(laser->objState);
    EXPECT_EQ(laser->spriteChanges, 0);
}

// Any text other than exactly True counts as off, including lower-case true and the empty string.
// With the default off, the real CheckGate is redrawn at construction, so its graphic is already
// null.
TEST_F(PlateLevel, DefaultOffSetsTargetsAndRedrawsGatesAtOnce) {
    for (const char* text : {"False", "true", ""}) {
        SCOPED_TRACE(text);
        // Each pass needs an empty switch array so that ids 1 and 2 point at this pass's targets.
        TheWorld::switchArray.clear();
        auto door = target(1);
        auto gate = place(std::make_shared<CheckGate>(8, 8, 1, 0, 6));
        TheWorld::switchArray.set(2, gate);
        auto p = plate(text, 0, 1, 2);
        EXPECT_FALSE(p->defaultState);
        EXPECT_FALSE(p->switchState);
        EXPECT_FALSE(door->objState);
        EXPECT_EQ(door->spriteChanges, 0);
        EXPECT_FALSE(gate->objState);
        EXPECT_EQ(gate->getGraphic(), nullptr);
        EXPECT_EQ(countLog("Default State is on"), 0u);
    }
}

// With start and end of -1, the plate neither applies its default at construction nor writes
// during a step. defaultState even stays false for the text True.
TEST_F(PlateLevel, PlateWithoutRangeNeverTouchesAnything) {
    auto door = target(0);
    door->objState = false;
    auto p = plate("True", 0, -1, -1);
    // The position 130, 124 is where these tests stand a player on the plate's top edge.
    auto pl = player(130, 124, 0);
    step(3);
    EXPECT_EQ(door->objStateWrites, 0);
    EXPECT_FALSE(p->defaultState);
    EXPECT_EQ(countLog("Player triggering pressure switch false"), 0u);
    (void)pl;
}

// What the plate writes in one step, by its mode, what stands on it and the pulse.
enum class Outcome { Pressed, Default, Held };
// plateMode is the plate's strobe mode, pulse is the value given to TheWorld::strobeState, and
// bodyMode is the strobe mode of whatever stands on the plate. Pressed writes the opposite of the
// default, Default writes the default, and Held writes nothing.
struct StrobeCase {
    int plateMode;
    bool pulse;
    int onIt;  // 0 nothing, 1 player, 2 monster
    int bodyMode;
    Outcome outcome;
};
// For example, plate mode 1 between pulses is Held with the player on it but Default with a
// monster on it. Plate mode 2 with the player is Held on both pulse states. Mode 7 is Held.
const StrobeCase strobeCases[] = {
    {0, true, 0, 0, Outcome::Default},   {0, false, 0, 0, Outcome::Default},
    {0, true, 1, 0, Outcome::Pressed},   {0, false, 1, 0, Outcome::Pressed},
    {0, true, 2, 0, Outcome::Pressed},   {0, false, 2, 0, Outcome::Pressed},
    {1, true, 0, 0, Outcome::Default},   {1, false, 0, 0, Outcome::Default},
    {1, true, 1, 0, Outcome::Pressed},   {1, false, 1, 0, Outcome::Held},
    {1, true, 2, 0, Outcome::Pressed},   {1, false, 2, 0, Outcome::Default},
    {2, true, 1, 0, Outcome::Held},      {2, false, 1, 0, Outcome::Held},
    {2, true, 2, 0, Outcome::Default},   {2, true, 0, 0, Outcome::Default},
    {7, true, 1, 0, Outcome::Held},
    // Cyan bodies between pulses count as not being there.
    {0, false, 1, 1, Outcome::Default},  {0, true, 1, 1, Outcome::Pressed},
    {0, false, 2, 1, Outcome::Default},  {0, true, 2, 1, Outcome::Pressed},
    {0, false, 1, 2, Outcome::Pressed},
};

// Every row runs with both defaults, so an outcome is checked as a written value rather than as a
// fixed true or false.
TEST_F(PlateLevel, PlateWritesByTheStrobeTable) {
    for (bool defaultOn : {false, true}) {
        for (const StrobeCase& c : strobeCases) {
            SCOPED_TRACE(::testing::Message() << "default " << defaultOn << ", plate " << c.plateMode
                                              << (c.pulse ? ", pulse" : ", between pulses") << ", on it "
                                              << c.onIt << " in mode " << c.bodyMode);
            TheWorld::switchArray.clear();
            auto door = target(1);
            auto p = plate(defaultOn ? "True" : "False", c.plateMode);
            std::shared_ptr<tessel::Entity> body;
            if (c.onIt == 1) body = player(130, 124, c.bodyMode);
            if (c.onIt == 2) body = monster(130, 129, c.bodyMode);
            TheWorld::strobeMode = true;
            TheWorld::strobeState = c.pulse;
            // Construction already wrote the default once, so the counter is zeroed to count only
            // the step's writes.
            door->objStateWrites = 0;
            step();
            if (c.outcome == Outcome::Held) {
                EXPECT_EQ(door->objStateWrites, 0);
            } else {
                // Worked case: default on with Pressed expects false in both the door and the
                // plate's switchState.
                const bool expected = c.outcome == Outcome::Pressed ? !defaultOn : defaultOn;
                EXPECT_EQ(door->objStateWrites, 1);
                EXPECT_EQ(door->objState, expected);
                EXPECT_EQ(p->switchState, expected);
            }
            // The plate hides itself only in mode 1 between pulses; every other row leaves it
            // visible.
            EXPECT_EQ(p->visible, !(c.plateMode == 1 && !c.pulse));
            // Removing all three entities, settling and dropping the main player keeps one row's
            // bodies from pressing the next row's plate.
            world->remove(p);
            world->remove(door);
            if (body) world->remove(body);
            settle();
            TheWorld::player.reset();
        }
    }
}

// With the default on, the first step logs true (the state before the press), and the next two log
// false. Each step with the player on the plate logs once.
TEST_F(PlateLevel, PlayerOnThePlateLogsEveryStepWithTheOldState) {
    auto door = target(1);
    auto p = plate("True");
    auto pl = player(130, 124, 0);
    step(3);
    EXPECT_EQ(countLog("Player triggering pressure switch true"), 1u);
    EXPECT_EQ(countLog("Player triggering pressure switch false"), 2u);
    EXPECT_FALSE(door->objState);
    // Stepping off: back to the default in the next step, with no line.
    pl->x = 300;
    const size_t lines = logLines().size();
    step();
    EXPECT_TRUE(door->objState);
    EXPECT_EQ(logLines().size(), lines);
    // A monster presses silently.
    auto m = monster(130, 129, 0);
    step();
    EXPECT_FALSE(door->objState);
    EXPECT_EQ(logLines().size(), lines);
    (void)m;
}

// Between pulses the player does not press this plate, so the door keeps the false written at
// construction.
TEST_F(PlateLevel, CyanPlateHeldByThePlayerKeepsItsTargetsBetweenPulses) {
    auto door = target(1);
    auto p = plate("False", 1);
    auto pl = player(130, 124, 0);
    TheWorld::strobeMode = true;
    TheWorld::strobeState = false;
    step();
    EXPECT_FALSE(door->objState);
    EXPECT_FALSE(p->visible);
    // Hidden between pulses, the plate still has the wall type.
    EXPECT_EQ(p->getType(), "wall");
    TheWorld::strobeState = true;
    step();
    // On a pulse the player presses, and in the later steps between pulses the plate holds true
    // instead of reverting.
    EXPECT_TRUE(door->objState);
    TheWorld::strobeState = false;
    step(3);
    EXPECT_TRUE(door->objState);
    (void)pl;
}

// The mirror is in mode 0 but the main player is in mode 1. Between pulses the main player's mode
// makes the mirror count as absent, so nothing is pressed.
TEST_F(PlateLevel, MainPlayersModeDecidesEvenForTheMirror) {
    auto door = target(1);
    auto p = plate("False");
    auto main = player(400, 124, 1);
    auto mirror = player(130, 124, 0, true);
    TheWorld::strobeMode = true;
    TheWorld::strobeState = false;
    step();
    EXPECT_FALSE(door->objState);
    // Once the main player is in mode 0, the mirror on the plate presses it.
    main->strobeMode = 0;
    step();
    EXPECT_TRUE(door->objState);
    (void)p;
    (void)mirror;
}

// A pressed plate moves a player whose point lies inside its box to 305, 225. A player merely
// standing on top is left alone.
TEST_F(PlateLevel, PressedPlateUnsticksAPlayerWhosePointIsInside) {
    auto door = target(1);
    auto p = plate("False");
    // Standing on top: pressed, not moved.
    auto pl = player(130, 124, 0);
    step();
    EXPECT_EQ(pl->x, 130);
    EXPECT_EQ(pl->y, 124);
    // Point 150, 160 lies inside the box x 120 to 180, y 150 to 180.
    pl->x = 150;
    pl->y = 160;
    step();
    EXPECT_EQ(pl->x, 305);
    EXPECT_EQ(pl->y, 225);

    // A plate that is not pressed leaves a stuck player where it is.
    auto frozen = place(std::make_shared<PressureSwitch>(4, 9, 1, 1, 7, "False", 2));
    // The second plate covers x 120 to 180 and y 270 to 300. A player does not press a mode-2
    // plate, so a point at 130, 280 inside it stays put.
    pl->x = 130;
    pl->y = 280;
    step();
    EXPECT_EQ(pl->x, 130);
    EXPECT_EQ(pl->y, 280);

    // A monster's press unsticks the main player and the mirror (a cyan
    // main player between pulses leaves the press to the monster).
    world->remove(frozen);
    settle();
    auto m = monster(160, 129, 0);
    auto mirror = player(125, 155, 0, true);
    // Both the main player at 170, 170 and the mirror at 125, 155 have points inside the first
    // plate's box.
    pl->x = 170;
    pl->y = 170;
    pl->strobeMode = 1;
    TheWorld::strobeMode = true;
    TheWorld::strobeState = false;
    const size_t lines = logLines().size();
    step();
    // The monster does the pressing, so no player line is logged.
    EXPECT_EQ(logLines().size(), lines);
    EXPECT_EQ(pl->x, 305);
    EXPECT_EQ(pl->y, 225);
    EXPECT_EQ(mirror->x, 305);
    EXPECT_EQ(mirror->y, 225);
    (void)p;
    (void)m;
}

// Redrawing needs an exact class-name match, so the lower-case laserGate and LaserGateX are left
// alone.
TEST_F(PlateLevel, OnlyTheSixGateClassesRedraw) {
    const char* gates[] = {"FilterGateHori", "FilterGate", "CheckGate", "CheckGateHori", "LaserGate",
                           "LaserGateHori"};
    const char* others[] = {"TheDoor", "MovingWall", "laserGate", "LaserGateX"};
    int id = 0;
    std::vector<std::shared_ptr<StandIn>> redrawn, left;
    for (const char* cls : gates) redrawn.push_back(target(id++, cls));
    for (const char* cls : others) left.push_back(target(id++, cls));
    // The range 0 to id - 1 covers all ten targets. A default of True means nothing is redrawn at
    // construction, and each of the two steps redraws each gate once.
    auto p = plate("True", 0, 0, id - 1);
    for (auto& t : redrawn) EXPECT_EQ(t->spriteChanges, 0) << t->className();
    step(2);
    for (auto& t : redrawn) EXPECT_EQ(t->spriteChanges, 2) << t->className();
    for (auto& t : left) EXPECT_EQ(t->spriteChanges, 0) << t->className();
    (void)p;
}

TEST_F(PlateLevel, DoorAndLaserBehindAPlateFollowIt) {
    auto door = place(std::make_shared<TheDoor>(10, 4, 8));
    auto laser = place(std::make_shared<LaserGate>(12, 4, 0, 8));
    TheWorld::switchArray.set(1, door);
    TheWorld::switchArray.set(2, laser);
    auto p = plate("False", 0, 1, 2);
    // Off by default: the door is open and the beam is gone at once.
    EXPECT_FALSE(door->objState);
    EXPECT_FALSE(laser->objState);
    EXPECT_EQ(laser->getGraphic(), nullptr);
    auto pl = player(130, 124, 0);
    step();
    EXPECT_TRUE(door->objState);
    EXPECT_TRUE(laser->objState);
    EXPECT_EQ(laser->getGraphic(), laser->img);
    pl->x = 300;
    step();
    EXPECT_FALSE(door->objState);
    EXPECT_EQ(laser->getGraphic(), nullptr);
    (void)p;
}

// Targets are at ids 1, 3 and 5 over a range of 1 to 6.
TEST_F(PlateLevel, MissingIdsAndTargetsWithoutStateArePassedOver) {
    auto first = target(1);
    auto node = std::make_shared<MonsterNode>(2, 2);
    place(node);
    TheWorld::switchArray.set(3, node);
    auto last = target(5);
    first->objState = last->objState = true;
    auto p = plate("False", 0, 1, 6);
    // Ids 2, 4 and 6 are empty; the node has no on/off state.
    EXPECT_EQ(countLog(kUnused), 3u);
    EXPECT_FALSE(first->objState);
    EXPECT_FALSE(last->objState);
    // The node has no on/off state, so the plate passes it over and leaves its collidable flag as
    // it was.
    EXPECT_TRUE(node->collidable);
    step();
    // Each step applies the whole range again, adding another three reports.
    EXPECT_EQ(countLog(kUnused), 6u);
    EXPECT_TRUE(node->collidable);
    (void)p;
}

// A range from INT_MIN to INT_MAX must still finish and reach id 3.
TEST_F(PlateLevel, HugeRangeEndsAndStillReachesItsTargets) {
    auto door = target(3);
    door->objState = true;
    auto p = plate("False", 0, INT_MIN, INT_MAX);
    EXPECT_FALSE(door->objState);
    // The negative ids, the run of ids 0 to 2 and the ids past 3: three reports.
    EXPECT_EQ(countLog(kUnused), 3u);
    (void)p;
}

// The fixture starts with no main player, which is checked first.
TEST_F(PlateLevel, PlateWithoutAMainPlayerStillWorks) {
    ASSERT_EQ(TheWorld::player, nullptr);
    auto door = target(1);
    auto p = plate("False");
    // Only a mirror in the level: its own mode decides.
    auto mirror = player(130, 124, 0, true);
    step();
    EXPECT_TRUE(door->objState);
    world->remove(mirror);
    settle();
    auto m = monster(130, 129, 0);
    step();
    // A monster also presses, and with the default off that keeps the door true.
    EXPECT_TRUE(door->objState);
    (void)p;
    (void)m;
}

}  // namespace
}  // namespace gatestest
