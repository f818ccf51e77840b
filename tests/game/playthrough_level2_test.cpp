// Level2 played from the hub's second button to its exit portal, and up the
// ladder to the bonus portal: a death by the cyan laser while the strobe is
// off, the laser passed between flashes at the slowest rate, and a ride on
// the orange blocks across the spike pit at the fastest rate.

#include <algorithm>
#include <cmath>
#include <map>

#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 13;

struct Level2Playthrough : ::testing::Test {
    AssetsWithStandIns assets;
    std::map<long long, Cycle> cycle;

    void startFromTheHub(Playthrough& play) {
        auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
        ASSERT_TRUE(start) << "the hub's second button did not start level 13";
        EXPECT_EQ(start->step, play.stepOf("click", "96") + 1);
    }

    // The steps after which the player's box overlapped a beam.
    std::vector<Snapshot> inBeam(const Playthrough& play, const tessel::EntityPtr& laser) const {
        std::vector<Snapshot> out;
        for (const auto& s : play.timeline())
            if (s.level == kLevel && overlaps(s, laser->x, laser->y, laser->x + 4, laser->y + 30))
                out.push_back(s);
        return out;
    }

    // The one death of both routes: into the corridor's laser with the strobe
    // off, back to checkpoint 2.
    void expectTheLaserDeath(const Playthrough& play, const tessel::EntityPtr& laser,
                             std::pair<double, double> spawn2) {
        auto died = deaths(play, kLevel);
        ASSERT_EQ(died.size(), 1u) << "one death, by the laser";
        const Snapshot& before = died[0].before;
        EXPECT_TRUE(overlaps(before, laser->x, laser->y, laser->x + 4, laser->y + 30))
            << "died at " << before.x << ", " << before.y;
        EXPECT_FALSE(cycle.at(before.step).on) << "the strobe was off";
        EXPECT_EQ(before.checkpoint, 2);
        EXPECT_EQ(died[0].after.x, spawn2.first);
        EXPECT_EQ(died[0].after.y, spawn2.second);
        EXPECT_EQ(died[0].after.camX, spawn2.first);

        // Then through the same beam alive, with the strobe on at its slowest rate.
        int crossing = 0;
        for (const auto& s : inBeam(play, laser)) {
            if (s.step <= died[0].after.step) continue;
            ++crossing;
            EXPECT_TRUE(cycle.at(s.step).on) << "step " << s.step;
            EXPECT_EQ(cycle.at(s.step).interval, 40) << "step " << s.step;
        }
        EXPECT_GE(crossing, 7) << "a walk through a 4-pixel beam";
    }
};

}  // namespace

TEST_F(Level2Playthrough, FromTheHubButtonToTheExitPortal) {
    Playthrough play("level2.txt");
    startFromTheHub(play);
    auto spawn2 = spawnPoint(2);
    ASSERT_TRUE(spawn2 && spawnPoint(3) && spawnPoint(4));
    auto lasers = sortedOf("LaserGate");
    auto blocks = sortedOf("MovingWall");
    ASSERT_EQ(lasers.size(), 3u) << "the corridor's laser and the upper pair";
    ASSERT_EQ(blocks.size(), 2u);

    struct Riding {
        long long step;
        double x, blockX;
        int interval;
    };
    std::vector<Riding> riding;
    double lastBlock = blocks[0]->x, fastestWhileOff = 0, fastestWhileOn = 0;
    playWatching(play, [&](const Snapshot& s) {
        if (s.level != kLevel) return;
        cycle[s.step] = cycleNow();
        const double moved = std::fabs(blocks[0]->x - lastBlock);
        lastBlock = blocks[0]->x;
        double& fastest = cycle[s.step].on ? fastestWhileOn : fastestWhileOff;
        fastest = std::max(fastest, moved);
        // The two blocks move as one 60-pixel platform.
        EXPECT_EQ(blocks[1]->x - blocks[0]->x, 30) << "step " << s.step;
        if (s.y + 26 == blocks[0]->y && s.x + 13 > blocks[0]->x && s.x < blocks[1]->x + 30)
            riding.push_back({s.step, s.x, blocks[0]->x, cycle[s.step].interval});
    });

    expectTheLaserDeath(play, lasers[0], *spawn2);

    // Orange blocks move only on a flash: 5 pixels every step while the strobe
    // is off (every step is a flash then), and never more than that.
    EXPECT_EQ(fastestWhileOff, 5);
    EXPECT_EQ(fastestWhileOn, 5);

    // Boarded at rate 4, where they all but stand; ridden across at rate 1;
    // left at rate 4 again.
    ASSERT_FALSE(riding.empty()) << "the player never stood on the orange blocks";
    EXPECT_EQ(riding.front().interval, 40);
    EXPECT_EQ(riding.back().interval, 40);
    auto fast = std::find_if(riding.begin(), riding.end(), [](const Riding& r) { return r.interval == 5; });
    ASSERT_NE(fast, riding.end());
    auto lastFast = std::find_if(riding.rbegin(), riding.rend(), [](const Riding& r) { return r.interval == 5; });
    const Riding& last = *lastFast;
    EXPECT_GE(last.blockX - fast->blockX, 100) << "carried most of the way across";
    EXPECT_EQ(last.x - fast->x, last.blockX - fast->blockX) << "the player moved with the blocks";
    EXPECT_GE(last.step - fast->step, 100) << "at about a pixel a step";
    // The far ledge begins where the pair ends at the far end of its range
    // (the pair's range is 4 tiles; its near end is the first block's home).
    const double farLedge = tessel::toNumber(blocks[0]->getMember("initPosX")) + 4 * 30 + 60;
    auto across = play.first([&](const Snapshot& s) {
        return s.step > last.step && s.x >= farLedge && s.y == 364 && s.ySpeed == 0;
    });
    EXPECT_TRUE(across) << "stepped off onto the far ledge";

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 14);
    EXPECT_EQ(play.at(e - 1).checkpoint, 4);
    EXPECT_EQ(play.at(e).level, 14);
}

TEST_F(Level2Playthrough, TheUpperRouteLeadsToTheBonusRoom) {
    Playthrough play("level2_bonus.txt");
    startFromTheHub(play);
    auto spawn2 = spawnPoint(2);
    auto spawn5 = spawnPoint(5);
    ASSERT_TRUE(spawn2 && spawn5);
    auto lasers = sortedOf("LaserGate");
    ASSERT_EQ(lasers.size(), 3u);
    playWatching(play, [&](const Snapshot& s) {
        if (s.level == kLevel) cycle[s.step] = cycleNow();
    });

    expectTheLaserDeath(play, lasers[0], *spawn2);
    // Both upper beams crossed alive between flashes.
    for (size_t i : {1u, 2u}) {
        auto crossed = inBeam(play, lasers[i]);
        EXPECT_GE(crossed.size(), 7u) << "laser " << i;
        for (const auto& s : crossed) {
            EXPECT_EQ(s.checkpoint, 5);
            EXPECT_TRUE(cycle.at(s.step).on);
        }
    }

    const long long e = play.stepOf("tap", "E");
    const Snapshot& before = play.at(e - 1);
    EXPECT_EQ(before.portalUnder, 2);
    EXPECT_LT(before.y, spawn2->second - 100) << "up on the upper route";
    EXPECT_EQ(play.at(e).level, 2);
}
