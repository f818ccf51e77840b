// draftLevel9 (level id 9), the bonus room behind Level9, played from its
// start to its exit portal through the crossfire, without a death. On the
// way the floor's cyan and orange shots, fired from the two ends of one row,
// pass through each other; the white shots coming down across that row
// knock floor shots out where the streams cross; the player walks through
// cyan shots between flashes and hops the hanging orange ones.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/objects/Projectile.h"
#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kRoom = 9;
constexpr int kFloorRow = 360;   // the floor guns' row, in pixels
constexpr int kWhiteColumn = 300;  // the white gun's column, in pixels

// A shot's 15 x 15 box lies 8 pixels right of and below its position.
bool shotsOverlap(const Projectile& a, const Projectile& b) {
    return a.x < b.x + 15 && b.x < a.x + 15 && a.y < b.y + 15 && b.y < a.y + 15;
}

bool touches(const Snapshot& s, const Projectile& p) { return overlaps(s, p.x + 8, p.y + 8, p.x + 23, p.y + 23); }

}  // namespace

TEST(DraftLevel9Playthrough, ThroughTheCrossfireToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("draftLevel9.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kRoom; }, 5);
    ASSERT_TRUE(start) << "level 9 did not start";

    using Shot = std::shared_ptr<Projectile>;
    std::set<std::pair<Projectile*, Projectile*>> crossingBefore;
    int passedThrough = 0;     // a cyan and an orange floor shot still overlapping a step later
    int knockedOut = 0;        // a floor shot and a white shot gone together where they cross
    int cyanTouches = 0;       // steps the player overlapped a cyan shot
    int cyanTouchesOnFlash = 0;  // ... in a step that followed a flash
    int hoppedOrange = 0;      // steps the player was right above a hanging orange shot
    std::map<Projectile*, Shot> alive;
    Cycle last;
    playWatching(play, [&](const Snapshot& s) {
        if (s.level != kRoom) return;
        std::vector<Shot> now;
        for (const auto& e : entitiesOf("Projectile")) now.push_back(std::static_pointer_cast<Projectile>(e));

        // The shots gone in this step: a floor shot and a white shot that
        // go together at the white column knocked each other out.
        std::map<Projectile*, Shot> still;
        for (const auto& p : now) still[p.get()] = p;
        bool floorGone = false, whiteGone = false;
        for (const auto& [raw, p] : alive) {
            if (still.count(raw)) continue;
            if (p->startY == kFloorRow && p->x > kWhiteColumn - 15 && p->x < kWhiteColumn + 15) floorGone = true;
            if (p->startX == kWhiteColumn && p->strobeMode == 0 && p->y > kFloorRow - 15) whiteGone = true;
        }
        knockedOut += floorGone && whiteGone;
        alive = std::move(still);

        std::set<std::pair<Projectile*, Projectile*>> crossing;
        for (const auto& a : now) {
            if (a->startY != kFloorRow || a->strobeMode != 1) continue;
            for (const auto& b : now)
                if (b->startY == kFloorRow && b->strobeMode == 2 && shotsOverlap(*a, *b))
                    crossing.insert({a.get(), b.get()});
        }
        for (const auto& pair : crossing) passedThrough += crossingBefore.count(pair) > 0;
        crossingBefore = std::move(crossing);

        for (const auto& p : now) {
            if (p->strobeMode == 1 && touches(s, *p)) {
                ++cyanTouches;
                cyanTouchesOnFlash += last.pulse;
            }
            if (p->strobeMode == 2 && s.x < p->x + 23 && s.x + 13 > p->x + 8 && s.y + 26 <= p->y + 8) ++hoppedOrange;
        }
        last = cycleNow();
    });

    EXPECT_TRUE(deaths(play, kRoom).empty());
    EXPECT_GT(passedThrough, 0) << "no cyan and orange shots of the floor row ever crossed";
    EXPECT_GT(knockedOut, 0) << "the white stream never knocked a floor shot out";
    EXPECT_GT(cyanTouches, 0) << "the player never walked through a cyan shot";
    EXPECT_EQ(cyanTouchesOnFlash, 0);
    EXPECT_GT(hoppedOrange, 0) << "the player never hopped an orange shot";

    auto exit = play.first([](const Snapshot& s) { return s.level == 21; });
    ASSERT_TRUE(exit) << "the exit portal was not taken";
    EXPECT_EQ(play.at(exit->step - 1).level, kRoom);
    EXPECT_EQ(play.at(exit->step - 1).portalUnder, 21);
}
