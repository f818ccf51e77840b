// Level1 played from the hub's first button to its exit portal, and along
// the bonus route to the nook's portal. A playthrough that no longer reaches
// its portal means the level or the player's physics changed.

#include <algorithm>
#include <cmath>

#include "playthrough_support.h"

using namespace playthrough;

namespace {

struct Level1Playthrough : ::testing::Test {
    AssetsWithStandIns assets;

    // Plays up to the first step in level 12, started by the hub button.
    static void startFromTheHub(Playthrough& play) {
        auto start = play.playUntil([](const Snapshot& s) { return s.level == 12; }, 30);
        ASSERT_TRUE(start) << "the hub button did not start level 12";
        // Pressed in one step, released in the next: the release starts it.
        EXPECT_EQ(start->step, play.stepOf("click", "32") + 1);
    }

    // Where the player jumped back to a spawn point: the steps after which
    // it stands on a checkpoint's corner although it was elsewhere before.
    static std::vector<Snapshot> respawns(const Playthrough& play, std::pair<double, double> spawn) {
        std::vector<Snapshot> out;
        const auto& t = play.timeline();
        for (size_t i = 1; i < t.size(); ++i) {
            const bool there = t[i].x == spawn.first && t[i].y == spawn.second;
            const bool jumped = std::fabs(t[i].x - t[i - 1].x) + std::fabs(t[i].y - t[i - 1].y) > 10;
            if (t[i].level == 12 && there && jumped) {
                out.push_back(t[i - 1]);
                out.push_back(t[i]);
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(Level1Playthrough, FromTheHubButtonToTheExitPortal) {
    Playthrough play("level1.txt");
    startFromTheHub(play);
    auto spawn2 = spawnPoint(2);
    auto spawn3 = spawnPoint(3);
    ASSERT_TRUE(spawn2 && spawn3) << "Level1 registers spawn checkpoints 2 and 3";
    EXPECT_FALSE(spawnPoint(1)) << "checkpoint 1 is the start, never a spawn point";

    // The fence patch: the player must hang on it all the way over the spikes.
    double fenceLeft = 1e9, fenceRight = -1e9;
    for (const auto& f : entitiesOf("TheFence")) {
        fenceLeft = std::min(fenceLeft, f->x);
        fenceRight = std::max(fenceRight, f->x + 30);
    }
    ASSERT_LT(fenceLeft, fenceRight) << "Level1 has a fence patch";

    play.playAll();

    // The checkpoints are passed in order.
    auto at2 = play.first([](const Snapshot& s) { return s.checkpoint == 2; });
    auto at3 = play.first([](const Snapshot& s) { return s.checkpoint == 3; });
    ASSERT_TRUE(at2 && at3);
    EXPECT_LT(at2->step, at3->step);

    // The script walks into the spike pit once on purpose: the player dies
    // there, below the floor it walked on, and comes back at checkpoint 2
    // with the view's left edge on it. It dies nowhere else.
    auto r2 = respawns(play, *spawn2);
    ASSERT_EQ(r2.size(), 2u) << "exactly one death, at checkpoint 2";
    EXPECT_GT(r2[0].y + 26, spawn2->second + 30) << "died in the pit";
    EXPECT_EQ(r2[0].checkpoint, 2);
    EXPECT_EQ(r2[1].camX, spawn2->first);
    EXPECT_TRUE(respawns(play, *spawn3).empty());

    // Between checkpoint 3 and the exit, wherever the player's box is wholly
    // over the spike trench it holds on to the fence at one height.
    int overTrench = 0;
    for (const auto& s : play.timeline()) {
        if (s.step < at3->step || s.level != 12) continue;
        if (s.x > fenceLeft && s.x + 13 < fenceRight) {
            ++overTrench;
            EXPECT_TRUE(s.onFence) << "off the fence at step " << s.step;
            EXPECT_EQ(s.y, spawn3->second + 4) << "at step " << s.step;
        }
    }
    EXPECT_GT(overTrench, 100);

    // On the exit portal, E: level 13 takes over at the end of that step.
    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).level, 12);
    EXPECT_EQ(play.at(e - 1).portalUnder, 13);
    EXPECT_EQ(play.at(e).level, 13);
}

TEST_F(Level1Playthrough, TheBonusNookLeadsToTheBonusRoom) {
    Playthrough play("level1_bonus.txt");
    startFromTheHub(play);
    auto spawn3 = spawnPoint(3);
    ASSERT_TRUE(spawn3);
    play.playAll();

    const long long e = play.stepOf("tap", "E");
    const Snapshot& before = play.at(e - 1);
    EXPECT_EQ(before.level, 12);
    EXPECT_EQ(before.checkpoint, 3);
    EXPECT_EQ(before.portalUnder, 1);
    // The nook is up in the top right, well above the exit's floor.
    EXPECT_LT(before.y, spawn3->second);
    EXPECT_EQ(play.at(e).level, 1);
}
