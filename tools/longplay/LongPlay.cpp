/*
 * Drives the headless game through long runs of random but player-like keys, one level at a time,
 * and gathers a LevelRow of costs and failures for each. LongPlay owns the replay driver; playFrom
 * starts a level, then for each step asks KeyModel for events, runs them through step, and feeds
 * the result to DeathCount, StuckCheck and, when enabled, the play oracles. A change of world
 * pointer means a portal loaded another level, so the same start callback is run again. At the end
 * every key is released in one last step, so nothing stays held into the next level played with
 * the same driver.
 */
#include "tools/longplay/LongPlay.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"
#include "tessel/Engine.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"
#include "tools/oracles/PlayOracles.h"
#include "tools/replay/ReplayDriver.h"

using tessel::TSL;

namespace longplay {

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kSpace = 32, kE = 101, kR = 114;

// Reads the second field of /proc/self/statm, the resident page count; an unreadable or unparsable
// file gives 0 MB.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // For example 25600 resident pages of 4096 bytes give 25600 * 4096 / 1048576 = 100 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// CPU time of the calling thread only, so time the thread spends waiting is not counted in a
// step's cost.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A level's own seed: the same level plays the same keys whichever levels
// run before it.
uint32_t levelSeed(uint32_t seed, const std::string& level) {
    // FNV-1a over the level path's bytes; the same seed and path always give the same value.
    uint32_t h = 2166136261u;
    for (unsigned char c : level) h = (h ^ c) * 16777619u;
    return h ^ (seed * 2654435761u);
}

int entityCount() {
    auto world = TSL::getWorld();
    return world ? world->getCount() : 0;
}

}  // namespace

// ---- the keys ---------------------------------------------------------------

KeyModel::KeyModel(uint32_t seed) : rng_(seed) {}

// Both ends are included: between(20, 180) can return 20 or 180.
int KeyModel::between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

bool KeyModel::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

void KeyModel::next(bool nearLadder, std::vector<platform::RawEvent>& events) {
    // Keys tapped in the previous call go up first, so each tap is held for exactly one step.
    for (int code : tapped_) events.push_back(replay::keyEvent(false, code));
    tapped_.clear();

    // Walking: a direction (or none) held for a stretch of a third of a
    // second to a few seconds.
    if (--walkLeft_ <= 0) {
        const Walk was = walk_;
        const int pick = between(0, 9);
        // Picks 0-3 walk left, 4-7 right, 8-9 stand: 40%, 40% and 20%.
        walk_ = pick < 4 ? Left : pick < 8 ? Right : None;
        walkLeft_ = between(20, 180);
        // Picking the same direction again emits nothing, so the key stays held across the new
        // stretch.
        if (was != walk_) {
            if (was != None) events.push_back(replay::keyEvent(false, was == Left ? kLeft : kRight));
            if (walk_ != None) events.push_back(replay::keyEvent(true, walk_ == Left ? kLeft : kRight));
        }
    }

    // Up or down: held for a while at a ladder, seldom elsewhere.
    if (climbKey_ != 0 && --climbLeft_ <= 0) {
        events.push_back(replay::keyEvent(false, climbKey_));
        climbKey_ = 0;
    }
    // Checked after the release above, so a new climb can start in the very step the old one ends.
    if (climbKey_ == 0 && chance(nearLadder ? 1.0 / 20 : 1.0 / 600)) {
        climbKey_ = chance(0.5) ? kUp : kDown;
        climbLeft_ = between(10, 120);
        events.push_back(replay::keyEvent(true, climbKey_));
    }

    // Taps: down now, up with the next step.
    auto tap = [&](int code) {
        events.push_back(replay::keyEvent(true, code));
        tapped_.push_back(code);
    };
    // Per-step odds: jump 1 in 40, E 1 in 150, R 1 in 500, a digit 1 in 400; several can fall in
    // one step.
    if (chance(1.0 / 40)) tap(kSpace);
    if (chance(1.0 / 150)) tap(kE);
    if (chance(1.0 / 500)) tap(kR);
    // between(0, 3) added to '1' gives a key code for '1' to '4'.
    if (chance(1.0 / 400)) tap('1' + between(0, 3));
}

bool KeyModel::jumped() const {
    // True only when the latest next() pressed jump, since tapped_ holds just that call's taps.
    return std::find(tapped_.begin(), tapped_.end(), kSpace) != tapped_.end();
}

void KeyModel::release(std::vector<platform::RawEvent>& events) {
    // Lets go of every key the model could press, whether held or not; extra key-ups are sent
    // regardless.
    for (int code : {kLeft, kRight, kUp, kDown, kSpace, kE, kR, int('1'), int('2'), int('3'), int('4')})
        events.push_back(replay::keyEvent(false, code));
    walk_ = None;
    // walkLeft_ at 0 makes the next call pick a fresh walk at once.
    walkLeft_ = 0;
    climbKey_ = 0;
    tapped_.clear();
}

// ---- deaths -----------------------------------------------------------------

void DeathCount::observe(const std::shared_ptr<ThePlayer>& player) {
    const std::shared_ptr<ThePlayer> was = player_.lock();
    // Still alive: its count now, a death in its last step included.
    if (was) seen_ = was->deaths;
    // Example: the old player ended with 3 deaths and a restart brings one with 0: 3 is banked,
    // seen_ becomes 0, total() stays 3. A null player also banks, and later nulls change nothing.
    if (player != was) {
        banked_ += seen_;
        seen_ = 0;
        player_ = player;
    }
    if (player) seen_ = player->deaths;
}

// ---- the player -------------------------------------------------------------

std::vector<std::string> shippedLevels() {
    Assets::initialize();
    std::vector<std::string> levels;
    for (const auto& [path, type] : Assets::resourceTypes) {
        // The size check keeps compare's offset valid for paths shorter than four characters.
        const bool level = path.rfind("levels/", 0) == 0 && path.size() > 4 &&
                           path.compare(path.size() - 4, 4, ".oel") == 0;
        if (level) levels.push_back(path);
    }
    return levels;
}

LongPlay::LongPlay(const Options& options)
    : options_(options), driver_(std::make_unique<replay::Driver>(static_cast<int>(options.seed))) {}

LongPlay::~LongPlay() = default;

bool LongPlay::start(const std::string& level) {
    // Cleared so row.logLines counts only this level's lines.
    TSL::getConsole()->LOG.clear();
    // As the hub starts a level with an id; the others by their file.
    for (int id = 1; id <= 30; ++id) {
        // Ids 1 to 30 are tried first; a path matching none is started by its file instead.
        if (TheWorld::levelPath(id) == level) {
            driver_->startLevel(id);
            // Each successful start runs one step with no events, which playFrom neither times nor
            // counts.
            step({});
            return true;
        }
    }
    if (!driver_->startLevelFile(level)) return false;
    step({});
    return true;
}

bool LongPlay::startBytes(const std::vector<uint8_t>& bytes) {
    TSL::getConsole()->LOG.clear();
    auto world = std::make_shared<TheWorld>(0);
    try {
        world->loadLevel(bytes);
    } catch (const tessel::Error&) {
        // Only tessel::Error is caught; on rejection the current world is left in place.
        return false;
    }
    TSL::setWorld(world);
    step({});
    return true;
}

double LongPlay::step(const std::vector<platform::RawEvent>& events) {
    // Events queue in the headless backend; poll hands them to the game.
    for (const auto& e : events) driver_->backend().pushEvent(e);
    // The events only: the virtual clock stands still, so no timer runs a
    // step of its own.
    platform::Lib::poll();
    const double before = threadCpuMs();
    tessel::Engine& engine = *TSL::engine;
    engine.update();
    TSL::getConsole()->update();
    tessel::utils::Input::update();
    // Only update work is timed; the render below falls outside the measured span.
    const double took = threadCpuMs() - before;
    // stepsRun_ counts across every level and includes the starts' empty steps; renderEvery of 0
    // or less never renders.
    if (options_.renderEvery > 0 && ++stepsRun_ % options_.renderEvery == 0) engine.render();
    return took;
}

void LongPlay::shoot(const std::string& level, long long step) const {
    if (options_.shotsDir.empty()) return;
    std::string name = level.substr(level.rfind('/') + 1);
    // Cuts the last four characters as the extension: "levels/cave.oel" at step 1200 becomes
    // "<shotsDir>/cave-1200.png".
    if (name.size() > 4) name.resize(name.size() - 4);
    const std::string path = options_.shotsDir + "/" + name + "-" + std::to_string(step) + ".png";
    // Renders first so the picture shows the state after the latest step, not the last periodic
    // render.
    TSL::engine->render();
    if (!driver_->savePng(path)) std::fprintf(stderr, "longplay: could not write %s\n", path.c_str());
}

StuckCheck::Sample LongPlay::sample(bool left, bool right, bool jumped) const {
    StuckCheck::Sample s;
    const auto& p = TheWorld::player;
    // With no player the sample keeps its defaults.
    if (!p) return s;
    s.x = p->x;
    s.y = p->y;
    s.left = left;
    s.right = right;
    s.jumped = jumped;
    s.climbing = p->onFence;
    // A player that moves only in the flash stands still between flashes.
    s.frozen = p->strobeMode == 2 && !TheWorld::strobeState;
    s.deaths = p->deaths;
    return s;
}

LevelRow LongPlay::play(const std::string& level, std::vector<Stuck>& stuck) {
    // The lambda is also how playFrom restarts the level after a portal.
    return playFrom(level, [&] { return start(level); }, stuck);
}

LevelRow LongPlay::playBytes(const std::string& name, const std::vector<uint8_t>& bytes, std::vector<Stuck>& stuck) {
    return playFrom(name, [&] { return startBytes(bytes); }, stuck);
}

LevelRow LongPlay::playFrom(const std::string& level, const std::function<bool()>& start,
                            std::vector<Stuck>& stuck) {
    LevelRow row;
    row.level = level;
    // A failed start leaves played false and every measure at zero.
    if (!start()) {
        std::fprintf(stderr, "longplay: no level file \"%s\"\n", level.c_str());
        return row;
    }
    row.played = true;
    // Kept only to compare pointers; a different world after a step means a portal loaded another
    // level.
    const tessel::World* world = TSL::getWorld().get();
    row.rssStartMb = residentMb();
    row.entitiesStart = row.entitiesMost = entityCount();

    // stuck may hold earlier levels' entries, so this level's count is the growth from here.
    const size_t stuckBefore = stuck.size();
    KeyModel keys(levelSeed(options_.seed, level));
    StuckCheck check;
    // Made as the level starts: it watches the crushes from the first step.
    std::unique_ptr<oracles::PlayOracles> judge;
    if (options_.oracles) judge = std::make_unique<oracles::PlayOracles>();
    DeathCount deaths;
    deaths.observe(TheWorld::player);
    std::vector<platform::RawEvent> events;
    // Stops early when the platform reports it closed.
    for (long long s = 1; s <= options_.steps && !platform::Lib::closed(); ++s) {
        events.clear();
        const auto& p = TheWorld::player;
        // nearLadder is whether the player overlaps a ladder at its current position.
        keys.next(p && p->collide("ladder", p->x, p->y) != nullptr, events);
        const double took = step(events);
        if (TSL::getWorld().get() != world) {
            // A portal took the player elsewhere: that step loaded a level,
            // which is a load's cost, not a step's. This level again.
            // The portal's own level is not this run: its player is never
            // counted, the one left behind is when the restart replaces it.
            ++row.restarts;
            // A failed restart ends the run; a step that changed world skips timing, oracles and
            // the stuck check.
            if (!start()) break;
            deaths.observe(TheWorld::player);
            world = TSL::getWorld().get();
            check.reset();
            continue;
        }
        deaths.observe(TheWorld::player);
        if (judge) {
            // Step numbers past INT_MAX are clamped for the oracles.
            if (const char* seen = judge->afterStep(static_cast<int>(std::min<long long>(s, INT_MAX)),
                                                    {keys.leftHeld(), keys.rightHeld(), keys.jumped()})) {
                ++row.findings;
                findings_.push_back({level, s, seen});
            }
        }
        row.slowestStepMs = std::max(row.slowestStepMs, took);
        // With 20000 steps, the late maximum covers steps 10001 to 20000.
        if (s > options_.steps / 2) row.slowestLateMs = std::max(row.slowestLateMs, took);
        row.entitiesMost = std::max(row.entitiesMost, entityCount());
        // Each step the check reports stuck adds one entry and, when shotsDir is set, a picture.
        if (TheWorld::player && check.observe(sample(keys.leftHeld(), keys.rightHeld(), keys.jumped()))) {
            stuck.push_back({level, s, TheWorld::player->x, TheWorld::player->y});
            shoot(level, s);
        }
        else if (!TheWorld::player)
            check.reset();
    }
    row.stuck = static_cast<int>(stuck.size() - stuckBefore);

    // One last step lets go of all keys, so none stay down in the next level played by this
    // driver.
    events.clear();
    keys.release(events);
    step(events);
    // If that step crossed a portal, the new world's player is not counted.
    if (TSL::getWorld().get() == world) deaths.observe(TheWorld::player);
    row.deaths = deaths.total();
    row.entitiesEnd = entityCount();
    row.logLines = TSL::getConsole()->LOG.size();
    row.rssEndMb = residentMb();
    return row;
}

void LongPlay::printHeader(std::ostream& out) {
    char line[200];
    // Column widths match printRow's, field for field: ent0 is entitiesStart, ent1 entitiesEnd.
    std::snprintf(line, sizeof line, "%-28s %8s %8s %6s %6s %6s %9s %8s %8s %6s %8s %7s %5s\n", "level",
                  "MB start", "MB end", "ent0", "ent1", "entMax", "log", "slowest", "late", "stuck", "restarts",
                  "deaths", "found");
    out << line;
}

void LongPlay::printRow(std::ostream& out, const LevelRow& row) {
    char line[200];
    // Lines past 199 characters are cut off by snprintf rather than overflow the buffer.
    std::snprintf(line, sizeof line, "%-28s %8.1f %8.1f %6d %6d %6d %9zu %8.2f %8.2f %6d %8d %7lld %5d\n",
                  row.level.c_str(), row.rssStartMb, row.rssEndMb, row.entitiesStart, row.entitiesEnd,
                  row.entitiesMost, row.logLines, row.slowestStepMs, row.slowestLateMs, row.stuck,
                  row.restarts, row.deaths, row.findings);
    out << line;
}

}  // namespace longplay
