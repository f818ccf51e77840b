// Level3 played from the hub's third button to its exit portal, and off the
// lift's top to the bonus portal: levers opening doors, a lever starting a
// lift, keys carried into a door and onto the floor hatch.

#include <algorithm>
#include <cmath>
#include <map>

#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 14;

struct Level3Playthrough : ::testing::Test {
    AssetsWithStandIns assets;
    std::vector<tessel::EntityPtr> doors, keys, lifts, hatches;

    void startFromTheHub(Playthrough& play) {
        auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
        ASSERT_TRUE(start) << "the hub's third button did not start level 14";
        EXPECT_EQ(start->step, play.stepOf("click", "160") + 1);
        // Left to right: the first door, the pair, the bonus door, the key's door.
        doors = sortedOf("TheDoor");
        keys = sortedOf("TheKey");
        lifts = entitiesOf("MovingWall");
        hatches = entitiesOf("DoorHori");
        ASSERT_EQ(doors.size(), 5u);
        ASSERT_EQ(keys.size(), 3u);
        ASSERT_EQ(lifts.size(), 1u);
        ASSERT_EQ(hatches.size(), 1u);
    }

    // Taken out of the level while it was current (once the player has left,
    // every entity of the old level is out of its world).
    std::map<const tessel::Entity*, bool> gone;

    static bool removed(const tessel::EntityPtr& e) { return e->getWorld() == nullptr; }
    void noteRemovals() {
        for (const auto* group : {&doors, &keys, &lifts, &hatches})
            for (const auto& e : *group) gone[e.get()] = removed(e);
    }

    // The level ends on a portal to `id`: the levers take E as well, so the
    // portal's E is the one after which that level is current.
    static void expectLeftBy(const Playthrough& play, int id) {
        auto next = play.first([id](const Snapshot& s) { return s.level == id; });
        ASSERT_TRUE(next) << "level " << id << " never started";
        const Snapshot& before = play.at(next->step - 1);
        EXPECT_EQ(before.level, kLevel);
        EXPECT_EQ(before.portalUnder, id);
    }
};

}  // namespace

TEST_F(Level3Playthrough, FromTheHubButtonToTheExitPortal) {
    Playthrough play("level3.txt");
    startFromTheHub(play);
    const auto first = doors[0], pairA = doors[1], pairB = doors[2], keyDoor = doors[4];
    const auto lift = lifts[0];

    // As loaded: the doors closed but the second of the pair, which its lever
    // (on from the start) opened; the lift stopped at the bottom by its lever.
    EXPECT_TRUE(objState(first));
    EXPECT_TRUE(objState(pairA));
    EXPECT_FALSE(objState(pairB));
    EXPECT_FALSE(objState(lift));
    EXPECT_EQ(lift->y, 390);

    struct Step {
        Snapshot s;
        bool first, pairA, pairB, liftOn, keyDoorGone, hatchGone;
        double liftY;
    };
    std::vector<Step> steps;
    playWatching(play, [&](const Snapshot& s) {
        if (s.level != kLevel) return;
        steps.push_back({s, objState(first), objState(pairA), objState(pairB), objState(lift),
                         removed(keyDoor), removed(hatches[0]), lift->y});
        noteRemovals();
    });
    EXPECT_TRUE(deaths(play, kLevel).empty());

    // Every door is passed only once it is open.
    for (const auto& st : steps) {
        if (st.s.x + 13 > first->x) {
            EXPECT_FALSE(st.first) << "step " << st.s.step;
        }
        if (st.s.x + 13 > pairA->x) {
            EXPECT_FALSE(st.pairA) << "step " << st.s.step;
        }
        if (st.s.x + 13 > pairB->x) {
            EXPECT_FALSE(st.pairB) << "step " << st.s.step;
        }
    }
    // The pair: the first lever closed the open door while it opened the other.
    auto bothToggled = std::find_if(steps.begin(), steps.end(), [](const Step& st) { return !st.pairA; });
    ASSERT_NE(bothToggled, steps.end());
    EXPECT_TRUE(bothToggled->pairB) << "the lever of both doors closes the open one";

    // The lift carries the player from the floor up to the plateau.
    double lowest = 1e9, highest = -1e9;
    for (const auto& st : steps) {
        if (st.liftOn && st.s.y + 26 == st.liftY && st.s.x + 13 > lift->x - 30 && st.s.x < lift->x + 60) {
            lowest = std::min(lowest, st.s.y);
            highest = std::max(highest, st.s.y);
        }
    }
    EXPECT_EQ(highest, 364) << "boarded at the floor";
    EXPECT_LE(lowest, 244 - 20) << "carried above the plateau";

    // The first key opened its door: both gone, and the player went through.
    EXPECT_TRUE(gone[keyDoor.get()]);
    EXPECT_TRUE(gone[keys[1].get()]);
    for (const auto& st : steps) {
        if (st.s.x + 13 > keyDoor->x && st.s.y < 270) {
            EXPECT_TRUE(st.keyDoorGone) << "step " << st.s.step;
        }
    }

    // The second key, carried a little ahead of the player, opened the hatch;
    // the player walked on into the hole and fell to the exit room.
    auto opened = std::find_if(steps.begin(), steps.end(), [](const Step& st) { return st.hatchGone; });
    ASSERT_NE(opened, steps.end());
    EXPECT_TRUE(gone[keys[2].get()]);
    EXPECT_EQ(opened->s.y, 244) << "on the plateau";
    EXPECT_GT(opened->s.x + 30, hatches[0]->x) << "the key reached the hatch";
    EXPECT_LT(opened->s.x, hatches[0]->x);
    auto through = std::find_if(opened, steps.end(), [&](const Step& st) {
        return st.s.y > hatches[0]->y && st.s.y < hatches[0]->y + 30 && st.s.x >= hatches[0]->x &&
               st.s.x + 13 <= hatches[0]->x + 60;
    });
    EXPECT_NE(through, steps.end()) << "fell through the hatch";
    auto below = std::find_if(opened, steps.end(), [](const Step& st) { return st.s.y == 364; });
    ASSERT_NE(below, steps.end()) << "landed in the exit room";
    EXPECT_FALSE(gone[keys[0].get()]) << "the bonus key stays";
    EXPECT_FALSE(gone[doors[3].get()]) << "and so does the bonus door";
    expectLeftBy(play, 15);
}

TEST_F(Level3Playthrough, OffTheLiftsTopToTheBonusRoom) {
    Playthrough play("level3_bonus.txt");
    startFromTheHub(play);
    const auto bonusDoor = doors[3];
    playWatching(play, [&](const Snapshot& s) {
        if (s.level == kLevel) noteRemovals();
    });
    EXPECT_TRUE(deaths(play, kLevel).empty());

    // The third key, from the ledge left of the shaft, opened the bonus door.
    EXPECT_TRUE(gone[bonusDoor.get()]);
    EXPECT_TRUE(gone[keys[0].get()]);
    EXPECT_FALSE(gone[keys[1].get()]);
    EXPECT_FALSE(gone[doors[4].get()]);
    auto onLedge = play.first([&](const Snapshot& s) {
        return s.level == kLevel && s.y == 214 && s.x + 13 <= lifts[0]->x - 30;
    });
    EXPECT_TRUE(onLedge) << "stood on the ledge level with the lift's top";
    expectLeftBy(play, 3);
}
