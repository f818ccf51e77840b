// draftLevel11 (level id 11), the twin level's bonus room, played from its
// start to the exit portal: one jump serves both twins, and each twin's
// plate holds the other lane's door open while the other walks through.

#include <cmath>
#include <map>
#include <memory>

#include "game/objects/PressureSwitch.h"
#include "game/objects/TheDoor.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 11;

bool standsOn(double x, double y, const tessel::Entity& plate) {
    return x < plate.x + plate.width && x + 13 > plate.x && y < plate.y - 1 + plate.height && y + 26 > plate.y - 1;
}

bool inDoorway(double x, const tessel::Entity& door) { return x + 13 > door.x && x < door.x + door.width; }

}  // namespace

TEST(DraftLevel11Playthrough, TheTwinsHoldEachOthersDoorsToTheExit) {
    AssetsWithStandIns assets;
    Playthrough play("draftLevel11.txt");
    auto first = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 5);
    ASSERT_TRUE(first) << "level 11 did not start";
    play.playTo(first->step + 1);
    ASSERT_TRUE(play.timeline().back().hasMirror);
    const double mirrorStartY = TheWorld::playerMirror->startY;

    // The spikes lie in the mirror's lane only.
    auto spikes = entitiesOf("TheSpike");
    ASSERT_FALSE(spikes.empty());
    for (const auto& s : spikes) EXPECT_GT(s->y, TheWorld::player->startY + 30);

    // Each plate's door lies in the other lane.
    std::shared_ptr<PressureSwitch> upperPlate, lowerPlate;
    for (const auto& e : entitiesOf("PressureSwitch")) {
        auto p = std::static_pointer_cast<PressureSwitch>(e);
        (p->y < mirrorStartY ? upperPlate : lowerPlate) = p;
    }
    ASSERT_TRUE(upperPlate && lowerPlate);
    auto lowerDoor = std::dynamic_pointer_cast<TheDoor>(TheWorld::switchArray.get(upperPlate->switchIDstart));
    auto upperDoor = std::dynamic_pointer_cast<TheDoor>(TheWorld::switchArray.get(lowerPlate->switchIDstart));
    ASSERT_TRUE(lowerDoor && upperDoor);
    EXPECT_GT(lowerDoor->y, TheWorld::player->startY + 30);
    EXPECT_LT(upperDoor->y, mirrorStartY - 30);

    std::map<long long, std::pair<bool, bool>> doors;  // objState of the upper and the lower door
    const tessel::World* level = play.timeline().back().world;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.world == level) doors[s.step] = {upperDoor->objState, lowerDoor->objState};
            return false;
        },
        play.lastStep());

    // Nobody dies on the way.
    expectNoDeath(play, level);

    // The first Space lifts both twins off the ground together (the
    // impulse moves them from the next step on): the main player over its
    // block, the mirror over its spike.
    const long long jump = play.stepOf("tap", "SPACE");
    const Snapshot& before = play.at(jump);
    const Snapshot& after = play.at(jump + 1);
    EXPECT_EQ(before.ySpeed, -6.5 * 0.99);
    EXPECT_LT(after.y, before.y);
    EXPECT_LT(after.mirrorY, before.mirrorY);

    // A door is open exactly while the other twin stands on its plate, and
    // each twin walks through its door only then.
    int mirrorThrough = 0, mainThrough = 0;
    for (const auto& [step, state] : doors) {
        if (!doors.count(step - 1)) continue;
        const Snapshot& was = play.at(step - 1);
        const Snapshot& now = play.at(step);
        const bool mainOnPlate = standsOn(was.x, was.y, *upperPlate);
        const bool mirrorOnPlate = standsOn(was.mirrorX, was.mirrorY, *lowerPlate);
        EXPECT_EQ(state.second, !mainOnPlate) << "lower door at step " << step;
        EXPECT_EQ(state.first, !mirrorOnPlate) << "upper door at step " << step;
        if (inDoorway(now.mirrorX, *lowerDoor) && !inDoorway(was.mirrorX, *lowerDoor)) {
            ++mirrorThrough;
            EXPECT_TRUE(mainOnPlate) << "the mirror entered its doorway at step " << step;
        }
        if (inDoorway(now.x, *upperDoor) && !inDoorway(was.x, *upperDoor)) {
            ++mainThrough;
            EXPECT_TRUE(mirrorOnPlate) << "the main player entered its doorway at step " << step;
        }
    }
    EXPECT_GE(mirrorThrough, 1);
    EXPECT_GE(mainThrough, 1);

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 23);
    EXPECT_TRUE(standsOn(play.at(e - 1).mirrorX, play.at(e - 1).mirrorY, *lowerPlate));
    EXPECT_EQ(play.at(e).level, 23);
}
