// draftLevel10 (level id 10), the bonus room behind Level10, played from
// its start to its exit portal: each lever switches the node that keeps a
// monster off its plate off, and on again once the monster is past it, so
// the monster patrols on its plate for good. Each plate holds its own door
// on the way out shut, one behind the other: the first monster herded opens
// a door the player sees, and the way out is open once both are herded.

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
    std::shared_ptr<TheDoor> door;  // the one its plate drives
    std::vector<long long> flips;  // the steps after which the gate node changed
    long long touchedBeforeLever = 0;
    long long offPlateAfterHerding = 0;
    bool lastGate = true;
};

}  // namespace

TEST(DraftLevel10Playthrough, TwoMonstersHerdedOntoTheirPlatesEachOpenTheirOwnDoor) {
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
        ASSERT_EQ(plate->switchIDend, plate->switchIDstart) << "a plate drives one door";
        pen.door = std::dynamic_pointer_cast<TheDoor>(TheWorld::switchArray.get(plate->switchIDstart));
    }
    ASSERT_EQ(pens.size(), 2u);
    for (auto& [id, pen] : pens) {
        ASSERT_TRUE(pen.monster && pen.plate && pen.gate && pen.door) << "pen " << id;
        ASSERT_EQ(pen.gate->className(), "MonsterNode");
        EXPECT_TRUE(pen.plate->defaultState);
    }
    // One behind the other on the floor of the way out, not stacked.
    auto doors = entitiesOf("TheDoor");
    ASSERT_EQ(doors.size(), 2u);
    ASSERT_NE(pens.begin()->second.door, std::next(pens.begin())->second.door);
    EXPECT_EQ(doors[0]->y, doors[1]->y);
    EXPECT_GE(std::fabs(doors[0]->x - doors[1]->x), 2 * 30) << "the doors overlap or touch";
    auto portals = entitiesOf("LevelPortal");
    ASSERT_EQ(portals.size(), 1u);
    for (const auto& d : doors) EXPECT_LT(d->x, portals[0]->x) << "a door past the portal";

    long long openWhileItsPlateFree = 0;
    double monstersLeft = 0;
    // What was on screen when the first monster was herded: doors shown
    // open and shut, and shut ones drawn where the herded pen's door opened.
    int shownOpenAtFirstHerding = -1, shownShutAtFirstHerding = -1, shutOverTheOpened = -1;
    std::map<int, bool> throughOpen;  // by pen, for its door
    playWatching(play, [&](const Snapshot& s) {
        if (s.level != kRoom) return;
        monstersLeft = TheWorld::monsterCount;
        for (auto& [id, pen] : pens) {
            const bool gate = pen.gate->collidable;
            if (gate != pen.lastGate) pen.flips.push_back(s.step);
            pen.lastGate = gate;
            const bool held = onPlate(*pen.monster, *pen.plate);
            if (pen.flips.empty() && held) ++pen.touchedBeforeLever;
            if (pen.flips.size() >= 2 && !held) ++pen.offPlateAfterHerding;
            if (!pen.door->objState && !held) ++openWhileItsPlateFree;
            if (!throughOpen.count(id) && s.x + 13 > pen.door->x) throughOpen[id] = !pen.door->objState;
        }
        if (shownOpenAtFirstHerding < 0) {
            for (auto& [id, pen] : pens) {
                if (pen.flips.size() != 2 || pen.flips.back() != s.step) continue;
                shownOpenAtFirstHerding = shownShutAtFirstHerding = shutOverTheOpened = 0;
                for (const auto& d : doors) {
                    ++(d->visible ? shownShutAtFirstHerding : shownOpenAtFirstHerding);
                    if (d != pen.door && d->visible && d->x < pen.door->x + pen.door->width &&
                        pen.door->x < d->x + d->width && d->y < pen.door->y + pen.door->height &&
                        pen.door->y < d->y + d->height)
                        ++shutOverTheOpened;
                }
                EXPECT_FALSE(pen.door->visible) << "pen " << id << ": its own door did not open";
            }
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
        ASSERT_TRUE(throughOpen.count(id)) << "the player never reached the door";
        EXPECT_TRUE(throughOpen[id]) << "the player walked into a shut door";
    }
    EXPECT_EQ(openWhileItsPlateFree, 0) << "a door opened without its plate held";
    // The first monster herded changed something the player sees: one door
    // open, the other still shut.
    EXPECT_EQ(shownOpenAtFirstHerding, 1);
    EXPECT_EQ(shownShutAtFirstHerding, 1);
    EXPECT_EQ(shutOverTheOpened, 0) << "the door that opened is hidden behind one still shut";

    auto exit = play.first([](const Snapshot& s) { return s.level == 22; });
    ASSERT_TRUE(exit) << "the exit portal was not taken";
    EXPECT_EQ(play.at(exit->step - 1).level, kRoom);
    EXPECT_EQ(play.at(exit->step - 1).portalUnder, 22);
}
