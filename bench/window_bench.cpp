// The game in its real window (run under X, e.g. `xvfb-run -a -s "-screen 0
// 1920x1080x24" build/bench/window_bench`): start to the first hub frame,
// resident memory, and the window output at 640 × 480 and 1920 × 1080 (time
// per shown frame with the whole window drawn and sent every frame, beside
// composing the whole window the general way; then Level1 played from its
// playthrough script, where only what changed is drawn and sent), with the
// game's CPU use.

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BenchUtil.h"
#include "game/Assets.h"
#include "game/Main.h"
#include "game/TheWorld.h"
#include "lvls/VDKLvlSelect.h"
#include "platform/Lib.h"
#include "platform/sdl/SdlBackend.h"
#include "tessel/TSL.h"
#include "tools/replay/ReplayDriver.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The real host, timing what it is asked to show, and handing out scripted
// key events by engine step (when a script is set).
class TimedHost : public platform::sdl::SdlBackend {
public:
    void present(const platform::BitmapData& frame) override {
        auto t = Clock::now();
        SdlBackend::present(frame);
        times.push_back(msSince(t));
        sentPart.push_back(1.0);
        ++shown;
    }
    bool presentPicture(const platform::BitmapData& picture, const platform::Matrix& placement,
                        uint32_t background, const platform::Rectangle* changed) override {
        const uint64_t a0 = alloccount::allocations;
        auto t = Clock::now();
        bool ok = SdlBackend::presentPicture(picture, placement, background, changed);
        times.push_back(msSince(t));
        showingAllocs += alloccount::allocations - a0;
        // The share of the picture drawn again (all of it when no part was given).
        sentPart.push_back(changed && !everyFrame
                               ? changed->width * changed->height / (double(picture.width()) * picture.height())
                               : 1.0);
        ++shown;
        return ok;
    }
    // Shows every frame whole, as if the window had lost its pixels each time.
    bool needsRepaint() const override { return everyFrame || SdlBackend::needsRepaint(); }
    bool pollEvent(platform::RawEvent& out) override {
        if (script && tessel::TSL::engine) {
            const long long step = tessel::TSL::engine->steps();
            while (!scripted.empty() && scripted.begin()->first <= step) {
                out = scripted.begin()->second;
                scripted.erase(scripted.begin());
                return true;
            }
        }
        return SdlBackend::pollEvent(out);
    }
    // Room for every frame of a run, so that the timing itself allocates
    // nothing while allocations are counted.
    TimedHost() {
        times.reserve(1 << 16);
        sentPart.reserve(1 << 16);
    }
    std::vector<double> times, sentPart;
    int shown = 0;
    uint64_t showingAllocs = 0;
    bool everyFrame = false;
    bool script = false;
    std::multimap<long long, platform::RawEvent> scripted;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double percentile99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / v.size();
}

void runFor(double ms) {
    auto t = Clock::now();
    while (msSince(t) < ms && !platform::Lib::closed()) {
        platform::Lib::poll();
        platform::Lib::waitForWork();
    }
}

void resizeTo(SDL_Window* window, int w, int h) {
    SDL_SetWindowSize(window, w, h);
    auto t = Clock::now();
    while ((platform::Lib::stage()->stageWidth != w || platform::Lib::stage()->stageHeight != h) &&
           msSince(t) < 2000) {
        platform::Lib::poll();
        platform::Lib::waitForWork();
    }
    runFor(300);
}

// The hub running for a while at the window's current size.
void measureAt(TimedHost& host, SDL_Window* window, int w, int h) {
    resizeTo(window, w, h);
    // The hub as it is (nothing moves, so nothing is shown), then with every
    // frame drawn and sent whole.
    const int idleBefore = host.shown;
    const double idleCpu0 = cpuSeconds();
    auto ti = Clock::now();
    runFor(2000);
    const double idleWall = msSince(ti) / 1000.0, idleCpu = cpuSeconds() - idleCpu0;
    const int idleShown = host.shown - idleBefore;
    host.everyFrame = true;
    host.times.clear();
    host.showingAllocs = 0;
    const int shownBefore = host.shown;
    const uint64_t allocs0 = alloccount::allocations;
    const double cpu0 = cpuSeconds();
    auto t0 = Clock::now();
    runFor(2000);
    const double wall = msSince(t0) / 1000.0, cpu = cpuSeconds() - cpu0;
    const uint64_t allocs = alloccount::allocations - allocs0;
    host.everyFrame = false;
    const int frames = std::max(1, host.shown - shownBefore);
    // The general way, in the same run: compose the whole window, then show it.
    auto frame = platform::BitmapData::create(platform::Lib::stage()->stageWidth,
                                              platform::Lib::stage()->stageHeight, false, 0);
    std::vector<double> composing;
    for (int i = 0; i < 60; ++i) {
        auto c = Clock::now();
        platform::Lib::stage()->compose(*frame);
        host.SdlBackend::present(*frame);
        composing.push_back(msSince(c));
    }
    frame.reset();
    std::printf("  %dx%d, every frame drawn and sent whole: %.3f ms per shown frame (p99 %.3f) = %.1f%% of a "
                "16.7 ms frame (goal <= 10%%); composing and showing the whole window instead: %.3f ms\n"
                "    %d shown in %.1f s, CPU %.0f%% of a core | idle hub: %d shown in %.1f s, CPU %.0f%% of a core | "
                "resident %.1f MB (goal <= 60)\n"
                "    heap allocations per shown frame: %.2f in showing it, %.2f in the steps, renders and events "
                "(goal 0)\n",
                platform::Lib::stage()->stageWidth, platform::Lib::stage()->stageHeight, median(host.times),
                percentile99(host.times), median(host.times) / (1000.0 / 60) * 100, median(composing),
                host.shown - shownBefore, wall, cpu / wall * 100, idleShown, idleWall, idleCpu / idleWall * 100,
                bench::residentKb() / 1024.0, double(host.showingAllocs) / frames, double(allocs - host.showingAllocs) / frames);
}

// Level1 played for `steps` steps from its playthrough script, at the
// window's current size: what a player's frames cost.
void play(TimedHost& host, long long steps) {
    std::ifstream in(std::string(QUORVAIN_SOURCE_DIR) + "/tests/data/playthrough/level1.txt");
    std::stringstream text;
    text << in.rdbuf();
    const auto script = replay::parseScript(text.str());
    long long levelAt = -1;
    int levelId = 0;
    for (const auto& c : script)
        if (c.verb == "click" && levelAt < 0) levelAt = c.step;  // the hub's button
        else if (c.verb == "level" && levelAt < 0) {
            levelAt = c.step;
            levelId = std::stoi(c.args[0]);
        }
    if (levelId == 0) levelId = 12;  // the button the script clicks: Level1
    tessel::TSL::setWorld(std::make_shared<TheWorld>(levelId));
    runFor(500);  // the load and the first frames
    tessel::Engine* engine = tessel::TSL::engine;
    const long long base = engine->steps() - std::max(levelAt, 0LL);
    host.scripted.clear();
    for (const auto& [step, c] : replay::schedule(script))
        for (const auto& e : replay::eventsOf(c))
            if (e.kind == platform::RawEvent::Kind::KeyDown || e.kind == platform::RawEvent::Kind::KeyUp)
                host.scripted.emplace(base + step, e);
    host.script = true;
    host.times.clear();
    host.sentPart.clear();
    host.showingAllocs = 0;
    const int shownBefore = host.shown;
    const double cpu0 = cpuSeconds();
    const long long until = engine->steps() + steps;
    auto t0 = Clock::now();
    while (engine->steps() < until && msSince(t0) < 60000 && !platform::Lib::closed()) {
        platform::Lib::poll();
        platform::Lib::waitForWork();
    }
    const double wall = msSince(t0) / 1000.0, cpu = cpuSeconds() - cpu0;
    host.script = false;
    const int frames = std::max(1, host.shown - shownBefore);
    std::printf("  %dx%d, Level1 played (%lld steps): %.3f ms per shown frame (p99 %.3f) = %.1f%% of a 16.7 ms "
                "frame (goal <= 10%%); %d shown in %.1f s, %.0f%% of the picture drawn again on average; CPU "
                "%.0f%% of a core; %.2f heap allocations per shown frame in showing it; resident %.1f MB\n",
                platform::Lib::stage()->stageWidth, platform::Lib::stage()->stageHeight, steps, median(host.times),
                percentile99(host.times), median(host.times) / (1000.0 / 60) * 100, host.shown - shownBefore, wall,
                mean(host.sentPart) * 100, cpu / wall * 100, double(host.showingAllocs) / frames,
                bench::residentKb() / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Run again from a fresh exec, so that loading the program and its
    // libraries counts too: the time it was started rides in the environment.
    const char* execAt = std::getenv("QUORVAIN_BENCH_EXEC_NS");
    if (!execAt && argc >= 1) {
        setenv("QUORVAIN_BENCH_EXEC_NS", std::to_string(monotonicNs()).c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("exec");  // then measure from here only
    }
    const int64_t mainNs = monotonicNs() - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               Clock::now() - kStart).count();
    const double execToMain = execAt ? (mainNs - std::atoll(execAt)) / 1e6 : 0;

    auto host = std::make_shared<TimedHost>();
    platform::Lib::setBackend(host);
    tessel::TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
    tessel::TSL::fontSource = [](const std::string& id) { return Assets::getFont(id); };
    std::shared_ptr<Main> game;
    if (!platform::Lib::open([&] { game = Main::main(); }, Main::kScreenWidth, Main::kScreenHeight, 60.0,
                             0xFFFFFF, platform::Lib::RESIZABLE | platform::Lib::HARDWARE,
                             Main::kProjectName)) {
        std::printf("no window (is there an X display?)\n");
        return 1;
    }
    const double opened = msSince(kStart);
    // Until a frame is shown with the hub current.
    while (msSince(kStart) < 5000) {
        const int before = host->shown;
        platform::Lib::poll();
        if (host->shown > before && std::dynamic_pointer_cast<lvls::VDKLvlSelect>(tessel::TSL::getWorld()))
            break;
        platform::Lib::waitForWork();
    }
    const double first = msSince(kStart);
    const double firstRss = bench::residentKb() / 1024.0;
    SDL_Window* window = host->window();
    if (!window) return 1;
    SDL_Surface* pixels = SDL_GetWindowSurface(window);
    double load[3] = {0, 0, 0};
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = load[1] = load[2] = 0;
        std::fclose(f);
    }
    std::printf("Window (SDL video driver \"%s\", the window's own pixels, %s; load average %.1f %.1f %.1f):\n",
                SDL_GetCurrentVideoDriver(), pixels ? SDL_GetPixelFormatName(pixels->format->format) : "?",
                load[0], load[1], load[2]);
    std::printf("  start to first hub frame: %.1f ms from main (goal <= 100); window open after %.1f ms; "
                "%.1f ms more from exec (loading the program and its libraries)\n",
                first, opened, execToMain);
    std::printf("  resident at the first frame: %.1f MB\n", firstRss);
    measureAt(*host, window, 640, 480);
    measureAt(*host, window, 1920, 1080);
    play(*host, 600);
    game.reset();
    platform::Lib::reset();
    return 0;
}
