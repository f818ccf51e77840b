// Level5 played from the hub's fourth button to its exit portal, and up the
// ladder to the bonus portal: a lever switching a red laser off, cyan lasers
// passed between flashes (one, two in a row, a horizontal one across a drop
// shaft, two stacked in a doorway, three side by side on the bonus route).

#include <map>

#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 16;

struct Level5Playthrough : ::testing::Test {
    AssetsWithStandIns assets;
    std::map<long long, Cycle> cycle;
    std::vector<tessel::EntityPtr> beams, across;

    void playFromTheHub(Playthrough& play) {
        auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
        ASSERT_TRUE(start) << "the hub's fourth button did not start level 16";
        EXPECT_EQ(start->step, play.stepOf("click", "224") + 1);
        beams = sortedOf("LaserGate");
        across = entitiesOf("LaserGateHori");
        ASSERT_EQ(beams.size(), 9u);
        ASSERT_EQ(across.size(), 1u);
        // The red laser is on until its lever is pulled.
        EXPECT_TRUE(objState(beams[0]));
        playWatching(play, [&](const Snapshot& s) {
            if (s.level == kLevel) cycle[s.step] = cycleNow();
        });
        EXPECT_TRUE(deaths(play, kLevel).empty()) << "every laser is passed alive";
    }

    // The steps after which the player's box overlapped a gate's beam.
    std::vector<Snapshot> inBeam(const Playthrough& play, const tessel::EntityPtr& gate) const {
        std::vector<Snapshot> out;
        for (const auto& s : play.timeline())
            if (s.level == kLevel && overlaps(s, gate->x, gate->y, gate->x + gate->width, gate->y + gate->height))
                out.push_back(s);
        return out;
    }

    // A cyan beam crossed with the strobe on at its slowest rate.
    void expectTimedCrossing(const Playthrough& play, const tessel::EntityPtr& gate, size_t atLeast) {
        auto crossed = inBeam(play, gate);
        EXPECT_GE(crossed.size(), atLeast) << "gate at " << gate->x << ", " << gate->y;
        for (const auto& s : crossed) {
            EXPECT_TRUE(cycle.at(s.step).on) << "step " << s.step;
            EXPECT_EQ(cycle.at(s.step).interval, 40) << "step " << s.step;
        }
    }

    void expectTheMainRoute(const Playthrough& play) {
        // The red laser: walked through only after the lever switched it off.
        EXPECT_FALSE(objState(beams[0]));
        auto red = inBeam(play, beams[0]);
        EXPECT_GE(red.size(), 7u);
        for (const auto& s : red) EXPECT_FALSE(cycle.at(s.step).on) << "no strobe needed there";
        // One cyan laser, then two in a row, then the stacked pair in the
        // doorway, whose lower beam a walk crosses.
        for (size_t i : {1u, 2u, 3u, 5u}) expectTimedCrossing(play, beams[i], 6);
        // Down the shaft: in the horizontal beam while falling, and below it after.
        auto fell = inBeam(play, across[0]);
        ASSERT_FALSE(fell.empty()) << "fell through the horizontal laser";
        for (const auto& s : fell) {
            EXPECT_GT(s.ySpeed, 0) << "falling at step " << s.step;
            EXPECT_TRUE(cycle.at(s.step).on);
        }
    }
};

}  // namespace

TEST_F(Level5Playthrough, FromTheHubButtonToTheExitPortal) {
    Playthrough play("level5.txt");
    playFromTheHub(play);
    expectTheMainRoute(play);
    auto next = play.first([](const Snapshot& s) { return s.level == 17; });
    ASSERT_TRUE(next);
    EXPECT_EQ(play.at(next->step - 1).portalUnder, 17);
}

TEST_F(Level5Playthrough, ThreeLasersInARowGuardTheBonusRoom) {
    Playthrough play("level5_bonus.txt");
    playFromTheHub(play);
    expectTheMainRoute(play);
    for (size_t i = 6; i <= 8; ++i) expectTimedCrossing(play, beams[i], 6);
    auto next = play.first([](const Snapshot& s) { return s.level == 5; });
    ASSERT_TRUE(next);
    const Snapshot& before = play.at(next->step - 1);
    EXPECT_EQ(before.portalUnder, 5);
    EXPECT_EQ(before.checkpoint, 6);
}
