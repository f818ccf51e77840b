// Level9 (level id 20, hub button 7) played from the hub to its exit portal
// past the projectile guns, without a death; on the way the shots that come
// down through the last slab show what the laser and the cyan check gate
// let through. And from the hub over the slab's guns to the bonus portal.

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/objects/CheckGate.h"
#include "game/objects/LaserGate.h"
#include "game/objects/Projectile.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 20;
}  // namespace

TEST(Level9Playthrough, PastTheGunsToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level9.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start) << "the seventh hub button did not start level 20";
    EXPECT_EQ(start->step, play.stepOf("click", "416") + 1);

    // The two gates across the slab's holes: the laser and the cyan check
    // gate under the white gun (the left one of the two check gates).
    auto lasers = entitiesOf("LaserGateHori");
    ASSERT_EQ(lasers.size(), 1u);
    const double laserX = lasers[0]->x, laserY = lasers[0]->y;
    double checkX = 1e9, checkY = 0, cyanX = -1, cyanY = 0;
    for (const auto& g : entitiesOf("CheckGateHori")) {
        if (g->x < checkX) checkX = g->x, checkY = g->y;
        if (g->x > cyanX) cyanX = g->x, cyanY = g->y;
    }
    ASSERT_LT(checkX, cyanX) << "two check gates over two holes";

    // The lowest point each shot fired down a hole reached, by the column it
    // was fired from and its strobe mode.
    std::map<std::pair<int, int>, double> lowest;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != kLevel) return false;
            for (const auto& e : entitiesOf("Projectile")) {
                auto p = std::dynamic_pointer_cast<Projectile>(e);
                if (p->startX != laserX && p->startX != checkX && p->startX != cyanX) continue;
                if (p->startY >= laserY) continue;
                auto key = std::make_pair(p->startX, p->strobeMode);
                lowest[key] = std::max(lowest.count(key) ? lowest[key] : 0.0, p->y);
            }
            return false;
        },
        play.lastStep());
    expectNoDeath(play, kLevel);

    // The white shots die at the laser and at the check gate: their boxes
    // (8 pixels below the position) never get past the beams.
    auto laserShots = lowest.find({static_cast<int>(laserX), 0});
    ASSERT_NE(laserShots, lowest.end()) << "the gun over the laser never fired";
    EXPECT_LE(laserShots->second + 8, laserY + 4);
    auto checkShots = lowest.find({static_cast<int>(checkX), 0});
    ASSERT_NE(checkShots, lowest.end()) << "the gun over the check gate never fired";
    EXPECT_LE(checkShots->second + 8, checkY);

    // The cyan shots of the third gun pass their check gate.
    auto cyanShots = lowest.find({static_cast<int>(cyanX), 1});
    ASSERT_NE(cyanShots, lowest.end()) << "the cyan gun never fired";
    EXPECT_GT(cyanShots->second + 8, cyanY + 4);

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 21);
    EXPECT_EQ(play.at(e).level, 21);
}

TEST(Level9Playthrough, OverTheSlabsGunsToTheBonusPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level9_bonus.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start);
    // The three guns in the slab's holes, which fire down through them.
    std::vector<tessel::EntityPtr> slabGuns;
    for (const auto& g : entitiesOf("ProjectileGun"))
        if (g->y == 240) slabGuns.push_back(g);
    ASSERT_EQ(slabGuns.size(), 3u);
    play.playAll();
    expectNoDeath(play, kLevel);
    // Over each of them, its shots going down and away from the player.
    for (const auto& g : slabGuns) {
        EXPECT_TRUE(play.first([&](const Snapshot& s) {
            return s.level == kLevel && s.x < g->x + 30 && s.x + 13 > g->x && s.y + 26 <= g->y;
        })) << "never over the gun at " << g->x;
    }
    auto bonus = play.first([](const Snapshot& s) { return s.level == 9; });
    ASSERT_TRUE(bonus) << "the bonus portal was not taken";
    const Snapshot& before = play.at(bonus->step - 1);
    EXPECT_EQ(before.portalUnder, 9);
    // On the slab, four tiles above the lower floor.
    EXPECT_EQ(before.y, start->y + 4 - 120);
}
