// The bonus rooms behind Level2, Level3 and Level5 (level ids 2, 3 and 5, no
// hub buttons), each played from its start to its exit portal.

#include <map>

#include "playthrough_levels.h"

using namespace playthrough;

namespace {

struct BonusRoom : ::testing::Test {
    AssetsWithStandIns assets;
    std::map<long long, Cycle> cycle;

    // Starts the room's script and plays it all, noting the strobe cycle.
    void playRoom(Playthrough& play, int id, const std::function<void(const Snapshot&)>& each = {}) {
        auto start = play.playUntil([id](const Snapshot& s) { return s.level == id; }, 5);
        ASSERT_TRUE(start) << "level " << id << " did not start";
        playWatching(play, [&](const Snapshot& s) {
            if (s.level != id) return;
            cycle[s.step] = cycleNow();
            if (each) each(s);
        });
        EXPECT_TRUE(deaths(play, id).empty());
    }

    static void expectLeftBy(const Playthrough& play, int id, int next) {
        auto after = play.first([next](const Snapshot& s) { return s.level == next; });
        ASSERT_TRUE(after) << "level " << next << " never started";
        EXPECT_EQ(play.at(after->step - 1).level, id);
        EXPECT_EQ(play.at(after->step - 1).portalUnder, next);
    }

    std::vector<Snapshot> inBeam(const Playthrough& play, int id, const tessel::EntityPtr& g) const {
        std::vector<Snapshot> out;
        for (const auto& s : play.timeline())
            if (s.level == id && overlaps(s, g->x, g->y, g->x + g->width, g->y + g->height)) out.push_back(s);
        return out;
    }
};

}  // namespace

TEST_F(BonusRoom, LasersAndTheOrangeBlockAtTheDefaultRates) {
    Playthrough play("draftLevel2.txt");
    std::vector<tessel::EntityPtr> beams, blocks;
    double rideStartX = 0, rideStartBlock = 0, rideEndX = 0, rideEndBlock = 0;
    bool riding = false;
    playRoom(play, 2, [&](const Snapshot& s) {
        if (beams.empty()) {
            beams = sortedOf("LaserGate");
            blocks = entitiesOf("MovingWall");
        }
        if (blocks.size() != 1) return;
        const auto& b = blocks[0];
        const bool on = s.y + 26 == b->y && s.x + 13 > b->x && s.x < b->x + 30;
        if (on && cycle[s.step].interval == 5) {
            if (!riding) rideStartX = s.x, rideStartBlock = b->x;
            riding = true;
            rideEndX = s.x;
            rideEndBlock = b->x;
        }
    });
    ASSERT_EQ(beams.size(), 3u);
    ASSERT_EQ(blocks.size(), 1u);
    // Every beam crossed at rate 4, a flash every 14 steps.
    for (const auto& g : beams) {
        auto crossed = inBeam(play, 2, g);
        EXPECT_GE(crossed.size(), 7u) << "beam at " << g->x;
        for (const auto& s : crossed) EXPECT_EQ(cycle.at(s.step).interval, 14) << "step " << s.step;
    }
    // Carried across the spike pit at rate 1.
    EXPECT_TRUE(riding);
    EXPECT_GE(rideEndBlock - rideStartBlock, 100);
    EXPECT_EQ(rideEndX - rideStartX, rideEndBlock - rideStartBlock);
    expectLeftBy(play, 2, 14);
}

TEST_F(BonusRoom, ThreeLeversOpenFourDoorsAndTheKeyTheFifth) {
    Playthrough play("draftLevel3.txt");
    std::vector<tessel::EntityPtr> doors, keys;
    bool keyDoorGone = false, keyGone = false;
    playRoom(play, 3, [&](const Snapshot&) {
        if (doors.empty()) {
            doors = sortedOf("TheDoor");
            keys = entitiesOf("TheKey");
        }
        // Read while the room is current: leaving it takes every entity out.
        keyDoorGone = doors.size() == 5 && doors[4]->getWorld() == nullptr;
        keyGone = keys.size() == 1 && keys[0]->getWorld() == nullptr;
    });
    ASSERT_EQ(doors.size(), 5u);
    ASSERT_EQ(keys.size(), 1u);
    // The levers' ranges overlap: each pressed once, all four switched doors
    // end open; the last door took the key.
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(objState(doors[i])) << "door " << i + 1;
    EXPECT_TRUE(keyDoorGone);
    EXPECT_TRUE(keyGone);
    expectLeftBy(play, 3, 15);
}

TEST_F(BonusRoom, ACyanPlayerFallingFastOutrunsAFlash) {
    Playthrough play("draftLevel5.txt");
    std::vector<tessel::EntityPtr> beams, across;
    std::vector<int> modes;
    const int ignoredBefore = loggedLines("Ignored Gate Collision!");
    playRoom(play, 5, [&](const Snapshot&) {
        if (beams.empty()) {
            beams = sortedOf("LaserGate");
            across = entitiesOf("LaserGateHori");
        }
        modes.push_back(TheWorld::player->strobeMode);
    });
    ASSERT_EQ(beams.size(), 4u);
    ASSERT_EQ(across.size(), 1u);
    for (int m : modes) EXPECT_EQ(m, 1) << "the player stays cyan";

    // In the red horizontal beam on a flash, and alive: the gate logged that
    // it let the fast cyan body through.
    bool flashedInBeam = false;
    for (const auto& s : inBeam(play, 5, across[0]))
        if (cycle.at(s.step).pulse) flashedInBeam = true;
    EXPECT_TRUE(flashedInBeam);
    EXPECT_GT(loggedLines("Ignored Gate Collision!"), ignoredBefore);
    // Both doorways, the cyan one and the red one (two stacked beams each, of
    // which a walk crosses the lower), crossed with the strobe on.
    for (size_t i : {1u, 3u}) {
        auto crossed = inBeam(play, 5, beams[i]);
        EXPECT_GE(crossed.size(), 7u) << "beam at " << beams[i]->x << ", " << beams[i]->y;
        for (const auto& s : crossed) EXPECT_TRUE(cycle.at(s.step).on);
    }
    expectLeftBy(play, 5, 17);
}
