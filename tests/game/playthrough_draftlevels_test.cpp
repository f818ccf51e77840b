// The bonus rooms behind Level2 to Level6 (level ids 2 to 6, no
// hub buttons), each played from its start to its exit portal.

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "game/objects/CheckGate.h"
#include "game/objects/FilterGate.h"
#include "game/objects/PressureSwitch.h"
#include "playthrough_levels.h"

using namespace playthrough;

namespace {

struct BonusRoom : ::testing::Test {
    AssetsWithStandIns assets;
    std::map<long long, Cycle> cycle;

    // Starts the room's script and plays it all, noting the strobe cycle.
    void playRoom(Playthrough& play, int id, const std::function<void(const Snapshot&)>& each = {}) {
        auto start = play.playUntil([id](const Snapshot& s) { return s.level == id; }, 5);
        ASSERT_TRUE(start) << "level " << id << " did not start";
        playWatching(play, [&](const Snapshot& s) {
            if (s.level != id) return;
            cycle[s.step] = cycleNow();
            if (each) each(s);
        });
        EXPECT_TRUE(deaths(play, id).empty());
    }

    static void expectLeftBy(const Playthrough& play, int id, int next) {
        auto after = play.first([next](const Snapshot& s) { return s.level == next; });
        ASSERT_TRUE(after) << "level " << next << " never started";
        EXPECT_EQ(play.at(after->step - 1).level, id);
        EXPECT_EQ(play.at(after->step - 1).portalUnder, next);
    }

    std::vector<Snapshot> inBeam(const Playthrough& play, int id, const tessel::EntityPtr& g) const {
        std::vector<Snapshot> out;
        for (const auto& s : play.timeline())
            if (s.level == id && overlaps(s, g->x, g->y, g->x + g->width, g->y + g->height)) out.push_back(s);
        return out;
    }
};

}  // namespace

TEST_F(BonusRoom, LasersAndTheOrangeBlockAtTheDefaultRates) {
    Playthrough play("draftLevel2.txt");
    std::vector<tessel::EntityPtr> beams, blocks;
    double rideStartX = 0, rideStartBlock = 0, rideEndX = 0, rideEndBlock = 0;
    bool riding = false;
    playRoom(play, 2, [&](const Snapshot& s) {
        if (beams.empty()) {
            beams = sortedOf("LaserGate");
            blocks = entitiesOf("MovingWall");
        }
        if (blocks.size() != 1) return;
        const auto& b = blocks[0];
        const bool on = s.y + 26 == b->y && s.x + 13 > b->x && s.x < b->x + 30;
        if (on && cycle[s.step].interval == 5) {
            if (!riding) rideStartX = s.x, rideStartBlock = b->x;
            riding = true;
            rideEndX = s.x;
            rideEndBlock = b->x;
        }
    });
    ASSERT_EQ(beams.size(), 3u);
    ASSERT_EQ(blocks.size(), 1u);
    // Every beam crossed at rate 4, a flash every 14 steps.
    for (const auto& g : beams) {
        auto crossed = inBeam(play, 2, g);
        EXPECT_GE(crossed.size(), 7u) << "beam at " << g->x;
        for (const auto& s : crossed) EXPECT_EQ(cycle.at(s.step).interval, 14) << "step " << s.step;
    }
    // Carried across the spike pit at rate 1.
    EXPECT_TRUE(riding);
    EXPECT_GE(rideEndBlock - rideStartBlock, 100);
    EXPECT_EQ(rideEndX - rideStartX, rideEndBlock - rideStartBlock);
    expectLeftBy(play, 2, 14);
}

TEST_F(BonusRoom, ThreeLeversOpenFourDoorsAndTheKeyTheFifth) {
    Playthrough play("draftLevel3.txt");
    std::vector<tessel::EntityPtr> doors, keys;
    bool keyDoorGone = false, keyGone = false;
    playRoom(play, 3, [&](const Snapshot&) {
        if (doors.empty()) {
            doors = sortedOf("TheDoor");
            keys = entitiesOf("TheKey");
        }
        // Read while the room is current: leaving it takes every entity out.
        keyDoorGone = doors.size() == 5 && doors[4]->getWorld() == nullptr;
        keyGone = keys.size() == 1 && keys[0]->getWorld() == nullptr;
    });
    ASSERT_EQ(doors.size(), 5u);
    ASSERT_EQ(keys.size(), 1u);
    // The levers' ranges overlap: each pressed once, all four switched doors
    // end open; the last door took the key.
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(objState(doors[i])) << "door " << i + 1;
    EXPECT_TRUE(keyDoorGone);
    EXPECT_TRUE(keyGone);
    expectLeftBy(play, 3, 15);
}

TEST_F(BonusRoom, ACyanPlayerFallingFastOutrunsAFlash) {
    Playthrough play("draftLevel5.txt");
    std::vector<tessel::EntityPtr> beams, across;
    std::vector<int> modes;
    const int ignoredBefore = loggedLines("Ignored Gate Collision!");
    playRoom(play, 5, [&](const Snapshot&) {
        if (beams.empty()) {
            beams = sortedOf("LaserGate");
            across = entitiesOf("LaserGateHori");
        }
        modes.push_back(TheWorld::player->strobeMode);
    });
    ASSERT_EQ(beams.size(), 4u);
    ASSERT_EQ(across.size(), 1u);
    for (int m : modes) EXPECT_EQ(m, 1) << "the player stays cyan";

    // In the red horizontal beam on a flash, and alive: the gate logged that
    // it let the fast cyan body through.
    bool flashedInBeam = false;
    for (const auto& s : inBeam(play, 5, across[0]))
        if (cycle.at(s.step).pulse) flashedInBeam = true;
    EXPECT_TRUE(flashedInBeam);
    EXPECT_GT(loggedLines("Ignored Gate Collision!"), ignoredBefore);
    // Both doorways, the cyan one and the red one (two stacked beams each, of
    // which a walk crosses the lower), crossed with the strobe on.
    for (size_t i : {1u, 3u}) {
        auto crossed = inBeam(play, 5, beams[i]);
        EXPECT_GE(crossed.size(), 7u) << "beam at " << beams[i]->x << ", " << beams[i]->y;
        for (const auto& s : crossed) EXPECT_TRUE(cycle.at(s.step).on);
    }
    expectLeftBy(play, 5, 17);
}

TEST_F(BonusRoom, TwoPlateStopsAndASpringUnderSpikes) {
    Playthrough play("draftLevel4.txt");
    std::map<int, std::shared_ptr<PressureSwitch>> plates;  // by the first id of their range
    tessel::EntityPtr shuttleA, shuttleB, spring;
    double spikeBottom = 0;  // the lowest edge of the spikes hanging over the spring
    std::map<long long, std::pair<double, double>> shuttles;  // both near blocks' x after each step
    playRoom(play, 4, [&](const Snapshot& s) {
        if (plates.empty()) {
            for (const auto& e : entitiesOf("PressureSwitch")) {
                auto p = std::static_pointer_cast<PressureSwitch>(e);
                plates[p->switchIDstart] = p;
            }
            shuttleA = TheWorld::switchArray.get(1);
            shuttleB = TheWorld::switchArray.get(3);
            auto springs = entitiesOf("TheSpring");
            if (springs.size() == 1) spring = springs[0];
            for (const auto& e : entitiesOf("TheSpike"))
                if (spring && e->y < spring->y && e->x + e->width > spring->x && e->x < spring->x + 30)
                    spikeBottom = std::max(spikeBottom, e->y + e->height);
        }
        if (shuttleA && shuttleB) shuttles[s.step] = {shuttleA->x, shuttleB->x};
    });
    ASSERT_EQ(plates.size(), 2u);
    ASSERT_TRUE(shuttleA && shuttleB && spring);
    const auto& runs = *plates.at(1);   // off by default: its shuttle runs while held
    const auto& stops = *plates.at(3);  // on by default: its shuttle stands while held
    EXPECT_FALSE(runs.defaultState);
    EXPECT_TRUE(stops.defaultState);
    auto held = [](const Snapshot& s, const PressureSwitch& p) {
        return overlaps(s, p.x, p.y - 1, p.x + p.width, p.y - 1 + p.height);
    };

    // Each shuttle moves exactly as its plate says: the plate acts in the
    // step after the player got onto it or off it.
    const auto& t = play.timeline();
    int heldA = 0, heldB = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].level != 4 || !shuttles.count(t[i].step) || !shuttles.count(t[i + 1].step)) continue;
        const auto& now = shuttles[t[i].step];
        const auto& next = shuttles[t[i + 1].step];
        EXPECT_EQ(next.first != now.first, held(t[i], runs)) << "shuttle A at step " << t[i + 1].step;
        EXPECT_EQ(next.second != now.second, !held(t[i], stops)) << "shuttle B at step " << t[i + 1].step;
        heldA += held(t[i], runs);
        heldB += held(t[i], stops);
    }
    EXPECT_GT(heldA, 20);
    EXPECT_GT(heldB, 0);

    // The first shuttle stood clear of both sides of its pit when the player
    // landed on it: both jumps were real.
    const double pitA = runs.x + runs.width;
    auto onA = play.first([&](const Snapshot& s) {
        return s.level == 4 && s.ySpeed == 0 && s.y + 26 == shuttleA->y && s.x > pitA && s.x < pitA + 150;
    });
    ASSERT_TRUE(onA) << "never on the first shuttle";
    EXPECT_GE(shuttles[onA->step].first - pitA, 30);
    // The second one was boarded where its plate held it, at the near end,
    // and then carried the player along.
    const double pitB = stops.x + stops.width;
    auto onB = play.first([&](const Snapshot& s) {
        return s.level == 4 && s.ySpeed == 0 && s.y + 26 == shuttleB->y && s.x >= pitB && s.x < pitB + 120;
    });
    ASSERT_TRUE(onB) << "never on the second shuttle";
    EXPECT_LE(shuttles[onB->step].second - pitB, 10);
    auto carried = play.first([&](const Snapshot& s) {
        return s.step > onB->step && s.xSpeed == 0 && s.x > onB->x + 30 && s.y == onB->y;
    });
    EXPECT_TRUE(carried) << "the second shuttle never carried the player";

    // The spring: several bounces, the last apex high enough for the ledge,
    // every one below the spikes hanging over it.
    double highest = 1e9;
    int bounces = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        const Snapshot& s = t[i];
        if (s.level != 4 || s.x + 13 <= spring->x || s.x >= spring->x + 30) continue;
        highest = std::min(highest, s.y);
        if (t[i - 1].ySpeed > 0 && s.ySpeed < 0) ++bounces;
    }
    EXPECT_GE(bounces, 4);
    EXPECT_GT(spikeBottom, 0) << "no spikes hang over the spring";
    EXPECT_GE(highest, spikeBottom);
    EXPECT_LT(highest + 26, spring->y + 30 - 90) << "never high enough for the ledge";
    expectLeftBy(play, 4, 16);
}

TEST_F(BonusRoom, AColourMazeAndStackedOrangeJumpsUpTheTower) {
    Playthrough play("draftLevel6.txt");
    std::vector<tessel::EntityPtr> filters, gates, trapdoors;
    std::map<long long, int> mode;  // the player's strobe mode after each step
    playRoom(play, 6, [&](const Snapshot& s) {
        if (filters.empty()) {
            filters = sortedOf("FilterGate");
            gates = sortedOf("CheckGate");
            trapdoors = entitiesOf("CheckGateHori");
        }
        mode[s.step] = TheWorld::player->strobeMode;
    });
    ASSERT_EQ(trapdoors.size(), 1u);
    ASSERT_EQ(gates.size(), 3u);  // one orange gate, the corridor's three cells high
    auto filterOf = [&](int m) {
        tessel::EntityPtr out;
        for (const auto& f : filters)
            if (std::static_pointer_cast<FilterGateBase>(f)->filterStrobeMode == m) out = f;
        return out;
    };
    auto cyan = filterOf(1), orange = filterOf(2);
    ASSERT_TRUE(cyan && orange);
    for (const auto& g : gates) EXPECT_EQ(std::static_pointer_cast<CheckGateBase>(g)->checkStrobeMode, 2);
    EXPECT_EQ(std::static_pointer_cast<CheckGateBase>(trapdoors[0])->checkStrobeMode, 1);

    // Cyan through the trapdoor, then orange: the filter lies left of the
    // landing, the gate right of it, so the player turned back.
    const auto& trap = trapdoors[0];
    auto dropped = play.first([&](const Snapshot& s) {
        return s.level == 6 && s.x >= trap->x && s.x + 13 <= trap->x + 30 && s.y > trap->y;
    });
    ASSERT_TRUE(dropped) << "never dropped through the trapdoor";
    EXPECT_EQ(mode[dropped->step], 1);
    EXPECT_LT(orange->x, trap->x);
    EXPECT_GT(gates[0]->x, trap->x);
    auto pastGate = play.first([&](const Snapshot& s) { return s.level == 6 && s.x > gates[0]->x + 4; });
    ASSERT_TRUE(pastGate);
    EXPECT_EQ(mode[pastGate->step], 2);
    auto turned = play.first([&](const Snapshot& s) {
        return s.level == 6 && s.step > dropped->step && s.x < orange->x + 4;
    });
    EXPECT_TRUE(turned && turned->step < pastGate->step) << "never went back for the orange filter";

    // The tower: from its foot to its top in one climb, orange with the
    // strobe running, far higher than a plain jump.
    const auto& t = play.timeline();
    auto foot = play.first([&](const Snapshot& s) {
        return s.level == 6 && s.step > pastGate->step && s.ySpeed == 0 && s.y > pastGate->y + 60;
    });
    ASSERT_TRUE(foot);
    auto top = play.first([&](const Snapshot& s) {
        return s.level == 6 && s.step > foot->step && s.ySpeed == 0 && s.y < foot->y - 150;
    });
    ASSERT_TRUE(top) << "never on the tower";
    long long leftGround = 0;
    for (const auto& s : t)
        if (s.level == 6 && s.step < top->step && s.y == foot->y && s.ySpeed == 0) leftGround = s.step;
    int flashes = 0;
    for (long long st = leftGround + 1; st < top->step; ++st) {
        EXPECT_EQ(mode[st], 2) << "step " << st;
        EXPECT_TRUE(cycle.at(st).on) << "step " << st;
        flashes += cycle.at(st).pulse;
    }
    EXPECT_GT(flashes, 10) << "the climb did not ride the flashes";
    EXPECT_GE(foot->y - top->y, 180);
    expectLeftBy(play, 6, 18);
}

// Nothing at the foot of the tower can kill, so a player who has not got the
// stacked jump must have a way back: the way the route goes down, then up
// the ladder in the shaft and off it to the left, onto the middle floor.
TEST_F(BonusRoom, TheFootOfTheTowerHasAWayBackUp) {
    replay::Driver driver;
    std::ostringstream out;
    driver.run(replay::parseScript(R"(
1 level 6
10 down RIGHT
124 up RIGHT
124 down LEFT
212 up LEFT
212 down RIGHT
485 up RIGHT
490 down LEFT
570 up LEFT
572 down UP
900 down LEFT
960 up LEFT
960 up UP
990 end
)"),
               out);
    ASSERT_EQ(driver.currentLevel(), 6);
    ASSERT_TRUE(TheWorld::player);
    // Standing on the middle floor (its top at y 270), clear of the shaft.
    EXPECT_EQ(TheWorld::player->y + 26, 270);
    EXPECT_LT(TheWorld::player->x + 13, 360);
    EXPECT_EQ(TheWorld::player->strobeMode, 2);
}
