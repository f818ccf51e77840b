// Level13, the finale (level id 24, the hub's eleventh button), played from
// the hub to the exit portal into the end room: the colour route of filters
// and check gates, the turrets (the cyan check gate stops the corridor gun's
// shots only while the player is white), the relay of two guns whose first
// platforms the laser takes unless the monster holds it off from the plate
// in its box, the trap spikes, and the key that opens the hatch to the
// shaft. The script dies twice on purpose: once in the spike with the strobe
// off, once riding a platform into the laser.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/objects/Checkpoint.h"
#include "game/objects/Projectile.h"
#include "game/objects/TheMonster.h"
#include "game/objects/TrapSpike.h"
#include "playthrough_levels.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 24;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Box playerBox(const Snapshot& s) { return {s.x, s.y, 13, 26}; }

// The platform the player stands on after a step, -1 for none.
int platformUnder(const Snapshot& s, const std::map<int, Box>& platforms) {
    for (const auto& [id, b] : platforms)
        if (s.y + 26 == b.y && s.x + 13 > b.x && s.x < b.x + b.w) return id;
    return -1;
}
// The entity's collision box.
Box boxOf(const tessel::Entity& e) {
    return {e.x - e.originX, e.y - e.originY, static_cast<double>(e.width), static_cast<double>(e.height)};
}

// What the level's machines did after each step.
struct Sample {
    bool cycle = false;      // the strobe cycle runs
    bool flashNext = false;  // the next step sees a flash
    int mode = 0;            // the player's strobe mode
    bool hasKey = false;
    std::map<int, Box> shots;      // the turret's shots by the order they appeared
    std::map<int, Box> platforms;  // the gun's platforms by the order they appeared
    bool laserOn = false;
    bool monsterOnPlate = false;
    std::vector<double> trapY;
    bool hatch = false;
    bool key = false;
};

struct Geometry {
    std::vector<Box> cyanGates, whiteFilters, cyanFilters;  // left to right
    Box spike;                                              // the spike in the low corridor
    Box laser;                                              // the whole beam
    Box plate;
    std::vector<Box> traps;
    std::vector<double> guns;  // the relay's two guns, left to right
    Box hatch;
    std::map<int, std::pair<double, double>> spawns;  // checkpoint number -> its spawn point
    std::map<int, int> stores;                        // checkpoint number -> strobeStore
};

struct FinaleRun {
    std::vector<Snapshot> timeline;
    std::map<long long, Sample> samples;
    Geometry geo;
    long long clickStep = 0;
    long long start = -1;
};

const FinaleRun& finale() {
    static const FinaleRun run = [] {
        FinaleRun r;
        AssetsWithStandIns assets;
        Playthrough play("level13.txt");
        r.clickStep = play.stepOf("click", "160");
        auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
        EXPECT_TRUE(start) << "the eleventh hub button did not start level 24";
        if (!start) return r;
        r.start = start->step;

        Geometry& g = r.geo;
        for (const auto& e : sortedOf("CheckGate")) g.cyanGates.push_back(boxOf(*e));
        for (const auto& e : sortedOf("FilterGate")) {
            const int mode = tessel::reflect::valueToInt(e->getMember("filterStrobeMode"));
            (mode == 1 ? g.cyanFilters : g.whiteFilters).push_back(boxOf(*e));
        }
        auto spikes = sortedOf("TheSpike");
        EXPECT_FALSE(spikes.empty());
        if (!spikes.empty()) g.spike = boxOf(*spikes.front());
        auto lasers = sortedOf("LaserGate");
        EXPECT_EQ(lasers.size(), 11u) << "one beam of eleven cells";
        if (lasers.empty()) return r;
        g.laser = {lasers.front()->x, lasers.front()->y, static_cast<double>(lasers.front()->width),
                   lasers.back()->y + lasers.back()->height - lasers.front()->y};
        auto plates = entitiesOf("PressureSwitch");
        auto monsters = entitiesOf("TheMonster");
        auto hatches = entitiesOf("DoorHori");
        auto keys = entitiesOf("TheKey");
        EXPECT_EQ(plates.size(), 1u);
        EXPECT_EQ(monsters.size(), 1u);
        EXPECT_EQ(hatches.size(), 1u);
        EXPECT_EQ(keys.size(), 1u);
        if (plates.size() != 1 || monsters.size() != 1 || hatches.size() != 1 || keys.size() != 1) return r;
        g.plate = boxOf(*plates[0]);
        g.hatch = boxOf(*hatches[0]);
        auto traps = sortedOf("TrapSpike");
        for (const auto& t : traps) g.traps.push_back(boxOf(*t));
        for (const auto& e : sortedOf("WallGun")) g.guns.push_back(e->x);
        for (const auto& e : entitiesOf("Checkpoint")) {
            auto c = std::static_pointer_cast<Checkpoint>(e);
            g.stores[c->checkpointNo] = c->strobeModeStore;
            if (auto p = spawnPoint(c->checkpointNo)) g.spawns[c->checkpointNo] = *p;
        }
        auto monster = monsters[0];
        auto hatch = hatches[0];
        auto key = keys[0];
        auto beam = lasers.back();  // the cell the platforms cross

        // Shots and platforms by identity, in the order they appeared.
        std::vector<tessel::EntityPtr> seen;
        auto idOf = [&](const tessel::EntityPtr& e) {
            auto it = std::find(seen.begin(), seen.end(), e);
            if (it == seen.end()) it = seen.insert(seen.end(), e);
            return static_cast<int>(it - seen.begin());
        };
        play.playUntil(
            [&](const Snapshot& s) {
                if (s.level != kLevel) return false;
                Sample m;
                m.cycle = TheWorld::strobeMode;
                m.flashNext = TheWorld::strobeState;
                m.mode = TheWorld::player->strobeMode;
                m.hasKey = TheWorld::player->hasKey;
                for (const auto& e : entitiesOf("Projectile")) m.shots[idOf(e)] = boxOf(*e);
                for (const auto& e : entitiesOf("OneShotWall")) m.platforms[idOf(e)] = boxOf(*e);
                m.laserOn = objState(beam);
                m.monsterOnPlate = monster->getWorld() && monster->x < g.plate.x + g.plate.w &&
                                   monster->x + monster->width > g.plate.x &&
                                   std::fabs(monster->y + monster->height - g.plate.y) < 1;
                for (const auto& t : traps) m.trapY.push_back(t->y);
                m.hatch = hatch->getWorld() != nullptr;
                m.key = key->getWorld() != nullptr;
                r.samples[s.step] = m;
                return false;
            },
            play.lastStep());
        r.timeline = play.timeline();
        return r;
    }();
    return run;
}

const Snapshot& at(const FinaleRun& r, long long step) {
    for (const auto& s : r.timeline)
        if (s.step == step) return s;
    static const Snapshot none;
    ADD_FAILURE() << "step " << step << " was not played";
    return none;
}

// The steps after which the player stood somewhere else than a step before
// by more than any move of its own: a respawn.
std::vector<long long> respawns(const FinaleRun& r) {
    std::vector<long long> out;
    for (size_t i = 1; i < r.timeline.size(); ++i) {
        const auto &a = r.timeline[i - 1], &b = r.timeline[i];
        if (a.level != kLevel || b.level != kLevel) continue;
        if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) > 20) out.push_back(b.step);
    }
    return out;
}

long long firstStep(const FinaleRun& r, const std::function<bool(const Snapshot&)>& cond) {
    for (const auto& s : r.timeline)
        if (s.level == kLevel && cond(s)) return s.step;
    return -1;
}

}  // namespace

TEST(Level13Playthrough, FromTheEleventhHubButtonToThePortalIntoTheEndRoom) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    // Pressed in one step, released in the next: the release starts it.
    EXPECT_EQ(r.start, r.clickStep + 1);

    long long e = -1;
    for (const auto& s : r.timeline)
        if (s.level == 30) {
            e = s.step;
            break;
        }
    ASSERT_GT(e, 0) << "never entered the exit portal";
    EXPECT_EQ(at(r, e - 1).portalUnder, 30);
    // The exit lies at the bottom of the shaft, below the corridor's floor.
    EXPECT_GT(at(r, e - 1).y, 450);
}

TEST(Level13Playthrough, FiveSpawnCheckpointsInOrderEachStoringTheModeThePlayerHasThere) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    ASSERT_EQ(g.spawns.size(), 5u);
    long long previous = 0;
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(g.spawns.count(n)) << "no spawn checkpoint " << n;
        const long long reached = firstStep(r, [n](const Snapshot& s) { return s.checkpoint == n; });
        ASSERT_GT(reached, previous) << "checkpoint " << n << " reached out of order";
        previous = reached;
        // The mode it stores is the one the player walks in with.
        EXPECT_EQ(r.samples.at(reached).mode, g.stores.at(n));
    }
    // Only checkpoint 2 lies on the cyan stretch.
    EXPECT_EQ(g.stores.at(2), 1);
    for (int n = 3; n <= 6; ++n) EXPECT_EQ(g.stores.at(n), 0) << n;
}

TEST(Level13Playthrough, TwoDeathsEachSendThePlayerBackToItsCheckpointInItsStoredMode) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    auto back = respawns(r);
    ASSERT_EQ(back.size(), 2u);

    // The spike in the low corridor, walked into with the strobe off.
    const Snapshot& spiked = at(r, back[0] - 1);
    EXPECT_EQ(spiked.checkpoint, 2);
    EXPECT_TRUE(overlap(playerBox(spiked), g.spike) || overlap(playerBox(at(r, back[0] - 2)), g.spike));
    EXPECT_FALSE(r.samples.at(back[0] - 1).cycle);
    EXPECT_EQ(at(r, back[0]).x, g.spawns.at(2).first);
    EXPECT_EQ(at(r, back[0]).y, g.spawns.at(2).second);
    EXPECT_EQ(r.samples.at(back[0]).mode, 1) << "checkpoint 2 brings the player back cyan";

    // The spikes of the relay's pit, after the laser took the platform.
    const Snapshot& fell = at(r, back[1] - 1);
    EXPECT_EQ(fell.checkpoint, 4);
    EXPECT_GT(fell.y, 364) << "died below the ledge's level";
    EXPECT_GT(fell.x, g.plate.x);
    EXPECT_LT(fell.x, g.laser.x);
    // The last platform it stood on went in the lit beam, short of the far
    // side.
    long long stood = -1;
    int platform = -1;
    for (long long t = back[1] - 1; t > r.start && platform < 0; --t) {
        platform = platformUnder(at(r, t), r.samples.at(t).platforms);
        stood = t;
    }
    ASSERT_GE(platform, 0) << "never rode a platform before the fall";
    long long gone = stood + 1;
    while (r.samples.at(gone).platforms.count(platform)) ++gone;
    EXPECT_TRUE(r.samples.at(gone).laserOn) << "lit in the step that took it";
    EXPECT_TRUE(overlap(r.samples.at(gone - 1).platforms.at(platform), g.laser));
    EXPECT_EQ(at(r, back[1]).x, g.spawns.at(4).first);
    EXPECT_EQ(at(r, back[1]).y, g.spawns.at(4).second);
    EXPECT_EQ(r.samples.at(back[1]).mode, 0);
}

TEST(Level13Playthrough, TheColourRouteFiltersThePlayerAndTheCyanGatesLetOnlyACyanPlayerThrough) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    ASSERT_EQ(g.cyanFilters.size(), 20u) << "two cyan filters of ten cells";
    ASSERT_EQ(g.whiteFilters.size(), 15u) << "a white filter of ten cells and one of five";
    ASSERT_EQ(g.cyanGates.size(), 13u) << "a cyan check gate of ten cells and one of three";

    int inGate = 0;
    for (const auto& s : r.timeline) {
        if (s.level != kLevel || !r.samples.count(s.step)) continue;
        for (const Box& gate : g.cyanGates) {
            if (!overlap(playerBox(s), gate)) continue;
            ++inGate;
            EXPECT_EQ(r.samples.at(s.step).mode, 1) << "a white player in a cyan gate at step " << s.step;
        }
    }
    EXPECT_GT(inGate, 0);
    // Past each filter the player has its colour, until the next one.
    const auto lastStep = r.samples.rbegin()->first;
    const double firstCyan = g.cyanFilters.front().x, firstWhite = g.whiteFilters.front().x;
    const long long cyan = firstStep(r, [&](const Snapshot& s) { return s.x > firstCyan + 4; });
    const long long white = firstStep(r, [&](const Snapshot& s) { return s.x > firstWhite + 4; });
    ASSERT_GT(cyan, 0);
    ASSERT_GT(white, cyan);
    ASSERT_LT(white, lastStep);
    EXPECT_EQ(r.samples.at(cyan).mode, 1);
    EXPECT_EQ(r.samples.at(white).mode, 0);
}

TEST(Level13Playthrough, ACyanPlayerPassesTheSpikeAndTheShotsOnlyBetweenFlashes) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    int spikeContact = 0, shotContact = 0;
    const Snapshot* before = nullptr;
    for (const auto& s : r.timeline) {
        const Snapshot* last = before;
        before = &s;
        auto m = r.samples.find(s.step);
        auto prev = r.samples.find(s.step - 1);
        if (!last || s.level != kLevel || m == r.samples.end() || prev == r.samples.end()) continue;
        // The fatal walk into the spike happens with the strobe off.
        if (!prev->second.cycle) continue;
        // Touching before and after a step, the two touched all through it.
        const bool spike = overlap(playerBox(s), g.spike);
        const bool spikeThrough = spike && overlap(playerBox(*last), g.spike);
        bool shot = false, shotThrough = false;
        for (const auto& [id, b] : m->second.shots) {
            if (!overlap(playerBox(s), b)) continue;
            shot = true;
            auto was = prev->second.shots.find(id);
            shotThrough |= was != prev->second.shots.end() && overlap(playerBox(*last), was->second);
        }
        spikeContact += spike;
        shotContact += shot;
        if (!spike && !shot) continue;
        EXPECT_EQ(m->second.mode, 1) << "at step " << s.step;
        EXPECT_FALSE(prev->second.flashNext && (spikeThrough || shotThrough))
            << "touched all through a flash at step " << s.step;
    }
    EXPECT_GT(spikeContact, 10);
    EXPECT_GT(shotContact, 0);
}

TEST(Level13Playthrough, TheTurretsCheckGateStopsTheShotsOnlyWhileThePlayerIsWhite) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    // The corridor's gate: the cyan check gate cells that start lowest.
    const Box gate = *std::max_element(g.cyanGates.begin(), g.cyanGates.end(),
                                       [](const Box& a, const Box& b) { return a.x < b.x; });
    // A shot that moves into the gate's cell does so only while the player
    // is cyan; while it is white the shots end at the gate.
    int stopped = 0, through = 0;
    for (auto it = r.samples.begin(); it != r.samples.end(); ++it) {
        auto next = std::next(it);
        if (next == r.samples.end()) break;
        const bool white = it->second.mode == 0 && next->second.mode == 0;
        for (const auto& [id, b] : it->second.shots) {
            auto after = next->second.shots.find(id);
            if (after == next->second.shots.end()) {
                if (white && b.x < gate.x + gate.w + 6) ++stopped;
                continue;
            }
            if (b.x < gate.x + gate.w || after->second.x >= gate.x + gate.w) continue;
            EXPECT_FALSE(white) << "shot " << id << " passed the gate at step " << next->first
                                << " while the player was white";
            through += next->second.mode == 1;
        }
    }
    EXPECT_GT(stopped, 2) << "no shot ended at the gate while the player was white";
    EXPECT_GT(through, 0) << "no shot passed the gate while the player was cyan";
}

TEST(Level13Playthrough, TheMonsterOnThePlateHoldsTheLaserOffAndOnlyThenDoesAPlatformCrossIt) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    // The laser is off exactly while the monster stands on the plate (a
    // step where the monster steps on or off may see either).
    int held = 0, on = 0;
    bool last = false, known = false;
    for (const auto& [step, m] : r.samples) {
        if (known && last == m.monsterOnPlate) {
            EXPECT_EQ(m.laserOn, !m.monsterOnPlate) << "at step " << step;
            (m.laserOn ? on : held) += 1;
        }
        last = m.monsterOnPlate;
        known = true;
    }
    EXPECT_GT(held, 0);
    EXPECT_GT(on, 0);

    // A platform in the beam after a step outlives it only while the laser
    // is held off; one that meets the beam while it is on is gone a step on.
    const Box beam = g.laser;
    std::map<int, bool> crossed, taken;
    for (auto it = r.samples.begin(); it != r.samples.end(); ++it) {
        auto next = std::next(it);
        if (next == r.samples.end()) break;
        for (const auto& [id, b] : it->second.platforms) {
            if (!overlap(b, beam)) continue;
            if (next->second.platforms.count(id)) {
                EXPECT_FALSE(it->second.laserOn) << "platform " << id << " in the lit beam at step " << it->first;
                EXPECT_FALSE(next->second.laserOn && overlap(next->second.platforms.at(id), beam))
                    << "platform " << id << " outlived the lit beam at step " << next->first;
                if (next->second.platforms.at(id).x >= beam.x + beam.w) crossed[id] = true;
            } else {
                EXPECT_TRUE(next->second.laserOn) << "platform " << id << " vanished in the dark beam";
                taken[id] = true;
            }
        }
    }
    EXPECT_GE(crossed.size(), 1u);
    EXPECT_GE(taken.size(), 1u);

    // The player rode one across: stood on a platform past the beam.
    bool rode = false;
    for (const auto& s : r.timeline) {
        auto m = r.samples.find(s.step);
        if (m == r.samples.end()) continue;
        const int id = platformUnder(s, m->second.platforms);
        rode |= id >= 0 && crossed.count(id) && s.x > beam.x;
    }
    EXPECT_TRUE(rode);
}

TEST(Level13Playthrough, TheRelayHandsThePlayerFromTheFirstGunsPlatformToTheSecondsOnToTheLowerLedge) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    // Each platform by the gun it came from: where it was first seen.
    std::map<int, double> from;
    for (const auto& [step, m] : r.samples)
        for (const auto& [id, b] : m.platforms) from.emplace(id, b.x);
    const std::vector<double>& guns = g.guns;
    ASSERT_EQ(guns.size(), 2u);
    auto gunOf = [&](int id) { return std::fabs(from.at(id) - guns[0]) < std::fabs(from.at(id) - guns[1]) ? 0 : 1; };

    // The second gun's platforms run below the first's and never meet the beam.
    for (const auto& [step, m] : r.samples)
        for (const auto& [id, b] : m.platforms)
            if (gunOf(id) == 1) {
                EXPECT_FALSE(overlap(b, g.laser)) << "at step " << step;
            }

    // Past the last death the player rides a platform of the first gun, then
    // one of the second, then stands on the ledge beyond the pit.
    const long long lastDeath = respawns(r).back();
    std::vector<int> ridden;
    for (const auto& s : r.timeline) {
        if (s.step <= lastDeath || !r.samples.count(s.step)) continue;
        const int id = platformUnder(s, r.samples.at(s.step).platforms);
        if (id >= 0 && (ridden.empty() || ridden.back() != id)) ridden.push_back(id);
    }
    ASSERT_EQ(ridden.size(), 2u);
    EXPECT_EQ(gunOf(ridden[0]), 0);
    EXPECT_EQ(gunOf(ridden[1]), 1);
    const long long landed = firstStep(r, [&](const Snapshot& s) { return s.step > lastDeath && s.checkpoint == 5; });
    EXPECT_GT(landed, 0);
}

TEST(Level13Playthrough, TheTrapSpikesPopOnTheirRhythmsAndThePlayerWalksBetweenThem) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    ASSERT_EQ(g.traps.size(), 4u);
    // Hidden in the floor, each pops up out of it again and again.
    std::vector<int> pops(g.traps.size(), 0);
    for (auto it = r.samples.begin(); it != r.samples.end(); ++it) {
        auto next = std::next(it);
        if (next == r.samples.end()) break;
        for (size_t k = 0; k < g.traps.size(); ++k) {
            const bool down = it->second.trapY[k] >= g.traps[k].y - 1;
            const bool up = next->second.trapY[k] < g.traps[k].y - 1;
            pops[k] += down && up;
        }
    }
    for (size_t k = 0; k < pops.size(); ++k) EXPECT_GE(pops[k], 3) << "trap " << k;

    // The player crosses all four without dying past checkpoint 5.
    for (long long b : respawns(r)) EXPECT_LT(at(r, b - 1).checkpoint, 5);
    const long long past = firstStep(r, [&](const Snapshot& s) { return s.x > g.traps.back().x + 30; });
    const long long cp5 = firstStep(r, [](const Snapshot& s) { return s.checkpoint == 5; });
    ASSERT_GT(cp5, 0);
    EXPECT_GT(past, cp5);
}

TEST(Level13Playthrough, TheKeyOpensTheHatchAndTheShaftLeadsDownToTheExit) {
    const FinaleRun& r = finale();
    ASSERT_GE(r.start, 0);
    const Geometry& g = r.geo;
    long long picked = -1, opened = -1;
    for (const auto& [step, m] : r.samples) {
        if (picked < 0 && m.hasKey) picked = step;
        if (opened < 0 && !m.hatch) opened = step;
    }
    ASSERT_GT(picked, 0) << "the key was never taken";
    ASSERT_GT(opened, picked) << "the hatch opened without the key";
    // The key goes with the hatch, on the hatch.
    EXPECT_FALSE(r.samples.at(opened).key);
    EXPECT_TRUE(r.samples.at(opened - 1).hasKey);
    // The key rides at the player's feet, a tile wide: it touched the hatch
    // from the floor beside it.
    const Snapshot& on = at(r, opened - 1);
    EXPECT_EQ(on.y + 26, g.hatch.y);
    EXPECT_TRUE(overlap({on.x, on.y + 15, 30, 16}, {g.hatch.x - 1, g.hatch.y, g.hatch.w + 1, g.hatch.h}))
        << "opened from afar";
    // Then down through it into the shaft, where the camera follows.
    const long long below = firstStep(r, [&](const Snapshot& s) { return s.y > g.hatch.y + g.hatch.h; });
    ASSERT_GT(below, opened);
    EXPECT_GE(at(r, below).x, g.hatch.x - 13);
    EXPECT_LE(at(r, below).x, g.hatch.x + g.hatch.w);
    for (const auto& s : r.timeline) {
        if (s.level != kLevel || s.step < below) continue;
        EXPECT_GE(s.y - s.camY, 0) << "above the view at step " << s.step;
        EXPECT_LE(s.y + 26 - s.camY, 480) << "below the view at step " << s.step;
    }
}
