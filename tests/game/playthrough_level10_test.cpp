// Level10 (level id 21, hub button 8) played from the hub to its exit portal
// past the monsters, without a death; on the way the lever sends the second
// monster into the spike pit, the boxed monster holds the door open exactly
// while it stands on the plate, and the gun's monsters die at the laser.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 21;

void expectNoDeath(const Playthrough& play) {
    const auto& t = play.timeline();
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].level != kLevel || t[i - 1].level != kLevel) continue;
        EXPECT_LT(std::fabs(t[i].x - t[i - 1].x) + std::fabs(t[i].y - t[i - 1].y), 40)
            << "a death at step " << t[i].step;
    }
}

}  // namespace

TEST(Level10Playthrough, PastTheMonstersToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level10.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start) << "the eighth hub button did not start level 21";
    EXPECT_EQ(start->step, play.stepOf("click", "480") + 1);

    auto placed = entitiesOf("TheMonster");
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(TheWorld::monsterCount, 3);
    std::shared_ptr<TheMonster> pitMonster, boxMonster;
    for (const auto& e : placed) {
        auto m = std::static_pointer_cast<TheMonster>(e);
        if (m->startY == 360) pitMonster = m;
        if (m->startY == 240) boxMonster = m;
    }
    ASSERT_TRUE(pitMonster && boxMonster);
    auto doors = entitiesOf("TheDoor");
    ASSERT_EQ(doors.size(), 1u);
    auto door = std::static_pointer_cast<TheDoor>(doors[0]);
    auto plates = entitiesOf("PressureSwitch");
    ASSERT_EQ(plates.size(), 1u);
    const double plateX = plates[0]->x, plateY = plates[0]->y;
    auto lasers = entitiesOf("LaserGate");
    ASSERT_EQ(lasers.size(), 3u) << "one beam of three cells";
    const double laserX = lasers[0]->x;

    const long long lever = play.stepOf("tap", "E");
    const double pitLeft = 930;  // the pit's left edge, where the node turned the monster
    double pitMonsterRight = 0, pitMonsterLast = 0;
    long long pitMonsterGone = -1;
    int openSteps = 0, closedSteps = 0, mismatches = 0;
    bool lastOn = false, lastOnKnown = false;
    long long intoDoor = -1;  // the step the player first reached into the doorway
    bool openThen = false;
    double mostMonsters = 0;
    std::set<std::shared_ptr<TheMonster>> released;
    std::vector<double> releasedLastX;
    std::vector<bool> releasedDied;
    std::vector<std::shared_ptr<TheMonster>> releasedOrder;

    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != kLevel) return false;
            if (pitMonster->getWorld()) {
                pitMonsterLast = pitMonster->x;
                if (s.step < lever) pitMonsterRight = std::max(pitMonsterRight, pitMonster->x);
            } else if (pitMonsterGone < 0) {
                pitMonsterGone = s.step;
            }

            // The plate is pressed by a monster standing on its top.
            const bool on = boxMonster->x < plateX + 60 && boxMonster->x + 28 > plateX &&
                            std::fabs(boxMonster->y + 21 - plateY) < 1;
            if (lastOnKnown && on == lastOn) {
                (door->objState ? closedSteps : openSteps) += 1;
                if (door->objState == on) ++mismatches;
            }
            lastOn = on;
            lastOnKnown = true;
            if (intoDoor < 0 && s.x + 13 > door->x) {
                intoDoor = s.step;
                openThen = !door->objState;
            }

            mostMonsters = std::max(mostMonsters, TheWorld::monsterCount);
            for (const auto& e : entitiesOf("TheMonster")) {
                auto m = std::static_pointer_cast<TheMonster>(e);
                if (m == pitMonster || m == boxMonster) continue;
                if (m->startY != 150) continue;  // released on the shelf
                if (released.insert(m).second) releasedOrder.push_back(m);
            }
            releasedLastX.resize(releasedOrder.size());
            releasedDied.resize(releasedOrder.size());
            for (size_t i = 0; i < releasedOrder.size(); ++i) {
                if (releasedOrder[i]->getWorld()) releasedLastX[i] = releasedOrder[i]->x;
                else releasedDied[i] = true;
            }
            return false;
        },
        play.lastStep());
    expectNoDeath(play);

    // Before the lever the node turned the monster back short of the pit;
    // after it the monster walked on over the edge and died on the spikes,
    // before the player jumped the pit.
    EXPECT_LT(pitMonsterRight + 28, pitLeft + 3);
    ASSERT_GT(pitMonsterGone, lever) << "the monster never died";
    EXPECT_GT(pitMonsterLast, pitMonsterRight + 20);
    EXPECT_GE(pitMonsterLast + 28, pitLeft - 1) << "it died short of the pit";
    auto jumpedPit = play.first([](const Snapshot& s) { return s.level == kLevel && s.x > 990; });
    ASSERT_TRUE(jumpedPit);
    EXPECT_LT(pitMonsterGone, jumpedPit->step);

    // The door is open exactly while the monster stands on the plate.
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(openSteps, 0);
    EXPECT_GT(closedSteps, 0);
    ASSERT_GT(intoDoor, 0) << "the player never reached the door";
    EXPECT_TRUE(openThen) << "the player walked into a closed door";

    // The gun released monsters, up to the limit, and each one that died
    // died at the laser.
    EXPECT_GE(releasedOrder.size(), 2u);
    EXPECT_LE(mostMonsters, 5);
    int diedAtLaser = 0;
    for (size_t i = 0; i < releasedOrder.size(); ++i) {
        if (!releasedDied[i]) continue;
        ++diedAtLaser;
        EXPECT_GE(releasedLastX[i] + 28, laserX) << "released monster " << i;
        EXPECT_LE(releasedLastX[i], laserX + 4) << "released monster " << i;
    }
    EXPECT_GE(diedAtLaser, 1);

    auto exit = play.first([](const Snapshot& s) { return s.level == 22; });
    ASSERT_TRUE(exit) << "the exit portal was not taken";
    const long long e = exit->step;
    EXPECT_EQ(play.at(e - 1).portalUnder, 22);
    EXPECT_EQ(play.at(e).level, 22);
}
