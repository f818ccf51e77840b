// Level10 (level id 21, hub button 8) played from the hub to its exit portal
// past the monsters, without a death; on the way the lever sends the second
// monster into the spike pit, the boxed monster holds the door open exactly
// while it stands on the plate, the gun's monsters die at the laser and the
// player walks through the cyan monster between flashes. And from the hub
// up the ladder by the box to the bonus portal on its roof.

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 21;
}  // namespace

TEST(Level10Playthrough, PastTheMonstersToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level10.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start) << "the eighth hub button did not start level 21";
    EXPECT_EQ(start->step, play.stepOf("click", "480") + 1);

    auto placed = entitiesOf("TheMonster");
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(TheWorld::monsterCount, 4);
    std::shared_ptr<TheMonster> pitMonster, boxMonster, cyanMonster;
    for (const auto& e : placed) {
        auto m = std::static_pointer_cast<TheMonster>(e);
        if (m->strobeMode == 1) cyanMonster = m;
        else if (m->startY == 360 && m->startX < 1200) pitMonster = m;
        else if (m->startY == 240) boxMonster = m;
    }
    ASSERT_TRUE(pitMonster && boxMonster && cyanMonster);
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
    HeldDoorWatch held;
    long long intoDoor = -1;  // the step the player first reached into the doorway
    bool openThen = false;
    double mostMonsters = 0;
    std::set<std::shared_ptr<TheMonster>> released;
    std::vector<double> releasedLastX;
    std::vector<bool> releasedDied;
    std::vector<std::shared_ptr<TheMonster>> releasedOrder;
    // Steps the player overlapped the cyan monster, and of those the ones
    // that saw a flash with the two overlapping from before the step to
    // after it (an overlap that starts or ends within the step may not be
    // there when the monster looks).
    int cyanTouches = 0, cyanTouchesOnFlash = 0;
    bool flashNext = true, touchedBefore = false;

    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != kLevel) return false;
            if (pitMonster->getWorld()) {
                pitMonsterLast = pitMonster->x;
                if (s.step < lever) pitMonsterRight = std::max(pitMonsterRight, pitMonster->x);
            } else if (pitMonsterGone < 0) {
                pitMonsterGone = s.step;
            }

            held.observe(*boxMonster, door->objState, plateX, plateY);
            if (intoDoor < 0 && s.x + 13 > door->x) {
                intoDoor = s.step;
                openThen = !door->objState;
            }

            const bool touched = cyanMonster->getWorld() && overlaps(s, cyanMonster->x, cyanMonster->y,
                                                                     cyanMonster->x + 28, cyanMonster->y + 21);
            cyanTouches += touched;
            cyanTouchesOnFlash += touched && touchedBefore && flashNext;
            touchedBefore = touched;
            flashNext = cycleNow().pulse;

            mostMonsters = std::max(mostMonsters, TheWorld::monsterCount);
            for (const auto& e : entitiesOf("TheMonster")) {
                auto m = std::static_pointer_cast<TheMonster>(e);
                if (m == pitMonster || m == boxMonster || m == cyanMonster) continue;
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
    expectNoDeath(play, kLevel);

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
    EXPECT_EQ(held.mismatches, 0);
    EXPECT_GT(held.openSteps, 0);
    EXPECT_GT(held.closedSteps, 0);
    ASSERT_GT(intoDoor, 0) << "the player never reached the door";
    EXPECT_TRUE(openThen) << "the player walked into a closed door";

    // The gun released monsters, up to the limit, and each one that died
    // died at the laser.
    EXPECT_GE(releasedOrder.size(), 2u);
    EXPECT_LE(mostMonsters, 6);
    int diedAtLaser = 0;
    for (size_t i = 0; i < releasedOrder.size(); ++i) {
        if (!releasedDied[i]) continue;
        ++diedAtLaser;
        EXPECT_GE(releasedLastX[i] + 28, laserX) << "released monster " << i;
        EXPECT_LE(releasedLastX[i], laserX + 4) << "released monster " << i;
    }
    EXPECT_GE(diedAtLaser, 1);

    // Through the cyan monster in the low passage, touching it only between
    // flashes.
    EXPECT_GT(cyanTouches, 0) << "the player never met the cyan monster";
    EXPECT_EQ(cyanTouchesOnFlash, 0);

    auto exit = play.first([](const Snapshot& s) { return s.level == 22; });
    ASSERT_TRUE(exit) << "the exit portal was not taken";
    const long long e = exit->step;
    EXPECT_EQ(play.at(e - 1).portalUnder, 22);
    EXPECT_EQ(play.at(e).level, 22);
}

TEST(Level10Playthrough, UpTheLadderByTheBoxToTheBonusPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level10_bonus.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start);
    play.playAll();
    expectNoDeath(play, kLevel);
    auto bonus = play.first([](const Snapshot& s) { return s.level == 10; });
    ASSERT_TRUE(bonus) << "the bonus portal was not taken";
    const Snapshot& before = play.at(bonus->step - 1);
    EXPECT_EQ(before.portalUnder, 10);
    // On the box's roof, six tiles above the floor, reached by the ladder.
    EXPECT_EQ(before.y, start->y + 4 - 180);
    EXPECT_TRUE(play.first([](const Snapshot& s) { return s.level == kLevel && s.onFence; }));
}
