// Level8 (level id 19, hub button 6) played from the hub to its exit portal
// and to the bonus portal: a trap spike kills once on purpose, the moving
// spikes carry on their blunt side, the crusher and the traps are passed
// between their strokes, and the lever and reset switch drive the lift.

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/TrapSpike.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 19;

// What the player stood on after a step.
struct Footing {
    long long step = 0;
    const tessel::Entity* under = nullptr;
    std::string cls;
    double x = 0, y = 0;
};

Footing footing(const Snapshot& s) {
    Footing f;
    f.step = s.step;
    const auto& p = TheWorld::player;
    if (auto e = p->collide("MovingWall", p->x, p->y + 1)) {
        f.under = e.get();
        f.cls = e->className();
        f.x = e->x;
        f.y = e->y;
    }
    return f;
}

// The longest carry by one object of a class: its travel over consecutive
// steps with the player on it.
double longestCarry(const std::vector<Footing>& steps, const std::string& cls, bool vertical) {
    double best = 0, run = 0;
    for (size_t i = 1; i < steps.size(); ++i) {
        const auto& a = steps[i - 1];
        const auto& b = steps[i];
        if (b.cls != cls || a.under != b.under || a.step + 1 != b.step) {
            run = 0;
            continue;
        }
        run += vertical ? a.y - b.y : std::fabs(b.x - a.x);
        best = std::max(best, run);
    }
    return best;
}

// The steps after which the player was somewhere else than one step before,
// farther than any move of its own.
std::vector<long long> deaths(const Playthrough& play) {
    std::vector<long long> out;
    const auto& t = play.timeline();
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i].level == kLevel && t[i - 1].level == kLevel &&
            std::fabs(t[i].x - t[i - 1].x) + std::fabs(t[i].y - t[i - 1].y) > 40)
            out.push_back(t[i].step);
    return out;
}

void startFromTheHub(Playthrough& play) {
    auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
    ASSERT_TRUE(start) << "the sixth hub button did not start level 19";
    EXPECT_EQ(start->step, play.stepOf("click", "352") + 1);
}

}  // namespace

TEST(Level8Playthrough, PastTrapsSpikesAndTheCrusherToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level8.txt");
    startFromTheHub(play);
    ASSERT_FALSE(HasFatalFailure());
    const double startX = TheWorld::player->x, startY = TheWorld::player->y;

    std::shared_ptr<MovingWall> lift;
    for (const auto& e : entitiesOf("MovingWall")) lift = std::dynamic_pointer_cast<MovingWall>(e);
    ASSERT_TRUE(lift);
    std::vector<std::shared_ptr<TrapSpike>> traps;
    for (const auto& e : entitiesOf("TrapSpike")) traps.push_back(std::dynamic_pointer_cast<TrapSpike>(e));
    ASSERT_EQ(traps.size(), 10u);

    // After each step: what the player stands on, the lift's place, and
    // whether an extended trap spike overlaps the player.
    // The first trap a player meets, and where the player was when it first
    // shot up: the route walks straight at it from the start.
    std::shared_ptr<TrapSpike> first;
    for (const auto& t : traps)
        if (!first || t->initPosX < first->initPosX) first = t;
    std::optional<double> xAtFirstPop;

    std::vector<Footing> steps;
    std::vector<double> liftY;
    std::vector<bool> trapHit;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != kLevel) return false;
            if (first->isUp && !xAtFirstPop) xAtFirstPop = TheWorld::player->x;
            steps.push_back(footing(s));
            liftY.push_back(lift->y);
            bool hit = false;
            for (const auto& t : traps)
                if (t->isUp && TheWorld::player->collideWith(t, TheWorld::player->x, TheWorld::player->y))
                    hit = true;
            trapHit.push_back(hit);
            return false;
        },
        play.lastStep());

    // It shows itself before even a player walking straight at it can
    // step on it.
    ASSERT_TRUE(xAtFirstPop);
    EXPECT_LT(*xAtFirstPop + TheWorld::player->width, first->initPosX - 30)
        << "the first trap first shot up with the player at x " << *xAtFirstPop;

    // One death, on the first floor trap, back to the start: the level has
    // no checkpoint behind the player yet.
    auto died = deaths(play);
    ASSERT_EQ(died.size(), 1u);
    const Snapshot& after = play.at(died[0]);
    EXPECT_EQ(after.x, startX);
    EXPECT_EQ(after.y, startY);
    EXPECT_EQ(after.checkpoint, 1);
    const size_t i = static_cast<size_t>(died[0] - steps.front().step);
    ASSERT_GE(i, 1u);
    EXPECT_TRUE(trapHit[i - 1]) << "the death was not a trap spike's";

    // The shuttle carries the player on its blunt top across the pit.
    EXPECT_GE(longestCarry(steps, "MovingSpike", false), 100);

    // The lift stands still, stopped by its lever, until the player on it
    // presses E over the lever; then it carries the player up the wall.
    const long long start = play.stepOf("tap", "E");
    const size_t k = static_cast<size_t>(start - steps.front().step);
    EXPECT_EQ(steps[k - 1].under, lift.get()) << "E was not pressed on the lift";
    for (size_t j = 0; j + 1 < k; ++j) EXPECT_EQ(liftY[j], liftY[0]) << "the lift moved before the lever";
    EXPECT_GE(longestCarry(steps, "MovingWall", true), 85);

    // The reset switch puts the lift back at its top end.
    long long reset = -1;
    for (size_t j = k + 1; j < steps.size(); ++j)
        if (liftY[j] == lift->initPosY && liftY[j - 1] > lift->initPosY + 1) reset = steps[j].step;
    EXPECT_GT(reset, start) << "the lift never jumped back to its top end";

    const long long e = play.timeline().back().step;
    EXPECT_EQ(play.at(e - 1).portalUnder, 20);
    EXPECT_EQ(play.at(e).level, 20);
}

TEST(Level8Playthrough, TheSpikeRisingFromTheFloorLiftsToTheBonusPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level8_bonus.txt");
    startFromTheHub(play);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Footing> steps;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level == kLevel) steps.push_back(footing(s));
            return false;
        },
        play.lastStep());
    EXPECT_TRUE(deaths(play).empty());
    EXPECT_GE(longestCarry(steps, "MovingSpike", true), 100) << "not carried up by the spike";
    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 8);
    EXPECT_EQ(play.at(e).level, 8);
}
