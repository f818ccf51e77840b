// libFuzzer target: the input is read as a level file, the way the game reads
// one, and the level is then played for a few hundred steps with keys held
// and tapped and a render now and then. A crash, a sanitizer report, a leak
// or a step that takes seconds (a timeout) is a finding; a file the loader
// rejects with the game's own error is not.
//
// So is unbounded growth, which a short run shows only as a steep start: a
// load, step or render that works far longer than any level needs, entities
// piling up past what the level's guns can keep out and a margin, log lines
// past what any level makes, or resident memory climbing by hundreds of MB.
// Each aborts with a message saying which bound it passed, so libFuzzer
// keeps the input as a crash-* file.
//
// And so is, after any step, what the play oracles (tools/oracles) reject:
// a view that is not finite, a player or monster inside something solid to
// it for more than a few steps, a player stuck for good though it walks
// both ways and jumps. Their message names the step, the body and where.
//
// Built with -DQUORVAIN_FUZZ=ON under clang; see docs/ARCHITECTURE.md.

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "game/TheWorld.h"
#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"
#include "tessel/Engine.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/Tweener.h"
#include "tessel/World.h"
#include "tessel/utils/Input.h"
#include "tools/oracles/EntityGain.h"
#include "tools/oracles/PlayOracles.h"
#include "tools/replay/ReplayDriver.h"

namespace {

constexpr int kSteps = oracles::kPlaySteps;
constexpr int kRenderEvery = 25;

// The bounds. Under the sanitizers the shipped and test levels load in at
// most 60 ms of CPU time and step (with a render) in at most 20 ms; they
// gain at most 10 entities in a run, log at most 60 lines and grow by at
// most 10 MB. CPU time of the game's thread, not wall time, so that a busy
// machine does not count; and far above those figures, since the
// sanitizers' own housekeeping (a quarantine drained, pages faulted in on a
// loaded machine) now and then lands in one step.
constexpr double kLoadCpuMs = 2000;
constexpr double kStepCpuMs = 500;
// Entities gained in play over those the level started with are bounded by
// oracles::EntityGain: a margin, and what each of its guns keeps out at once.
constexpr size_t kLogLines = 100000;
// Resident memory gained from the input's start; read every few steps.
constexpr long kRssGainMb = 512;
constexpr int kRssEvery = 25;


const std::multimap<long long, replay::Command>& keySchedule() {
    static const auto due = replay::schedule(replay::parseScript(oracles::kPlayKeys));
    return due;
}

[[noreturn]] void finding(const char* kind, const char* what) {
    std::fprintf(stderr, "==level_fuzz: %s: %s\n", kind, what);
    std::fflush(stderr);
    std::abort();
}
[[noreturn]] void finding(const char* what) { finding("unbounded growth", what); }

long residentMb() {
    // Pages: total size, then resident.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Watches the game's thread from a thread of its own, so that a load, step
// or render that never ends is caught as soon as it has run too long: the
// game's thread only counts its phases in an atomic, no system call. The
// watch samples the game's thread's CPU clock; the time a phase has run is
// measured from the first sample that found it, a little less than its
// whole time.
class Watchdog {
public:
    enum Phase : int { Idle, Load, Step };

    Watchdog() {
        if (pthread_getcpuclockid(pthread_self(), &clock_) != 0) return;
        std::thread([this] { watch(); }).detach();
    }

    // `step` is the step of the input, for the message.
    void begin(Phase phase, int step) {
        step_.store(step, std::memory_order_relaxed);
        phase_.store(phase, std::memory_order_relaxed);
        seq_.fetch_add(1, std::memory_order_release);
    }
    void end() { begin(Idle, 0); }

private:
    double cpuMs() const {
        timespec t{};
        clock_gettime(clock_, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }

    [[noreturn]] void watch() {
        uint64_t seen = ~uint64_t{0};
        double since = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const uint64_t seq = seq_.load(std::memory_order_acquire);
            const int phase = phase_.load(std::memory_order_relaxed);
            const double now = cpuMs();
            if (seq != seen || phase == Idle) {
                seen = seq;
                since = now;
                continue;
            }
            const double bound = phase == Load ? kLoadCpuMs : kStepCpuMs;
            if (now - since > bound) {
                char what[160];
                if (phase == Load)
                    std::snprintf(what, sizeof what, "the load took more than %.0f ms of CPU time", bound);
                else
                    std::snprintf(what, sizeof what, "step %d took more than %.0f ms of CPU time",
                                  step_.load(std::memory_order_relaxed), bound);
                finding(what);
            }
        }
    }

    clockid_t clock_{};
    std::atomic<uint64_t> seq_{0};
    std::atomic<int> phase_{Idle};
    std::atomic<int> step_{0};
};

// Counts against the bounds what the level has made since it loaded.
class Growth {
public:
    void start() {
        rssStart_ = residentMb();
        entities_.reset();
        rssGain_ = 0;
    }

    void check(int step) {
        // A portal starts another level: its own count is the base.
        if (const char* seen = entities_.afterStep(step)) finding(seen);
        char what[160];
        const size_t lines = tessel::TSL::getConsole()->LOG.size();
        if (lines > kLogLines) {
            std::snprintf(what, sizeof what, "%zu log lines at step %d", lines, step);
            finding(what);
        }
        if (step % kRssEvery == 0) {
            const long gain = residentMb() - rssStart_;
            rssGain_ = std::max(rssGain_, gain);
            if (gain > kRssGainMb) {
                std::snprintf(what, sizeof what, "resident memory up %ld MB at step %d", gain, step);
                finding(what);
            }
        }
    }

    // What the input came to, for choosing the bounds.
    void print(double loadMs, double slowestStepMs) const {
        std::fprintf(stderr,
                     "level_fuzz figures: load %.1f ms, slowest step %.1f ms, entities %d gained %d (bound %d), "
                     "log %zu lines, resident +%ld MB\n",
                     loadMs, slowestStepMs, entities_.start(), entities_.mostGained(), entities_.bound(),
                     tessel::TSL::getConsole()->LOG.size(), rssGain_);
    }

private:
    long rssStart_ = 0;
    oracles::EntityGain entities_;
    long rssGain_ = 0;
};

// With QUORVAIN_FUZZ_FIGURES set, each input that loads prints its load
// time, slowest step and growth (run over the seeds with -runs=0).
bool printFigures() {
    static const bool on = std::getenv("QUORVAIN_FUZZ_FIGURES") != nullptr;
    return on;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One step as the engine's clock runs it, without the clock.
void step(tessel::Engine& engine) {
    engine.update();
    tessel::TSL::getConsole()->update();
    tessel::utils::Input::update();
}

// The game, started once: making it costs far more than a level's run.
// Between inputs it rests in an empty world with every key up, so each input
// starts from the same state.
class Game {
public:
    Game() : driver_(std::make_unique<replay::Driver>()) {
        engine_ = tessel::TSL::engine;
        step(*engine_);  // the hub becomes current
        rest();
    }

    bool usable() const { return engine_ && !platform::Lib::closed(); }

    // False when the loader rejects the file; the game is then untouched.
    bool load(const std::vector<uint8_t>& bytes) {
        tessel::TSL::randomSeed = tessel::TSL::_seed = 12345;
        tessel::TSL::getConsole()->LOG.clear();
        growth_.start();
        oracles_.reset();
        TheWorld::resetStatics();
        std::shared_ptr<TheWorld> level = std::make_shared<TheWorld>(0);
        watchdog().begin(Watchdog::Load, 0);
        const double loadStart = printFigures() ? threadCpuMs() : 0;
        try {
            level->loadLevel(bytes);
        } catch (const tessel::Error&) {
            watchdog().end();
            return false;  // the game reports a broken level file
        }
        watchdog().end();
        if (printFigures()) loadMs_ = threadCpuMs() - loadStart;
        tessel::TSL::setWorld(level);
        return true;
    }

    void play() {
        const auto& due = keySchedule();
        double slowest = 0;
        for (int s = 1; s <= kSteps && !platform::Lib::closed(); ++s) {
            auto range = due.equal_range(s);
            for (auto it = range.first; it != range.second; ++it)
                for (const auto& e : replay::eventsOf(it->second)) driver_->backend().pushEvent(e);
            watchdog().begin(Watchdog::Step, s);
            const double stepStart = printFigures() ? threadCpuMs() : 0;
            platform::Lib::poll();  // the events only: the virtual clock stands still
            const auto keys = oracles::PlayOracles::keysNow();
            step(*engine_);
            if (s % kRenderEvery == 0) engine_->render();
            if (printFigures()) slowest = std::max(slowest, threadCpuMs() - stepStart);
            watchdog().end();
            growth_.check(s);
            if (const char* seen = oracles_.afterStep(s, keys)) finding("play oracle", seen);
        }
        if (printFigures()) growth_.print(loadMs_, slowest);
        rest();
    }

    // A thread that waits on a clock, made once for the process.
    static Watchdog& watchdog() {
        static Watchdog dog;
        return dog;
    }

private:
    void rest() {
        for (const auto& [s, c] : keySchedule()) {
            replay::Command up = c;
            up.verb = "up";
            for (const auto& e : replay::eventsOf(up)) driver_->backend().pushEvent(e);
        }
        watchdog().begin(Watchdog::Step, kSteps + 1);
        platform::Lib::poll();
        tessel::TSL::tweener->clearTweens();
        tessel::TSL::setWorld(std::make_shared<tessel::World>());
        step(*engine_);
        step(*engine_);
        watchdog().end();
    }

    std::unique_ptr<replay::Driver> driver_;
    tessel::Engine* engine_ = nullptr;
    Growth growth_;
    oracles::PlayOracles oracles_;
    double loadMs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Game> game;
    if (!game || !game->usable()) {
        game.reset();
        game = std::make_unique<Game>();
    }
    if (!game->load(std::vector<uint8_t>(data, data + size))) return 0;
    try {
        game->play();
    } catch (const tessel::Error&) {
        // One of the game's own errors during play: the game shows its
        // "Error" box and stops. The next input starts a new game.
        Game::watchdog().end();
        game.reset();
    }
    return 0;
}
