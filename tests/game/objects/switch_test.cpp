/*
 * Checks how switches reach their targets. switchtargets::walk visits the entities registered in
 * TheWorld::switchArray over an id range, in order, and logs kUnusedId lines for the ids it finds
 * empty. TheSwitch, StrobeSwitch and ResetSwitch act on each visited target only through the
 * members that target exposes by name. Probe is a target that answers the whole contract and
 * records each call, so tests can compare call order and the values seen at call time. Targets are
 * registered before a switch is built, because a lever built with defaultState "True" already
 * toggles its targets at construction.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "blocks_fixture.h"
#include "game/objects/MonsterNode.h"
#include "game/objects/MovingWall.h"
#include "game/objects/ResetSwitch.h"
#include "game/objects/StrobeSwitch.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/TheSpike.h"
#include "game/objects/TheSwitch.h"

// A switch target that answers every member of the contract and records
// what was done to it, in order.
class Probe : public tessel::Entity {
public:
    TESSEL_REFLECT()

    void toggleObj() { calls.push_back("toggleObj"); }
    // Records both modes as they are when it is called, so a test can tell that the strobe switch
    // calls it after writing strobeMode and before writing projectileStrobeMode.
    void changeSprite() {
        calls.push_back("changeSprite strobeMode=" + std::to_string(strobeMode) +
                        " projectileStrobeMode=" + std::to_string(projectileStrobeMode));
    }

    int strobeMode = 0;
    int projectileStrobeMode = 0;
    int initPosX = 0;
    int initPosY = 0;
    // Each call is appended in order and the list is never cleared, so a second press shows up as
    // a second entry.
    std::vector<std::string> calls;
};

// Only what is registered here can be found by name. A member left out would be skipped the way
// the plain entity's members are in TargetsLackingAMemberAreSkipped.
TESSEL_DEFINE_CLASS(Probe, "Probe", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "strobeMode", &Probe::strobeMode);
    plainField(info, "projectileStrobeMode", &Probe::projectileStrobeMode);
    plainField(info, "initPosX", &Probe::initPosX);
    plainField(info, "initPosY", &Probe::initPosY);
    tessel::reflect::plainMethod(info, "toggleObj", &Probe::toggleObj);
    tessel::reflect::plainMethod(info, "changeSprite", &Probe::changeSprite);
}

namespace blockstest {
namespace {

struct SwitchLevel : BlockLevel {
    // A probe registered under `id`.
    std::shared_ptr<Probe> probe(int id) {
        // The probe is placed in the world as well as registered, so it is present during steps
        // like any other entity.
        auto p = place(std::make_shared<Probe>());
        TheWorld::switchArray.set(id, p);
        return p;
    }
    // The log count keeps growing over a whole test, so the cases compare it against a count read
    // before each walk.
    static size_t unusedLines() { return countLog(switchtargets::kUnusedId); }
};

// ---- the id walk ------------------------------------------------------------------

TEST_F(SwitchLevel, WalkVisitsTheRangeInOrderAndReportsEmptyIds) {
    // reported counts kUnusedId lines. Each run of empty ids gives one line, all negative ids
    // together give one, and the ids past the highest registered one give one. For example, 0 ..
    // INT_MAX visits 0, 2, 4 and 5 and reports id 1, id 3 and 6 .. INT_MAX, which is 3 lines;
    // adding the negative ids makes 4.
    struct Case {
        const char* what;
        int start, end;
        std::vector<int> visited;
        size_t reported;
    };
    // Ids 0, 2, 4 and 5 are registered; 1 and 3 are free.
    const Case cases[] = {
        {"a gap in the middle", 2, 4, {2, 4}, 1},
        {"one id", 4, 4, {4}, 0},
        {"start above end", 3, 1, {}, 0},
        {"both -1", -1, -1, {}, 1},
        {"negative ids once in all", -3, 2, {0, 2}, 2},
        {"past the highest: once, then stop", 4, 40, {4, 5}, 1},
        {"the whole id range", 0, INT_MAX, {0, 2, 4, 5}, 3},
        {"every int", INT_MIN, INT_MAX, {0, 2, 4, 5}, 4},
        {"far past the highest", INT_MAX, INT_MAX, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheWorld::switchArray.clear();
        // Each entity's x equals its id, so the visit callback reads back which id it reached.
        for (int id : {0, 2, 4, 5}) TheWorld::switchArray.set(id, std::make_shared<tessel::Entity>(id, 0));
        const size_t before = unusedLines();
        std::vector<int> visited;
        switchtargets::walk(c.start, c.end,
                            [&](tessel::Entity& t) { visited.push_back(static_cast<int>(t.x)); });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(unusedLines() - before, c.reported);
    }
}

// ---- TheSwitch ----------------------------------------------------------------------

TEST_F(SwitchLevel, LeverTogglesItsTargetsAndSwapsItsPictureOnEveryPress) {
    auto a = probe(2);
    auto b = probe(4);
    // Cell (1, 2) gives x 30 and y 60, so a cell is 30 px. The lever covers ids 2 .. 4 on layer 6
    // and starts off.
    auto lever = place(std::make_shared<TheSwitch>(1, 2, 2, 4, 6, "False"));
    EXPECT_EQ(lever->toString(), "TheSwitch");
    EXPECT_EQ(lever->getType(), "switch");
    EXPECT_DOUBLE_EQ(lever->x, 30);
    EXPECT_DOUBLE_EQ(lever->y, 60);
    EXPECT_EQ(lever->width, 30);
    EXPECT_EQ(lever->getLayer(), 6);
    EXPECT_EQ(assetOf(*lever), "gfx/switch.png");
    EXPECT_TRUE(a->calls.empty());

    // The first press walks ids 2, 3 and 4. It toggles both probes once and logs a single line for
    // the empty id 3.
    lever->callMember("toggleState");
    EXPECT_TRUE(lever->switchState);
    EXPECT_EQ(assetOf(*lever), "gfx/switch_on.png");
    EXPECT_EQ(a->calls, std::vector<std::string>{"toggleObj"});
    EXPECT_EQ(b->calls, std::vector<std::string>{"toggleObj"});
    EXPECT_EQ(unusedLines(), 1u);  // id 3

    lever->toggleState();
    EXPECT_FALSE(lever->switchState);
    EXPECT_EQ(assetOf(*lever), "gfx/switch.png");
    EXPECT_EQ(a->calls.size(), 2u);
}

TEST_F(SwitchLevel, LeverStartingOnTogglesItsTargetsOnceWhenMade) {
    struct Case {
        const char* defaultState;
        bool on;
    };
    // Only the exact text "True" starts the lever on. Lower case, a trailing space and the empty
    // string all leave it off.
    const Case cases[] = {{"True", true}, {"true", false}, {"True ", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultState);
        TheWorld::switchArray.clear();
        auto wall = std::make_shared<MovingWall>(0, 0, 1, 1, 0, 0, 0, 0, 0, 8);
        TheWorld::switchArray.set(0, wall);
        // The wall starts with objState true, so a lever that starts on leaves it false before any
        // press.
        TheSwitch lever(0, 0, 0, 0, 6, c.defaultState);
        EXPECT_EQ(lever.defaultState, c.on);
        EXPECT_EQ(lever.switchState, c.on);
        EXPECT_EQ(wall->objState, !c.on);
        // The picture stays "off" until the first press, then alternates.
        EXPECT_EQ(assetOf(lever), "gfx/switch.png");
        lever.toggleState();
        EXPECT_EQ(assetOf(lever), "gfx/switch_on.png");
        EXPECT_EQ(lever.switchState, !c.on);
        EXPECT_EQ(wall->objState, c.on);
    }
}

TEST_F(SwitchLevel, LeverWiredToNothingIgnoresPresses) {
    auto target = probe(0);
    // A walk over -1 .. -1 logs one line, so zero lines here show that this lever never walks its
    // range, neither at construction nor when pressed, and its state stays off.
    TheSwitch lever(0, 0, -1, -1, 6, "True");
    EXPECT_FALSE(lever.switchState);
    lever.toggleState();
    EXPECT_FALSE(lever.switchState);
    EXPECT_EQ(assetOf(lever), "gfx/switch.png");
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(unusedLines(), 0u);
}

TEST_F(SwitchLevel, TargetsLackingAMemberAreSkipped) {
    // A plain entity answers none of the contract; a monster node only toggleObj.
    TheWorld::switchArray.set(0, place(std::make_shared<tessel::Entity>(7, 8)));
    auto node = place(std::make_shared<MonsterNode>(2, 2));
    TheWorld::switchArray.set(1, node);
    TheSwitch lever(0, 0, 0, 1, 6, "False");
    lever.toggleState();
    // The monster node's toggleObj leaves it non-collidable, while the plain entity at id 0 has
    // nothing called on it.
    EXPECT_FALSE(node->collidable);

    // A spike has a strobe mode but no changeSprite: it is left whole.
    auto spike = place(std::make_shared<TheSpike>(3, 3, 0, 1, 7));
    TheWorld::switchArray.set(2, spike);
    // Ids 0 .. 2 are all registered, which is why no empty-id line is expected below.
    StrobeSwitch strobe(0, 0, 0, 2, 6, 1, 0, -1, -1);
    strobe.toggleState();
    EXPECT_EQ(spike->strobeMode, 0);
    EXPECT_TRUE(strobe.switchState);
    EXPECT_EQ(unusedLines(), 0u);
}

TEST_F(SwitchLevel, PlayerPressOperatesTheSwitchUnderIt) {
    auto target = probe(0);
    auto lever = place(std::make_shared<TheSwitch>(2, 3, 0, 0, 6, "False"));
    auto p = player(64, 94);  // standing in front of the lever's tile
    // A tap given between two steps is expected to press the lever on the step after it.
    p->active = true;
    step();  // the player's first step
    tap(101);
    step();
    EXPECT_TRUE(lever->switchState);
    EXPECT_EQ(target->calls, std::vector<std::string>{"toggleObj"});
}

// ---- StrobeSwitch -------------------------------------------------------------------

TEST_F(SwitchLevel, StrobeSwitchSetsModesRedrawsThenSetsGunModes) {
    auto gun = probe(3);
    auto wall = place(std::make_shared<MovingWall>(0, 0, 1, 1, 0, 0, 0, 0, 0, 8));
    TheWorld::switchArray.set(4, wall);
    // The lever covers ids 3 .. 3. Presses alternate strobe modes 1 and 2 and gun modes 4 and 0:
    // the first press writes 1 and 4, the second writes 2 and 0.
    auto s = place(std::make_shared<StrobeSwitch>(1, 1, 3, 3, 6, 1, 2, 4, 0));
    EXPECT_EQ(s->getType(), "strobeSwitch");
    EXPECT_EQ(assetOf(*s), "gfx/switch.png");

    s->toggleState();
    EXPECT_EQ(gun->strobeMode, 1);
    EXPECT_EQ(gun->projectileStrobeMode, 4);
    // changeSprite sees the new strobe mode and the old gun mode.
    EXPECT_EQ(gun->calls, std::vector<std::string>{"changeSprite strobeMode=1 projectileStrobeMode=0"});
    EXPECT_EQ(assetOf(*s), "gfx/switch_on.png");
    s->toggleState();
    EXPECT_EQ(gun->strobeMode, 2);
    EXPECT_EQ(gun->projectileStrobeMode, 0);
    EXPECT_EQ(assetOf(*s), "gfx/switch.png");

    // Without both gun modes, walls (which have none) are reached too.
    auto walls = std::make_shared<StrobeSwitch>(1, 1, 3, 4, 6, 2, 0, -1, 5);
    walls->toggleState();
    EXPECT_EQ(wall->strobeMode, 2);
    EXPECT_EQ(assetOf(*wall), "gfx/wall_2.png");
    EXPECT_EQ(gun->strobeMode, 2);
    EXPECT_EQ(gun->projectileStrobeMode, 0);
}

TEST_F(SwitchLevel, StrobeSwitchWiredToNothingStillFlipsAndReportsOnce) {
    // Unlike a lever wired to nothing, this switch still walks -1 .. -1. It logs the one line for
    // that range and still flips its own state and picture.
    StrobeSwitch s(0, 0, -1, -1, 6, 1, 0, -1, -1);
    s.toggleState();
    EXPECT_TRUE(s.switchState);
    EXPECT_EQ(assetOf(s), "gfx/switch_on.png");
    EXPECT_EQ(unusedLines(), 1u);
}

// ---- ResetSwitch --------------------------------------------------------------------

TEST_F(SwitchLevel, ResetSwitchPutsTargetsAtTheirHome) {
    // Cell (2, 3) puts the wall at (60, 90). After 10 steps at moveX 3 it is at x 90, 30 px from
    // home.
    auto wall = place(std::make_shared<MovingWall>(2, 3, 4, 3, 0, 0, 0, 0, 0, 8));
    TheWorld::switchArray.set(0, wall);
    // An entity without a home position goes to (0, 0).
    auto plain = place(std::make_shared<tessel::Entity>(50, 70));
    TheWorld::switchArray.set(1, plain);
    auto r = place(std::make_shared<ResetSwitch>(0, 0, 0, 1, 6));
    EXPECT_EQ(r->getType(), "ResetSwitch");
    EXPECT_EQ(assetOf(*r), "gfx/switch.png");

    for (int i = 0; i < 10; ++i) step();
    EXPECT_DOUBLE_EQ(wall->x, 90);
    // Cleared first, to show that the reset moves the wall back without touching objState or
    // moveX.
    wall->objState = false;
    r->toggleState();
    EXPECT_DOUBLE_EQ(wall->x, 60);
    EXPECT_DOUBLE_EQ(wall->y, 90);
    EXPECT_FALSE(wall->objState);  // nothing else changes
    EXPECT_DOUBLE_EQ(wall->moveX, 3);
    EXPECT_DOUBLE_EQ(plain->x, 0);
    EXPECT_DOUBLE_EQ(plain->y, 0);
    EXPECT_EQ(assetOf(*r), "gfx/switch.png");

    // A target taken out of its world is still in the registry: a switch
    // reaching it does no harm.
    world->remove(wall);
    settle();
    r->toggleState();
    // A temporary lever that starts on still reaches the removed wall through the registry and
    // flips its objState from false to true.
    TheSwitch(0, 0, 0, 0, 6, "True");
    EXPECT_EQ(wall->getWorld(), nullptr);
    EXPECT_TRUE(wall->objState);
}

}  // namespace
}  // namespace blockstest
