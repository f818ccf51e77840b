// Level7 (level id 18, hub button 5) played from the hub to its exit portal
// and along the bonus route: the wall guns' platforms are the only way over
// its pits and up its wall, so the route is asserted by what the player
// stood on at each step.

#include <cmath>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "game/objects/MovingWallGun.h"
#include "game/objects/OneShotWall.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 18;

// The one-shot wall the player stood on after a step, if any.
struct Ride {
    long long step = 0;
    const OneShotWall* wall = nullptr;  // identity only, never dereferenced later
    double wallX = 0, wallY = 0;
    int mode = 0;
    bool shown = true;
    bool pulse = false;
};

std::shared_ptr<OneShotWall> wallUnderPlayer() {
    const auto& p = TheWorld::player;
    if (!p || !p->getWorld()) return nullptr;
    return std::dynamic_pointer_cast<OneShotWall>(p->collide("MovingWall", p->x, p->y + 1));
}

// Plays the whole script, noting every step on a one-shot wall.
std::vector<Ride> playAndWatchRides(Playthrough& play) {
    std::vector<Ride> rides;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != kLevel) return false;
            if (auto w = wallUnderPlayer())
                rides.push_back({s.step, w.get(), w->x, w->y, w->strobeMode, w->visible, TheWorld::strobeState});
            return false;
        },
        play.lastStep());
    return rides;
}

// How far one wall carried the player: the wall's travel over the steps on it.
struct Carry {
    double dx = 0, dy = 0;
    int steps = 0;
};

std::vector<Carry> carriesOf(const std::vector<Ride>& rides, int mode) {
    std::vector<Carry> out;
    for (size_t i = 0; i < rides.size(); ++i) {
        if (rides[i].mode != mode) continue;
        if (i == 0 || rides[i - 1].wall != rides[i].wall || rides[i - 1].step + 1 != rides[i].step)
            out.push_back({});
        else {
            out.back().dx += rides[i].wallX - rides[i - 1].wallX;
            out.back().dy += rides[i].wallY - rides[i - 1].wallY;
        }
        ++out.back().steps;
    }
    return out;
}
void startFromTheHub(Playthrough& play) {
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start) << "the fifth hub button did not start level 18";
    EXPECT_EQ(start->step, play.stepOf("click", "288") + 1);
}

}  // namespace

TEST(Level7Playthrough, RidesEveryKindOfPlatformToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level7.txt");
    startFromTheHub(play);
    ASSERT_FALSE(HasFatalFailure());
    auto rides = playAndWatchRides(play);
    expectNoDeath(play, kLevel);

    // White platforms: one ride across the first pit, one lift up the wall.
    bool rodeAcross = false, rodeUp = false;
    for (const auto& c : carriesOf(rides, 0)) {
        if (c.dx >= 100) rodeAcross = true;
        if (c.dy <= -90 && c.dx == 0) rodeUp = true;
    }
    EXPECT_TRUE(rodeAcross) << "no ride across the first pit";
    EXPECT_TRUE(rodeUp) << "no lift up the wall";

    // The cyan bridge carries while it is hidden between flashes.
    int hiddenUnderfoot = 0;
    for (const auto& r : rides)
        if (r.mode == 1 && !r.shown && !r.pulse) ++hiddenUnderfoot;
    EXPECT_GT(hiddenUnderfoot, 10);

    // The orange platform moves only in the flashes while the player rides it.
    int still = 0, moved = 0;
    for (size_t i = 1; i < rides.size(); ++i) {
        const auto& a = rides[i - 1];
        const auto& b = rides[i];
        if (b.mode != 2 || a.wall != b.wall || a.step + 1 != b.step) continue;
        if (b.wallX == a.wallX) ++still;
        else {
            ++moved;
            EXPECT_TRUE(a.pulse) << "an orange platform moved between flashes at step " << b.step;
        }
    }
    EXPECT_GT(still, 20);
    EXPECT_GT(moved, 10);

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 19);
    EXPECT_EQ(play.at(e).level, 19);
}

TEST(Level7Playthrough, ALiftFromTheSlidingGunReachesTheBonusPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level7_bonus.txt");
    startFromTheHub(play);
    ASSERT_FALSE(HasFatalFailure());
    auto guns = entitiesOf("MovingWallGun");
    ASSERT_EQ(guns.size(), 1u);
    const double trackLeft = std::dynamic_pointer_cast<MovingWallGun>(guns[0])->initPosX;

    // Where each of the sliding gun's lifts was first seen, and the highest
    // point at which the player rode one.
    std::set<const OneShotWall*> seen;
    std::set<double> starts;
    double highest = 1e9;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != kLevel) return false;
            for (const auto& e : entitiesOf("OneShotWall")) {
                auto w = std::dynamic_pointer_cast<OneShotWall>(e);
                if (w->x >= trackLeft && seen.insert(w.get()).second) starts.insert(w->x);
            }
            if (auto w = wallUnderPlayer(); w && w->x >= trackLeft) highest = std::min(highest, w->y);
            return false;
        },
        play.lastStep());
    expectNoDeath(play, kLevel);
    EXPECT_GE(starts.size(), 2u) << "the lifts all rose from one place";
    EXPECT_LE(highest, 280) << "never carried up to the bonus platform";

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 7);
    EXPECT_LT(play.at(e - 1).y, 300) << "the bonus portal is up on its platform";
    EXPECT_EQ(play.at(e).level, 7);
}
