// Level6 (level id 17, reached from Level5's exit) played from its start to
// the exit portal: the colour gates decide the route, and the player's colour
// at each gate is what the level teaches.

#include <cmath>
#include <optional>
#include <vector>

#include "game/objects/CheckGate.h"
#include "game/objects/Checkpoint.h"
#include "game/objects/FilterGate.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

// What the snapshots do not hold: the player's colour and the strobe cycle
// after each step.
struct Colour {
    long long step = 0;
    int mode = 0;
    bool cycle = false;
    bool pulse = false;
};

// The x of the one gate of a class whose mode member has that value.
template <class Gate>
std::optional<double> gateX(const char* cls, int Gate::*mode, int value) {
    std::optional<double> x;
    for (const auto& e : entitiesOf(cls)) {
        auto g = std::dynamic_pointer_cast<Gate>(e);
        if (g && (*g).*mode == value) {
            EXPECT_FALSE(x) << "two " << cls << " of mode " << value;
            x = g->x;
        }
    }
    return x;
}
}  // namespace

TEST(Level6Playthrough, ThroughTheColourGatesToTheExitPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level6.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == 17; }, 5);
    ASSERT_TRUE(start) << "level 17 did not start";
    const auto spawn2 = spawnPoint(2);
    ASSERT_TRUE(spawn2);
    auto checkpoint = std::dynamic_pointer_cast<Checkpoint>(TheWorld::checkpointArray.get(2));
    ASSERT_TRUE(checkpoint);

    const auto cyanFilter = gateX<FilterGateBase>("FilterGate", &FilterGateBase::filterStrobeMode, 1);
    const auto whiteFilter = gateX<FilterGateBase>("FilterGate", &FilterGateBase::filterStrobeMode, 0);
    const auto orangeFilter = gateX<FilterGateBase>("FilterGate", &FilterGateBase::filterStrobeMode, 2);
    const auto cyanGate = gateX<CheckGateBase>("CheckGate", &CheckGateBase::checkStrobeMode, 1);
    const auto whiteGate = gateX<CheckGateBase>("CheckGate", &CheckGateBase::checkStrobeMode, 0);
    const auto orangeGate = gateX<CheckGateBase>("CheckGate", &CheckGateBase::checkStrobeMode, 2);
    ASSERT_TRUE(cyanFilter && whiteFilter && orangeFilter && cyanGate && whiteGate && orangeGate);
    auto floors = entitiesOf("CheckGateHori");
    ASSERT_EQ(floors.size(), 1u);
    const double shaftX = floors[0]->x, shaftTop = floors[0]->y;
    auto spikes = entitiesOf("TheSpike");
    ASSERT_EQ(spikes.size(), 1u);
    const double spikeX = spikes[0]->x;

    std::vector<Colour> colours;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.hasPlayer)
                colours.push_back({s.step, TheWorld::player->strobeMode, TheWorld::strobeMode,
                                   TheWorld::strobeState});
            return false;
        },
        play.lastStep());
    auto colourAt = [&](long long step) -> const Colour& {
        for (const auto& c : colours)
            if (c.step == step) return c;
        static const Colour none;
        ADD_FAILURE() << "no colour for step " << step;
        return none;
    };

    expectNoDeath(play, 17);
    const auto& t = play.timeline();

    // The colour with which the player first gets past x.
    auto modePast = [&](double x) -> int {
        auto s = play.first([x](const Snapshot& p) { return p.level == 17 && p.x > x; });
        EXPECT_TRUE(s) << "never past " << x;
        return s ? colourAt(s->step).mode : -1;
    };
    EXPECT_EQ(modePast(*cyanFilter + 4), 1);
    EXPECT_EQ(modePast(*cyanGate + 4), 1);
    EXPECT_EQ(modePast(*whiteGate + 4), 0);
    EXPECT_EQ(modePast(*orangeGate + 4), 2);
    EXPECT_LT(*cyanFilter, *cyanGate);
    EXPECT_LT(*whiteFilter, *whiteGate);
    EXPECT_LT(*orangeFilter, *orangeGate);

    // Checkpoint 2 lies past the cyan gate and brings the player back cyan.
    EXPECT_GT(spawn2->first, *cyanGate);
    EXPECT_EQ(checkpoint->strobeModeStore, 1);

    // The spike is crossed cyan, with the strobe running, never on a flash.
    int inSpike = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        const Snapshot& s = t[i];
        if (s.level != 17 || s.x + 13 <= spikeX || s.x >= spikeX + 30 || s.y != spawn2->second + 4) continue;
        ++inSpike;
        const Colour& c = colourAt(s.step);
        EXPECT_EQ(c.mode, 1) << "at step " << s.step;
        EXPECT_TRUE(c.cycle) << "at step " << s.step;
        // The flash the entities saw in this step was raised after the previous one.
        EXPECT_FALSE(colourAt(s.step - 1).pulse) << "a flash at step " << s.step;
    }
    EXPECT_GT(inSpike, 15);

    // Down the shaft through the floor gate, cyan.
    auto dropped = play.first([&](const Snapshot& s) {
        return s.level == 17 && s.x >= shaftX && s.x + 13 <= shaftX + 30 && s.y > shaftTop;
    });
    ASSERT_TRUE(dropped) << "never dropped through the floor gate";
    EXPECT_EQ(colourAt(dropped->step).mode, 1);

    // The orange player walks with the strobe cycle off.
    for (const Colour& c : colours) {
        if (c.mode == 2) {
            EXPECT_FALSE(c.cycle) << "at step " << c.step;
        }
    }

    // On the exit portal, E: level 18 takes over at the end of that step.
    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).level, 17);
    EXPECT_EQ(play.at(e - 1).portalUnder, 18);
    EXPECT_EQ(play.at(e).level, 18);
}

TEST(Level6Playthrough, StackedOrangeJumpsReachTheBonusPortal) {
    AssetsWithStandIns assets;
    Playthrough play("level6_bonus.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == 17; }, 5);
    ASSERT_TRUE(start);
    auto portals = entitiesOf("LevelPortal");
    double bonusY = 0;
    for (const auto& p : portals)
        if (std::static_pointer_cast<LevelPortal>(p)->levelNo == 6) bonusY = p->y;
    ASSERT_GT(bonusY, 0) << "Level6 has a portal to its bonus room";

    std::vector<Colour> colours;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.hasPlayer)
                colours.push_back({s.step, TheWorld::player->strobeMode, TheWorld::strobeMode,
                                   TheWorld::strobeState});
            return false;
        },
        play.lastStep());

    expectNoDeath(play, 17);
    const long long e = play.stepOf("tap", "E");
    const Snapshot& before = play.at(e - 1);
    EXPECT_EQ(before.portalUnder, 6);
    // High above the exit's floor, where no plain jump reaches.
    EXPECT_LE(before.y, bonusY + 4);
    EXPECT_EQ(play.at(e).level, 6);
    // The climb is an orange player's with the strobe running.
    const long long rising = play.stepOf("tap", "1") + 60;
    bool seen = false;
    for (const Colour& c : colours) {
        if (c.step != rising) continue;
        seen = true;
        EXPECT_EQ(c.mode, 2);
        EXPECT_TRUE(c.cycle);
        EXPECT_LT(play.at(rising).ySpeed, 0);
    }
    EXPECT_TRUE(seen);
}
