// The real game, headless, driven by the playthrough scripts: level loads
// (the first in this fresh process, then later ones), step + render time per
// level (median and 99th percentile), heap allocations per step + render,
// per render and per compose once a level runs, and resident memory.

#include <cxxabi.h>
#include <sys/resource.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchUtil.h"
#include "game/TheWorld.h"
#include "game/Warmup.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "tessel/Engine.h"
#include "tessel/TSL.h"
#include "tools/replay/ReplayDriver.h"

#ifndef QUORVAIN_SOURCE_DIR
#define QUORVAIN_SOURCE_DIR "."
#endif

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Where the steady steps allocate ("game_bench sites"): each allocation's
// call stack, counted in fixed tables (the recorder must not allocate).
namespace sites {
constexpr int depth = 14, slots = 4096;
struct Site {
    void* frames[depth];
    int n = 0;
    uint64_t count = 0;
};
Site table[slots];
bool on = false;
// This step's sites, counted only once the step turns out to be a level step.
int pending[1 << 16];
int pendingCount = 0;

void record() {
    void* frames[depth + 2];
    const int n = backtrace(frames, depth + 2);
    // Skip the recorder and the counting allocator themselves.
    const int skip = std::min(n, 2);
    uint64_t h = 1469598103934665603ull;
    for (int i = skip; i < n; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    for (int k = 0; k < slots; ++k) {
        Site& s = table[(h + k) % slots];
        if (s.n == 0) {
            s.n = n - skip;
            std::memcpy(s.frames, frames + skip, sizeof(void*) * s.n);
        } else if (s.n != n - skip || std::memcmp(s.frames, frames + skip, sizeof(void*) * s.n) != 0) {
            continue;
        }
        if (pendingCount < int(sizeof pending / sizeof pending[0])) pending[pendingCount++] = int((h + k) % slots);
        return;
    }
}

std::string nameOf(void* p) {
    Dl_info info{};
    if (!dladdr(p, &info) || !info.dli_sname) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%p", p);
        return buf;
    }
    int status = 0;
    char* d = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : info.dli_sname;
    std::free(d);
    if (name.size() > 110) name = name.substr(0, 110) + "...";
    // The offset in its file, for addr2line -i (inlined callers).
    char off[48];
    std::snprintf(off, sizeof off, " [+%#lx]", (unsigned long)((char*)p - (char*)info.dli_fbase - 1));
    name += off;
    return name;
}

void endStep(bool counted) {
    if (counted)
        for (int i = 0; i < pendingCount; ++i) ++table[pending[i]].count;
    pendingCount = 0;
}

void start() {
    for (auto& s : table) s = Site{};
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before anything is counted
    on = true;
}

void print(const char* level) {
    on = false;
    alloccount::onAllocation = nullptr;
    std::vector<const Site*> used;
    for (const auto& s : table)
        if (s.count) used.push_back(&s);
    std::sort(used.begin(), used.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    for (size_t i = 0; i < used.size() && i < 60; ++i) {
        std::printf("    %s: %llu allocations at\n", level, (unsigned long long)used[i]->count);
        for (int f = 0; f < used[i]->n && f < 9; ++f) std::printf("      %s\n", nameOf(used[i]->frames[f]).c_str());
    }
}
}  // namespace sites

// Loads of level `id` (each followed by the step that makes it current);
// `split` gets the constructor's part.
long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double timeLoad(replay::Driver& d, int id, double* split = nullptr) {
    auto t0 = Clock::now();
    d.startLevel(id);
    auto t1 = Clock::now();
    d.step();
    if (split) *split = ms(t0, t1);
    return ms(t0, Clock::now());
}

// A player's first click comes well after the hub shows; until then the hub
// does the work the first level would otherwise do (Warmup). `cold` opens the
// first level right after the hub's first frame instead.
constexpr int kHubSteps = 30;  // half a second

void loads(bool firstOnly, bool traceSites, bool cold, const std::string& firstName) {
    replay::Driver d;
    d.step();
    if (!cold) {
        int steps = 1;
        for (; steps < kHubSteps || (!Warmup::done() && steps < 600); ++steps) d.step();
        std::printf("Hub before the first click: %d steps; its warm-up took %d of them, %.1f ms in all (%s)\n",
                    steps, Warmup::slices(), Warmup::milliseconds(), Warmup::done() ? "done" : "not done");
    }
    // Every written level with an id (the first load is Level1's).
    const int ids[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const char* names[] = {"Level1",      "Level2",      "Level3",      "Level4",       "Level5",
                           "Level6",      "Level7",      "Level8",      "Level9",       "Level10",
                           "Level11",     "Level12",     "Level13",     "EndLevel",     "draftLevel1",
                           "draftLevel2", "draftLevel3", "draftLevel4", "draftLevel5",  "draftLevel6",
                           "draftLevel7", "draftLevel8", "draftLevel9", "draftLevel10", "draftLevel11"};
    constexpr int count = static_cast<int>(sizeof ids / sizeof ids[0]);
    int firstIndex = 0;
    for (int i = 0; i < count; ++i)
        if (firstName == names[i]) firstIndex = i;
    std::printf("Level loads (ms, incl. the step that makes the level current; goal <= 5):\n");
    double made = 0;
    const long faults = minorFaults();
    const uint64_t allocs = alloccount::allocations;
    if (traceSites) {
        sites::start();
        alloccount::onAllocation = sites::record;
    }
    const double first = timeLoad(d, ids[firstIndex], &made);
    if (traceSites) {
        sites::endStep(true);
        sites::print(names[firstIndex]);
        return;
    }
    std::printf("  first in this process%s: %s %.2f (world made %.2f, first step + render %.2f; %ld page "
                "faults, %llu allocations)\n",
                cold ? " (right after the hub's first frame)" : "", names[firstIndex], first, made, first - made,
                minorFaults() - faults,
                (unsigned long long)(alloccount::allocations - allocs));
    if (firstOnly) return;
    for (int i = 0; i < count; ++i) {
        std::vector<double> t;
        for (int k = 0; k < 15; ++k) t.push_back(timeLoad(d, ids[i]));
        std::printf("  later: %-12s median %.2f, max %.2f\n", names[i], percentile(t, 0.5),
                    percentile(t, 1.0));
    }
}

// The script's steps from its first level on; a script that goes on into a
// level with a script of its own (Level12's into Level13) stops there.
void play(const std::string& name, const char* script, int extraSteps, bool traceSites, int stopAtLevel, bool again) {
    replay::Driver d;
    // A player's first click comes after the hub's warm-up; the scripts click
    // at once, so the warm-up runs to its end first (once per process, as in
    // the game: what it decodes stays).
    while (Warmup::step()) {
    }
    if (traceSites) sites::start();
    auto commands = replay::parseScript(readFile(std::string(QUORVAIN_SOURCE_DIR) +
                                                 "/tests/data/playthrough/" + script));
    auto due = replay::schedule(commands);
    long long last = 0;
    for (const auto& c : commands) last = std::max(last, c.step);
    std::vector<double> times;
    std::vector<uint64_t> allocs;
    long long levelFrom = -1;  // first step run inside a level
    const long long start = d.steps();
    for (long long s = start; s <= last + extraSteps; ++s) {
        std::vector<platform::RawEvent> events;
        auto range = due.equal_range(s);
        bool stop = false;
        for (auto it = range.first; it != range.second; ++it) {
            const replay::Command& c = it->second;
            if (c.verb == "level") d.startLevel(std::stoi(c.args[0]));
            else if (c.verb == "end") stop = true;
            else
                for (const auto& e : replay::eventsOf(c)) events.push_back(e);
        }
        if (stop || (stopAtLevel > 0 && d.currentLevel() == stopAtLevel)) break;
        const int levelBefore = d.currentLevel();
        const tessel::World* worldBefore = tessel::TSL::_world.get();
        // Sites are counted from the level's second second on, as the figure.
        if (sites::on)
            alloccount::onAllocation = levelFrom >= 0 && s - levelFrom >= 60 && levelBefore > 0 ? sites::record : nullptr;
        const uint64_t a0 = alloccount::allocations;
        auto t0 = Clock::now();
        try {
            d.step(events);
        } catch (const std::exception&) {
            break;  // a portal into a level whose file is not written yet
        }
        auto t1 = Clock::now();
        const uint64_t a = alloccount::allocations - a0;
        alloccount::onAllocation = nullptr;
        // Only steps inside one level: a step that loads a level (a portal,
        // also one back into a level of the same id) is a load, counted apart.
        const bool levelStep =
            levelBefore > 0 && tessel::TSL::_world.get() == worldBefore && tessel::TSL::_goto == nullptr;
        if (sites::on) sites::endStep(levelStep);
        if (levelStep) {
            if (levelFrom < 0) levelFrom = s;
            times.push_back(ms(t0, t1));
            allocs.push_back(a);
        }
        if (platform::Lib::closed()) break;
    }
    alloccount::onAllocation = nullptr;
    // Skip the level's first 60 steps: first draws keep their layers then.
    std::vector<uint64_t> steady(allocs.size() > 60 ? allocs.begin() + 60 : allocs.end(), allocs.end());
    uint64_t steadyTotal = 0, stepsAllocating = 0;
    for (uint64_t a : steady) {
        steadyTotal += a;
        stepsAllocating += a > 0;
    }
    if (again) {
        std::printf("  %-14s played again: median %.3f ms, p99 %.3f ms | allocations after its first second: "
                    "%llu in %llu of %zu steps\n",
                    "", percentile(times, 0.5), percentile(times, 0.99), (unsigned long long)steadyTotal,
                    (unsigned long long)stepsAllocating, steady.size());
        if (sites::on) sites::print((name + " again").c_str());
        return;
    }
    std::printf("  %-14s %5zu steps: median %.3f ms, p99 %.3f ms | allocations after its first second: "
                "%llu in %llu of %zu steps\n",
                name.c_str(), times.size(), percentile(times, 0.5), percentile(times, 0.99),
                (unsigned long long)steadyTotal, (unsigned long long)stepsAllocating, steady.size());
    if (sites::on) sites::print(name.c_str());
    // One more render and compose, counted alone.
    if (tessel::TSL::engine) {
        tessel::TSL::engine->render();
        const uint64_t r = alloccount::during([] { tessel::TSL::engine->render(); });
        auto frame = platform::BitmapData::create(640, 480, false, 0);
        platform::Lib::stage()->compose(*frame);
        const uint64_t c = alloccount::during([&] { platform::Lib::stage()->compose(*frame); });
        std::printf("  %-14s allocations at its end: %llu per render, %llu per compose\n", "",
                    (unsigned long long)r, (unsigned long long)c);
    }
}

}  // namespace

// Level files whose guns once piled up what they send, one entity a shot,
// each run for 100,000 steps in a level made by a player: the count of what
// was sent out, the step time early and late, the allocations after the
// first second.
void piles() {
    struct Pile {
        const char* name;
        const char* entities;
        int floorRow;
    };
    static const Pile files[] = {
        {"shaft, no limit",
         R"(<movingMonsterGun x="120" y="30" spawnRate="1" spawnDir="1" monsterSpeed="1" strobe="0"
             platformStrobe="0" layer="5" gunEndX="0" gunEndY="0" gunSpeed="0" monsterLimit="0" initialTimer="0"
             switchID="-1"/>)",
         -1},
        {"shot, no speed",
         R"(<projectileGun x="60" y="60" spawnRate="0" endX="5" endY="0" strobe="0" platformStrobe="0" layer="5"
             initialTimer="0" switchID="-1"/>)",
         -1},
        {"wall, speed 0",
         R"(<wallGun x="60" y="60" spawnRate="1" spawnDir="2" rangeX="3" speedX="0" rangeY="0" speedY="0"
             strobe="0" platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>)",
         -1},
        {"monsters, no limit",
         R"(<movingMonsterGun x="120" y="120" spawnRate="1" spawnDir="1" monsterSpeed="2" strobe="0"
             platformStrobe="0" layer="5" gunEndX="0" gunEndY="0" gunSpeed="0" monsterLimit="0" initialTimer="0"
             switchID="-1"/>)",
         6},
    };
    constexpr int kSteps = 100000;
    std::printf("Guns that once piled up, %d steps each (sent out: count at steps 1,000 / 10,000 / 100,000; "
                "median step + render over steps 1,001-2,000 and the last 1,000):\n",
                kSteps);
    for (const Pile& pile : files) {
        replay::Driver d;
        while (Warmup::step()) {
        }
        d.startLevel(12);
        d.step();
        std::string solids;
        for (int r = 0; r < 8; ++r) {
            std::string row(10, r == pile.floorRow ? '1' : '0');
            if (r < pile.floorRow) row.front() = row.back() = '1';
            solids += row + "\n";
        }
        const std::string text = std::string(R"(<l width="300" height="240"><Entities>)") + pile.entities +
                                 "</Entities><Solids>" + solids + "</Solids></l>";
        auto world = std::dynamic_pointer_cast<TheWorld>(tessel::TSL::_world);
        if (!world) return;
        world->loadLevel(std::vector<uint8_t>(text.begin(), text.end()));
        auto sentOut = [&] {
            return world->classCount("Projectile") + world->classCount("OneShotWall") +
                   world->classCount("TheMonster");
        };
        std::vector<double> early, late;
        int counts[3] = {};
        uint64_t allocs = 0;
        for (int s = 1; s <= kSteps; ++s) {
            const uint64_t a0 = alloccount::allocations;
            auto t0 = Clock::now();
            d.step();
            auto t1 = Clock::now();
            if (s > 60) allocs += alloccount::allocations - a0;
            if (s > 1000 && s <= 2000) early.push_back(ms(t0, t1));
            if (s > kSteps - 1000) late.push_back(ms(t0, t1));
            if (s == 1000) counts[0] = sentOut();
            if (s == 10000) counts[1] = sentOut();
            if (s == kSteps) counts[2] = sentOut();
        }
        std::printf("  %-20s sent out %d / %d / %d | median %.3f ms, then %.3f ms | allocations after its first "
                    "second: %llu\n",
                    pile.name, counts[0], counts[1], counts[2], percentile(early, 0.5), percentile(late, 0.5),
                    (unsigned long long)allocs);
    }
}

// "game_bench piles": only the guns that once piled up (see piles).
// "game_bench loads": only the level loads (for profiling them); "first":
// only the start and the first load ("first Level9": of that level);
// "first [level] cold", "loads cold": the first load right after the hub's
// first frame.
// "game_bench sites [level]": where the steady steps of every level (or of
// the one named) allocate, as call stacks; "loadsites": where the first
// load allocates.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string only = argc > 2 ? argv[2] : "";
    if (mode == "piles") {
        piles();
        return 0;
    }
    const bool traceSites = mode == "sites";
    const bool cold = only == "cold" || (argc > 3 && std::string(argv[3]) == "cold");
    const std::string firstName = only == "cold" ? "" : only;
    if (!traceSites) loads(mode == "first", false, cold, firstName);
    if (mode == "loadsites") loads(true, true, cold, firstName);
    if (mode == "loads" || mode == "first" || mode == "loadsites") return 0;
    auto play = [&](const char* name, const char* script, int extraSteps, int stopAtLevel = 0) {
        if (!only.empty() && only != name) return;
        // Played twice: the first time a level's objects first fire, fade
        // or turn they may make what they keep for the rest of the process
        // (spare shots, pictures, layers); the second play shows what every
        // play costs.
        ::play(name, script, extraSteps, traceSites, stopAtLevel, false);
        ::play(name, script, extraSteps, traceSites, stopAtLevel, true);
    };
    std::printf("Step + render per level, playthrough scripts (goal: median <= 0.15 ms, p99 <= 0.3 ms; 0 allocations):\n");
    play("Level1", "level1.txt", 600);
    play("Level1 bonus", "level1_bonus.txt", 600);
    play("draftLevel1", "draftLevel1.txt", 600);
    play("EndLevel", "EndLevel.txt", 2000);
    static const char* const scripts[][2] = {
        {"Level2", "level2.txt"},           {"Level2 bonus", "level2_bonus.txt"},
        {"Level3", "level3.txt"},           {"Level3 bonus", "level3_bonus.txt"},
        {"Level4", "level4.txt"},           {"Level4 bonus", "level4_bonus.txt"},
        {"Level5", "level5.txt"},           {"Level5 bonus", "level5_bonus.txt"},
        {"Level6", "level6.txt"},           {"Level6 bonus", "level6_bonus.txt"},
        {"Level7", "level7.txt"},           {"Level7 bonus", "level7_bonus.txt"},
        {"Level8", "level8.txt"},           {"Level8 bonus", "level8_bonus.txt"},
        {"Level9", "level9.txt"},           {"Level9 bonus", "level9_bonus.txt"},
        {"Level10", "level10.txt"},         {"Level10 bonus", "level10_bonus.txt"},
        {"Level11", "level11.txt"},
        {"Level11 bonus", "level11_bonus.txt"},
        {"Level13", "level13.txt"},
        {"draftLevel2", "draftLevel2.txt"}, {"draftLevel3", "draftLevel3.txt"},
        {"draftLevel4", "draftLevel4.txt"}, {"draftLevel5", "draftLevel5.txt"},
        {"draftLevel6", "draftLevel6.txt"}, {"draftLevel7", "draftLevel7.txt"},
        {"draftLevel8", "draftLevel8.txt"}, {"draftLevel9", "draftLevel9.txt"},
        {"draftLevel10", "draftLevel10.txt"}, {"draftLevel11", "draftLevel11.txt"},
    };
    play("Level12", "level12.txt", 600, 24);
    for (const auto& entry : scripts) play(entry[0], entry[1], 600);
    std::printf("Resident memory, headless: %.1f MB\n", bench::residentKb() / 1024.0);
    return 0;
}
