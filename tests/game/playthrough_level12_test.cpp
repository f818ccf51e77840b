// Level12, the tower (level id 23, the hub's tenth button), climbed from the
// hub to the top portal: camera nodes frame each floor and re-frame the view
// after a respawn, one strobe switch turns the spike patrol cyan so that it
// passes through the player between flashes, another makes a gun's later
// shots cyan, and the lifts carry the player up.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/objects/CameraNode.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/Projectile.h"
#include "game/objects/ProjectileGun.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 23;

struct Box {
    double x, y, w, h;
};

bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Box playerBox(const Snapshot& s) { return {s.x, s.y, 13, 26}; }

// What the level's machines did after each step.
struct Sample {
    long long step = 0;
    bool cycle = false;      // the strobe cycle runs
    bool flashNext = false;  // the next step sees a flash
    double spikeX = 0, spikeY = 0;
    int spikeMode = 0;
    int shotMode = 0;  // the mode the gun gives its next shots
    std::vector<int> shotModes;
    double liftY = 0;
    std::vector<Box> oneShots;
};

struct Spawn {
    int number = 0;
    double x = 0, y = 0;
    bool framed = false;  // a camera node on its cell with a timed move of 0
    double frameY = 0;
};

struct TowerRun {
    std::vector<Snapshot> timeline;
    std::map<long long, Sample> samples;
    std::vector<Spawn> spawns;
    std::vector<double> glideTargets;  // moveToY of the nodes that glide, from the bottom up
    long long clickStep = 0, firstE = 0;  // the click on the hub button, the first E: the patrol's switch
    long long start = -1;
};

const TowerRun& tower() {
    static const TowerRun run = [] {
        TowerRun r;
        AssetsWithStandIns assets;
        Playthrough play("level12.txt");
        r.clickStep = play.stepOf("click", "96");
        auto start = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
        EXPECT_TRUE(start) << "the tenth hub button did not start level 23";
        if (!start) return r;
        r.start = start->step;

        auto spike = std::dynamic_pointer_cast<MovingSpike>(TheWorld::switchArray.get(1));
        auto gun = std::dynamic_pointer_cast<ProjectileGun>(TheWorld::switchArray.get(2));
        auto walls = entitiesOf("MovingWall");
        EXPECT_TRUE(spike) << "the patrol is switch target 1";
        EXPECT_TRUE(gun) << "the gun is switch target 2";
        EXPECT_EQ(walls.size(), 1u) << "one orange lift";
        if (!spike || !gun || walls.size() != 1) return r;
        auto lift = walls[0];

        std::vector<std::shared_ptr<CameraNode>> nodes;
        for (const auto& e : entitiesOf("CameraNode")) nodes.push_back(std::static_pointer_cast<CameraNode>(e));
        for (int n = 2; n <= 6; ++n) {
            auto p = spawnPoint(n);
            EXPECT_TRUE(p) << "spawn checkpoint " << n;
            if (!p) continue;
            Spawn s{n, p->first, p->second};
            for (const auto& node : nodes) {
                if (node->x == s.x && node->y == s.y && node->moveTime == 0) {
                    s.framed = true;
                    s.frameY = node->moveToY;
                }
            }
            r.spawns.push_back(s);
        }
        std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a->y > b->y; });
        for (const auto& node : nodes)
            if (node->moveTime > 0) r.glideTargets.push_back(node->moveToY);

        play.playUntil(
            [&](const Snapshot& s) {
                if (s.level != kLevel) return false;
                Sample m;
                m.step = s.step;
                m.cycle = TheWorld::strobeMode;
                m.flashNext = TheWorld::strobeState;
                m.spikeX = spike->x;
                m.spikeY = spike->y;
                m.spikeMode = spike->strobeMode;
                m.shotMode = gun->projectileStrobeMode;
                for (const auto& e : entitiesOf("Projectile"))
                    m.shotModes.push_back(std::static_pointer_cast<Projectile>(e)->strobeMode);
                m.liftY = lift->y;
                for (const auto& e : entitiesOf("OneShotWall")) m.oneShots.push_back({e->x, e->y, 60, 30});
                r.samples[s.step] = m;
                return false;
            },
            play.lastStep());
        r.timeline = play.timeline();
        r.firstE = play.stepOf("tap", "E");
        return r;
    }();
    return run;
}

// The steps after which the player stood somewhere else than a step before
// by more than any move of its own: a respawn.
std::vector<long long> respawns(const TowerRun& r) {
    std::vector<long long> out;
    for (size_t i = 1; i < r.timeline.size(); ++i) {
        const auto &a = r.timeline[i - 1], &b = r.timeline[i];
        if (a.level != kLevel || b.level != kLevel) continue;
        if (std::fabs(a.x - b.x) + std::fabs(a.y - b.y) > 20) out.push_back(b.step);
    }
    return out;
}

const Snapshot& at(const TowerRun& r, long long step) {
    for (const auto& s : r.timeline)
        if (s.step == step) return s;
    static const Snapshot none;
    ADD_FAILURE() << "step " << step << " was not played";
    return none;
}

}  // namespace

TEST(Level12Playthrough, FromTheTenthHubButtonUpTheTowerToThePortal) {
    const TowerRun& r = tower();
    ASSERT_GE(r.start, 0);
    // Pressed in one step, released in the next: the release starts it.
    EXPECT_EQ(r.start, r.clickStep + 1);

    // The player starts at the bottom and ends at the top, on the portal
    // to the finale; E there starts level 24.
    const Snapshot& first = at(r, r.start + 1);
    EXPECT_GT(first.y, 1300);
    long long e = -1;
    for (const auto& s : r.timeline)
        if (s.level == 24) {
            e = s.step;
            break;
        }
    ASSERT_GT(e, 0) << "never entered the top portal";
    EXPECT_EQ(at(r, e - 1).portalUnder, 24);
    EXPECT_LT(at(r, e - 1).y, 400);

    // Every spawn checkpoint is passed, from the bottom up.
    long long previous = 0;
    for (int n = 2; n <= 6; ++n) {
        long long reached = -1;
        for (const auto& s : r.timeline)
            if (s.level == kLevel && s.checkpoint == n) {
                reached = s.step;
                break;
            }
        EXPECT_GT(reached, previous) << "checkpoint " << n;
        previous = reached;
    }
}

TEST(Level12Playthrough, CameraNodesFrameEveryFloorAndNeverScrollSideways) {
    const TowerRun& r = tower();
    ASSERT_GE(r.start, 0);
    // The start node puts the view on the ground floor at once.
    EXPECT_NEAR(at(r, r.start + 1).camY, 960, 1);
    for (const auto& s : r.timeline) {
        if (s.level != kLevel || s.step == r.start) continue;
        // The climber never leaves the view, whatever the nodes and the
        // pushes do to it.
        EXPECT_GE(s.y - s.camY, 0) << "above the view at step " << s.step;
        EXPECT_LE(s.y + 26 - s.camY, 480) << "below the view at step " << s.step;
        EXPECT_EQ(s.camX, 0) << "at step " << s.step;
        EXPECT_TRUE(s.noXScroll) << "at step " << s.step;
        EXPECT_EQ(s.limitTop, 150) << "at step " << s.step;
    }

    // Every spawn checkpoint carries a node that frames its floor at once.
    ASSERT_EQ(r.spawns.size(), 5u);
    for (const auto& sp : r.spawns) {
        EXPECT_TRUE(sp.framed) << "checkpoint " << sp.number << " has no camera node on its cell";
        // Its frame shows the checkpoint's floor, away from the view's edges.
        EXPECT_GT(sp.y - sp.frameY, 200) << "checkpoint " << sp.number;
        EXPECT_LT(sp.y + 30 - sp.frameY, 480) << "checkpoint " << sp.number;
    }

    // The gliding nodes, met from the bottom up, each take the view up to
    // their floor; the last one to the top of the level.
    ASSERT_GE(r.glideTargets.size(), 4u);
    size_t next = 0;
    for (const auto& s : r.timeline) {
        if (s.level != kLevel || next == r.glideTargets.size()) continue;
        if (std::fabs(s.camY - r.glideTargets[next]) < 1) ++next;
    }
    EXPECT_EQ(next, r.glideTargets.size()) << "the view never reached the frame at y " << r.glideTargets[next];
    EXPECT_LT(r.glideTargets.back(), 30);
}

TEST(Level12Playthrough, ARespawnIsReframedByTheCheckpointsNode) {
    const TowerRun& r = tower();
    ASSERT_GE(r.start, 0);
    // The script climbs into the white shots once on purpose.
    auto back = respawns(r);
    ASSERT_EQ(back.size(), 1u) << "exactly one death";
    const Snapshot& before = at(r, back[0] - 1);
    const Snapshot& after = at(r, back[0]);
    EXPECT_EQ(before.checkpoint, 4);
    EXPECT_TRUE(before.onFence) << "shot on the ladder";
    const Sample& shot = r.samples.at(back[0] - 1);
    EXPECT_EQ(shot.shotMode, 0) << "the gun still fired white shots";

    const Spawn* spawn4 = nullptr;
    for (const auto& sp : r.spawns)
        if (sp.number == 4) spawn4 = &sp;
    ASSERT_TRUE(spawn4 && spawn4->framed);
    EXPECT_EQ(after.x, spawn4->x);
    EXPECT_EQ(after.y, spawn4->y);
    // The view had glided up the ladder toward the next floor. A respawn
    // leaves the camera's y alone; the node on the checkpoint, which the
    // player is put into, brings the view back down within the same step.
    EXPECT_GT(std::fabs(before.camY - spawn4->frameY), 60);
    EXPECT_NEAR(after.camY, spawn4->frameY, 1);
}

TEST(Level12Playthrough, TheStrobeSwitchTurnsThePatrolCyanAndItPassesBetweenFlashes) {
    const TowerRun& r = tower();
    ASSERT_GE(r.start, 0);
    // White until the switch is pressed, cyan from that step on.
    for (const auto& [step, m] : r.samples) {
        EXPECT_EQ(m.spikeMode, step < r.firstE ? 0 : 1) << "at step " << step;
    }
    // It patrols the tunnel fast: four pixels a step, over four tiles.
    double lo = 1e9, hi = -1e9;
    for (const auto& [step, m] : r.samples) {
        lo = std::min(lo, m.spikeX);
        hi = std::max(hi, m.spikeX);
    }
    EXPECT_EQ(hi - lo, 120);

    // Crossing the tunnel, the patrol runs through the player, only ever
    // between flashes, with the strobe cycle running; nobody dies there.
    int through = 0;
    for (const auto& s : r.timeline) {
        if (s.level != kLevel || s.step <= r.firstE) continue;
        auto m = r.samples.find(s.step);
        auto prev = r.samples.find(s.step - 1);
        if (m == r.samples.end() || prev == r.samples.end()) continue;
        if (!overlap(playerBox(s), {m->second.spikeX, m->second.spikeY, 30, 30})) continue;
        ++through;
        EXPECT_TRUE(prev->second.cycle) << "at step " << s.step;
        EXPECT_FALSE(prev->second.flashNext) << "the patrol touched the player on a flash at step " << s.step
                                             << " player " << s.x << " spike " << m->second.spikeX << " before "
                                             << prev->second.spikeX;
    }
    EXPECT_GT(through, 5);
    for (long long b : respawns(r)) EXPECT_NE(at(r, b - 1).checkpoint, 3) << "died in the tunnel";
}

TEST(Level12Playthrough, TheGunsSwitchMakesItsLaterShotsCyanAndTheLiftsCarry) {
    const TowerRun& r = tower();
    ASSERT_GE(r.start, 0);
    long long switched = -1;
    for (const auto& [step, m] : r.samples) {
        if (m.shotMode == 1) {
            switched = step;
            break;
        }
    }
    ASSERT_GT(switched, 0) << "the gun's shots never turned cyan";
    // Shots already in the air stay white; a second later every shot is cyan.
    bool whiteBefore = false;
    for (const auto& [step, m] : r.samples) {
        for (int mode : m.shotModes) {
            if (step < switched) whiteBefore |= mode == 0;
            if (step > switched + 60) {
                EXPECT_EQ(mode, 1) << "at step " << step;
            }
        }
    }
    EXPECT_TRUE(whiteBefore);

    // The orange lift moves only on flashes once the strobe runs, and the
    // player rides it up five tiles.
    double lowest = -1, highest = 1e9;
    for (const auto& s : r.timeline) {
        auto m = r.samples.find(s.step);
        auto prev = r.samples.find(s.step - 1);
        if (m == r.samples.end() || prev == r.samples.end()) continue;
        if (prev->second.cycle && !prev->second.flashNext) {
            EXPECT_EQ(m->second.liftY, prev->second.liftY) << "the lift moved between flashes at step " << s.step;
        }
        if (s.x >= 570 && s.y + 26 == m->second.liftY) {
            lowest = std::max(lowest, s.y);
            highest = std::min(highest, s.y);
        }
    }
    EXPECT_EQ(highest, 934) << "the lift did not take the player up to floor 3";
    EXPECT_GE(lowest - highest, 140) << "the player did not ride the lift";

    // A lift from the floor gun carries the player up from floor 4.
    double rise = 0;
    for (const auto& s : r.timeline) {
        auto m = r.samples.find(s.step);
        if (m == r.samples.end()) continue;
        for (const auto& w : m->second.oneShots)
            if (s.y + 26 == w.y && s.x + 13 > w.x && s.x < w.x + w.w) rise = std::max(rise, 724 - s.y);
    }
    EXPECT_GT(rise, 120);
}
