// The bonus room (level id 1, no hub button) played from its start to the
// exit portal: pillars, ladders, the fence maze and the patrolling monster.

#include <algorithm>
#include <cmath>

#include "game/objects/TheMonster.h"
#include "playthrough_support.h"

using namespace playthrough;

TEST(DraftLevel1Playthrough, FromTheStartToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("draftLevel1.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == 1; }, 5);
    ASSERT_TRUE(start) << "level 1 did not start";
    EXPECT_EQ(start->step, 1);
    auto spawn2 = spawnPoint(2);
    ASSERT_TRUE(spawn2 && spawnPoint(3) && spawnPoint(4)) << "spawn checkpoints 2, 3 and 4";
    EXPECT_EQ(TheWorld::monsterCount, 1);
    auto monsters = entitiesOf("TheMonster");
    ASSERT_EQ(monsters.size(), 1u);
    auto monster = std::static_pointer_cast<TheMonster>(monsters[0]);

    // Follow the monster while playing: it must patrol between its two
    // markers, turning at both and walking the whole stretch.
    double leftmost = monster->x, rightmost = monster->x;
    int turns = 0;
    double lastSpeed = monster->currSpeed;
    while (auto s = play.playUntil([](const Snapshot&) { return true; }, play.lastStep())) {
        if (s->level != 1) break;
        leftmost = std::min(leftmost, monster->x);
        rightmost = std::max(rightmost, monster->x);
        if (monster->currSpeed != lastSpeed) ++turns;
        lastSpeed = monster->currSpeed;
    }
    EXPECT_GE(turns, 4);
    EXPECT_GT(rightmost - leftmost, 150) << "the beat is long enough to jump over the monster";

    // The checkpoints are passed in order.
    long long previous = 0;
    for (int n : {2, 3, 4}) {
        auto at = play.first([n](const Snapshot& s) { return s.checkpoint == n; });
        ASSERT_TRUE(at) << "checkpoint " << n;
        EXPECT_GT(at->step, previous) << "checkpoint " << n;
        previous = at->step;
    }

    // The script walks off the start floor once on purpose: the spikes send
    // the player back to checkpoint 2. No other death happens.
    int deaths = 0;
    const auto& t = play.timeline();
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].level != 1 || t[i - 1].level != 1) continue;
        if (std::fabs(t[i].x - t[i - 1].x) + std::fabs(t[i].y - t[i - 1].y) <= 20) continue;
        ++deaths;
        EXPECT_EQ(t[i - 1].checkpoint, 2);
        EXPECT_GT(t[i - 1].y + 26, spawn2->second + 30) << "died below the start floor";
        EXPECT_EQ(t[i].x, spawn2->first);
        EXPECT_EQ(t[i].y, spawn2->second);
    }
    EXPECT_EQ(deaths, 1);

    // The portal lies beyond the monster's beat: the player got past it.
    const long long e = play.stepOf("tap", "E");
    EXPECT_GT(play.at(e - 1).x, rightmost + 28);
    EXPECT_EQ(play.at(e - 1).portalUnder, 13);
    EXPECT_EQ(play.at(e).level, 13);
}
