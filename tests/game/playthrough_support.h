#pragma once
// Plays a recorded input script (tests/data/playthrough/) against the real
// game and keeps the state after every step, so that a test can ask where
// the player was when something happened instead of hard-coding steps.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/objects/LevelPortal.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "platform/Backend.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tools/replay/ReplayDriver.h"

namespace playthrough {

namespace fs = std::filesystem;

inline std::string dataDir() { return std::string(QUORVAIN_TEST_DATA) + "/playthrough"; }

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// While alive, the game reads its pictures and level files from the real
// asset folder, except that a level file the table names but nobody has
// written yet reads as a small stand-in level: a portal into such a level
// still has somewhere to go.
class AssetsWithStandIns {
public:
    AssetsWithStandIns() : saved_(Assets::root()) {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("quorvain-playthrough-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        const fs::path real = fs::absolute(saved_);
        fs::create_directories(dir_ / "levels");
        fs::create_directory_symlink(real / "gfx", dir_ / "gfx");
        fs::create_directory_symlink(real / "font", dir_ / "font");
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(real / "levels"))
            names.push_back(e.path().filename().string());
        for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 30})
            names.push_back(fs::path(TheWorld::levelPath(id)).filename().string());
        for (const auto& name : names) {
            const fs::path link = dir_ / "levels" / name;
            if (fs::exists(fs::symlink_status(link))) continue;
            const fs::path file = real / "levels" / name;
            fs::create_symlink(fs::exists(file) ? file : fs::path(dataDir()) / "standin.oel", link);
        }
        Assets::setRoot(dir_.string());
    }
    ~AssetsWithStandIns() {
        Assets::setRoot(saved_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    AssetsWithStandIns(const AssetsWithStandIns&) = delete;
    AssetsWithStandIns& operator=(const AssetsWithStandIns&) = delete;

    // The real file of a level, not a stand-in.
    std::string realLevel(const std::string& name) const { return fs::absolute(saved_) / "levels" / name; }

private:
    std::string saved_;
    fs::path dir_;
};

// The state after one step.
struct Snapshot {
    long long step = 0;
    int level = 0;     // 0 in the hub
    int pending = -1;  // -1: no level switch pending
    const tessel::World* world = nullptr;
    bool hasPlayer = false;
    double x = 0, y = 0, xSpeed = 0, ySpeed = 0;
    int checkpoint = 0;
    bool onFence = false;
    int portalUnder = -1;  // levelNo of the portal the player overlaps, -1 for none
    double camX = 0, camY = 0;
    // The player's camera settings, which camera nodes change.
    int limitLeft = 0, limitRight = 0, limitTop = 0, limitBottom = 0;
    bool noXScroll = false, noYScroll = false;
    double xFactor = 0, yFactor = 0;
    bool moveXOn = false, moveYOn = false;
    // The level's mirror player, when it has one.
    bool hasMirror = false;
    double mirrorX = 0, mirrorY = 0;
    int mirrorCheckpoint = 0;
};

class Playthrough {
public:
    explicit Playthrough(const std::string& scriptName)
        : script_(replay::parseScript(readFile(dataDir() + "/" + scriptName))),
          due_(replay::schedule(script_)),
          driver_(std::make_unique<replay::Driver>()) {
        for (const auto& c : script_) {
            if (c.verb == "end") endStep_ = c.step;
            lastStep_ = std::max(lastStep_, c.step);
        }
    }

    replay::Driver& driver() { return *driver_; }
    const std::vector<Snapshot>& timeline() const { return timeline_; }
    long long lastStep() const { return lastStep_; }

    // The step of the first command `verb` with first argument `arg`.
    long long stepOf(const std::string& verb, const std::string& arg) const {
        for (const auto& c : script_)
            if (c.verb == verb && !c.args.empty() && c.args[0] == arg) return c.step;
        ADD_FAILURE() << "the script has no \"" << verb << " " << arg << "\"";
        return -1;
    }

    // Plays the script's steps up to and including `step`.
    void playTo(long long step) {
        while (driver_->steps() < step && !finished()) playStep();
    }
    void playAll() { playTo(lastStep_); }

    // Plays on until `cond` holds after a step, at most up to `limit`;
    // the snapshot of that step, or nothing.
    std::optional<Snapshot> playUntil(const std::function<bool(const Snapshot&)>& cond, long long limit) {
        while (driver_->steps() < limit && !finished()) {
            playStep();
            if (cond(timeline_.back())) return timeline_.back();
        }
        return std::nullopt;
    }

    // The first recorded snapshot for which `cond` holds.
    std::optional<Snapshot> first(const std::function<bool(const Snapshot&)>& cond) const {
        for (const auto& s : timeline_)
            if (cond(s)) return s;
        return std::nullopt;
    }

    // The snapshot after `step`.
    const Snapshot& at(long long step) const {
        for (const auto& s : timeline_)
            if (s.step == step) return s;
        static const Snapshot none;
        ADD_FAILURE() << "step " << step << " was not played";
        return none;
    }

private:
    bool finished() const { return driver_->steps() >= endStep_; }

    void playStep() {
        const long long s = driver_->steps() + 1;
        std::vector<platform::RawEvent> events;
        auto range = due_.equal_range(s);
        for (auto it = range.first; it != range.second; ++it) {
            const replay::Command& c = it->second;
            if (c.verb == "level") driver_->startLevel(std::stoi(c.args[0]));
            if (c.verb == "file") {
                EXPECT_TRUE(driver_->startLevelFile(c.args[0])) << c.args[0];
            }
            for (const auto& e : replay::eventsOf(c)) events.push_back(e);
        }
        driver_->step(events);
        timeline_.push_back(snapshot());
    }

    Snapshot snapshot() const {
        Snapshot s;
        s.step = driver_->steps();
        s.level = driver_->currentLevel();
        s.pending = driver_->pendingLevel();
        s.world = tessel::TSL::getWorld().get();
        s.camX = tessel::TSL::camera->x;
        s.camY = tessel::TSL::camera->y;
        const auto& p = TheWorld::player;
        if (!p || p->getWorld() != s.world) return s;
        s.hasPlayer = true;
        s.x = p->x;
        s.y = p->y;
        s.xSpeed = p->xSpeed;
        s.ySpeed = p->ySpeed;
        s.checkpoint = p->currentCheckpoint;
        s.onFence = p->onFence;
        if (auto portal = std::dynamic_pointer_cast<LevelPortal>(p->collide("levelPortal", p->x, p->y)))
            s.portalUnder = portal->levelNo;
        s.limitLeft = p->cameraLimitLeftX;
        s.limitRight = p->cameraLimitRightX;
        s.limitTop = p->cameraLimitTopY;
        s.limitBottom = p->cameraLimitBottomY;
        s.noXScroll = p->cam_disableXScroll;
        s.noYScroll = p->cam_disableYScroll;
        s.xFactor = p->cam_xScrollFactor;
        s.yFactor = p->cam_yScrollFactor;
        s.moveXOn = p->cam_moveXOn;
        s.moveYOn = p->cam_moveYOn;
        const auto& m = TheWorld::playerMirror;
        if (m && m->getWorld() == s.world) {
            s.hasMirror = true;
            s.mirrorX = m->x;
            s.mirrorY = m->y;
            s.mirrorCheckpoint = m->currentCheckpoint;
        }
        return s;
    }

    std::vector<replay::Command> script_;
    std::multimap<long long, replay::Command> due_;
    long long lastStep_ = 0;
    long long endStep_ = INT64_MAX;
    std::unique_ptr<replay::Driver> driver_;
    std::vector<Snapshot> timeline_;
};

// The entities of the current world whose class has that name.
inline std::vector<tessel::EntityPtr> entitiesOf(const std::string& className) {
    std::vector<tessel::EntityPtr> all, out;
    tessel::TSL::getWorld()->getAll(all);
    for (const auto& e : all)
        if (e->className() == className) out.push_back(e);
    return out;
}

// The spawn checkpoint registered under `n` in the current level.
inline std::optional<std::pair<double, double>> spawnPoint(int n) {
    auto c = TheWorld::checkpointArray.get(n);
    if (!c) return std::nullopt;
    return std::make_pair(c->x, c->y);
}

// No step between two snapshots that `within` accepts moved the player (or
// its mirror, while the level has one) further than walking and falling
// can: a death puts the player back at a checkpoint.
inline void expectNoDeath(const Playthrough& play, const std::function<bool(const Snapshot&)>& within) {
    const auto& t = play.timeline();
    for (size_t i = 1; i < t.size(); ++i) {
        const Snapshot &a = t[i - 1], &b = t[i];
        if (!within(a) || !within(b)) continue;
        EXPECT_LT(std::fabs(b.x - a.x) + std::fabs(b.y - a.y), 40) << "a death at step " << b.step;
        if (a.hasMirror && b.hasMirror) {
            EXPECT_LT(std::fabs(b.mirrorX - a.mirrorX) + std::fabs(b.mirrorY - a.mirrorY), 40)
                << "a death of the mirror at step " << b.step;
        }
    }
}

inline void expectNoDeath(const Playthrough& play, int level) {
    expectNoDeath(play, [level](const Snapshot& s) { return s.level == level; });
}

inline void expectNoDeath(const Playthrough& play, const tessel::World* level) {
    expectNoDeath(play, [level](const Snapshot& s) { return s.world == level; });
}

}  // namespace playthrough
