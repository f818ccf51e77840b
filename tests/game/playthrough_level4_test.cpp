// Level4 (level id 15, reached from Level3's exit) played from its start to
// the exit portal, and to the bonus portal: springs lift the player where a
// jump cannot, and the plates run and stop the shuttles over the spike pits.

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/objects/PressureSwitch.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 15;
// The plates of the level, by the first switch id of their range.
std::map<int, std::shared_ptr<PressureSwitch>> plates() {
    std::map<int, std::shared_ptr<PressureSwitch>> out;
    for (const auto& e : entitiesOf("PressureSwitch")) {
        auto p = std::static_pointer_cast<PressureSwitch>(e);
        out[p->switchIDstart] = p;
    }
    return out;
}

bool onPlate(const Snapshot& s, const PressureSwitch& p) {
    return s.x < p.x + p.width && s.x + 13 > p.x && s.y < p.y - 1 + p.height && s.y + 26 > p.y - 1;
}

}  // namespace

TEST(Level4Playthrough, SpringsAndPlatesToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level4.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 5);
    ASSERT_TRUE(start) << "level 15 did not start";
    auto byId = plates();
    ASSERT_EQ(byId.size(), 2u);
    auto runs = byId.at(1);   // off by default: runs its shuttle while held
    auto stops = byId.at(3);  // on by default: stops its shuttle while held
    EXPECT_FALSE(runs->defaultState);
    EXPECT_TRUE(stops->defaultState);
    auto shuttleA = TheWorld::switchArray.get(1);
    auto shuttleB = TheWorld::switchArray.get(3);
    ASSERT_TRUE(shuttleA && shuttleB);
    ASSERT_EQ(shuttleA->className(), "MovingWall");
    ASSERT_EQ(shuttleB->className(), "MovingWall");
    const double floorY = start->y + 4;

    // The shuttles' positions after every step.
    std::map<long long, std::pair<double, double>> shuttles;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level == kLevel) shuttles[s.step] = {shuttleA->x, shuttleB->x};
            return false;
        },
        play.lastStep());
    expectNoDeath(play, kLevel);
    const auto& t = play.timeline();

    // The spring lifts the player onto the wall three tiles above the floor.
    auto onWall = play.first([&](const Snapshot& s) { return s.level == kLevel && s.y == floorY - 90 && s.ySpeed == 0; });
    ASSERT_TRUE(onWall) << "never on the wall top";

    // Shuttle A moves exactly while the plate is held (the plate acts in the
    // step after the player got there) and stands in the middle of its pit
    // when the player jumps onto it.
    int heldSteps = 0;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i].level != kLevel || !shuttles.count(t[i + 1].step) || !shuttles.count(t[i].step)) continue;
        const bool moved = shuttles[t[i + 1].step].first != shuttles[t[i].step].first;
        EXPECT_EQ(moved, onPlate(t[i], *runs)) << "at step " << t[i + 1].step;
        if (onPlate(t[i], *runs)) ++heldSteps;
    }
    EXPECT_GT(heldSteps, 30);
    auto aboard = play.first([&](const Snapshot& s) {
        return s.level == kLevel && s.y == floorY && s.x > shuttles[s.step].first - 13 &&
               s.x < shuttles[s.step].first + 60 && s.x > runs->x + 90;
    });
    ASSERT_TRUE(aboard) << "never on shuttle A";
    const double stoppedAt = shuttles[aboard->step].first;
    EXPECT_GE(stoppedAt - (runs->x + 90), 30) << "no gap before the shuttle";

    // Shuttle B stands still exactly while its plate is held.
    int stoppedSteps = 0;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i].level != kLevel || !shuttles.count(t[i + 1].step) || !shuttles.count(t[i].step)) continue;
        const bool moved = shuttles[t[i + 1].step].second != shuttles[t[i].step].second;
        EXPECT_EQ(moved, !onPlate(t[i], *stops)) << "at step " << t[i + 1].step;
        if (onPlate(t[i], *stops)) ++stoppedSteps;
    }
    EXPECT_GT(stoppedSteps, 0);

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).level, kLevel);
    EXPECT_EQ(play.at(e - 1).portalUnder, 16);
    EXPECT_EQ(play.at(e).level, 16);
}

TEST(Level4Playthrough, FromTheWallTopToTheBonusPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level4_bonus.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 5);
    ASSERT_TRUE(start);
    play.playAll();
    expectNoDeath(play, kLevel);
    const long long e = play.stepOf("tap", "E");
    const Snapshot& before = play.at(e - 1);
    EXPECT_EQ(before.portalUnder, 4);
    // Four tiles above the floor: out of reach of a jump from it.
    EXPECT_EQ(before.y, start->y + 4 - 120);
    EXPECT_EQ(play.at(e).level, 4);
}
