// draftLevel10 (level id 10), the bonus room behind Level10, played from
// its start to its exit portal: each lever switches the node that keeps a
// monster off its plate off, and on again once the monster is past it, so
// the monster patrols on its plate for good; the door, held shut by both
// plates, is open once both monsters stand on them at once.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/objects/MonsterNode.h"
#include "game/objects/PressureSwitch.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kRoom = 10;

bool onPlate(const TheMonster& m, const PressureSwitch& p) {
    return m.x < p.x + p.width && m.x + m.width > p.x && m.y + m.height == p.y;
}

// One pen: its monster, its plate and the node a lever switches.
struct Pen {
    std::shared_ptr<TheMonster> monster;
    std::shared_ptr<PressureSwitch> plate;
    tessel::EntityPtr gate;
    std::vector<long long> flips;  // the steps after which the gate node changed
    long long touchedBeforeLever = 0;
    long long offPlateAfterHerding = 0;
    bool lastGate = true;
};

}  // namespace

TEST(DraftLevel10Playthrough, TwoMonstersHerdedOntoTheirPlatesOpenTheDoor) {
    AssetsWithStandIns assets;
    Playthrough play("draftLevel10.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kRoom; }, 5);
    ASSERT_TRUE(start) << "level 10 did not start";

    auto monsters = entitiesOf("TheMonster");
    ASSERT_EQ(monsters.size(), 2u);
    std::map<int, Pen> pens;  // by the id of the lever's node
    for (const auto& e : entitiesOf("PressureSwitch")) {
        auto plate = std::static_pointer_cast<PressureSwitch>(e);
        Pen& pen = pens[plate->switchIDstart - 2];
        pen.plate = plate;
        // The pen's monster walks on the plate's row.
        for (const auto& m : monsters)
            if (std::abs(m->y + m->height - plate->y) < 30) pen.monster = std::static_pointer_cast<TheMonster>(m);
        pen.gate = TheWorld::switchArray.get(plate->switchIDstart - 2);
    }
    ASSERT_EQ(pens.size(), 2u);
    for (auto& [id, pen] : pens) {
        ASSERT_TRUE(pen.monster && pen.plate && pen.gate) << "pen " << id;
        ASSERT_EQ(pen.gate->className(), "MonsterNode");
        EXPECT_TRUE(pen.plate->defaultState);
    }
    auto doors = entitiesOf("TheDoor");
    ASSERT_EQ(doors.size(), 2u);
    ASSERT_EQ(doors[0]->x, doors[1]->x) << "two doors in one place";
    ASSERT_EQ(doors[0]->y, doors[1]->y);
    const double doorX = doors[0]->x;
    auto open = [&] {
        return !std::static_pointer_cast<TheDoor>(doors[0])->objState &&
               !std::static_pointer_cast<TheDoor>(doors[1])->objState;
    };

    long long openWhileAPlateFree = 0;
    double monstersLeft = 0;
    bool throughOpen = false, reachedDoor = false;
    playWatching(play, [&](const Snapshot& s) {
        if (s.level != kRoom) return;
        monstersLeft = TheWorld::monsterCount;
        bool bothHeld = true;
        for (auto& [id, pen] : pens) {
            const bool gate = pen.gate->collidable;
            if (gate != pen.lastGate) pen.flips.push_back(s.step);
            pen.lastGate = gate;
            const bool held = onPlate(*pen.monster, *pen.plate);
            bothHeld = bothHeld && held;
            if (pen.flips.empty() && held) ++pen.touchedBeforeLever;
            if (pen.flips.size() >= 2 && !held) ++pen.offPlateAfterHerding;
        }
        if (open() && !bothHeld) ++openWhileAPlateFree;
        if (!reachedDoor && s.x + 13 > doorX) {
            reachedDoor = true;
            throughOpen = open();
        }
    });

    EXPECT_TRUE(deaths(play, kRoom).empty());
    EXPECT_EQ(monstersLeft, 2) << "both monsters lived";
    for (const auto& [id, pen] : pens) {
        SCOPED_TRACE(id);
        // Off, then on again behind the monster: it never left its plate after.
        EXPECT_EQ(pen.flips.size(), 2u);
        EXPECT_EQ(pen.touchedBeforeLever, 0) << "the node did not keep the monster off its plate";
        EXPECT_EQ(pen.offPlateAfterHerding, 0);
    }
    EXPECT_EQ(openWhileAPlateFree, 0) << "the door opened without both plates held";
    EXPECT_TRUE(reachedDoor);
    EXPECT_TRUE(throughOpen) << "the player walked into a shut door";

    auto exit = play.first([](const Snapshot& s) { return s.level == 22; });
    ASSERT_TRUE(exit) << "the exit portal was not taken";
    EXPECT_EQ(play.at(exit->step - 1).level, kRoom);
    EXPECT_EQ(play.at(exit->step - 1).portalUnder, 22);
}
