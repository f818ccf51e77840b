// The game in its real window (run under X, e.g. `xvfb-run -s "-screen 0
// 1920x1080x24" build/bench/window_bench`): start to the first hub frame,
// resident memory, and the window output at 640 × 480 and 1920 × 1080 (time
// per shown frame, and the old way of composing the whole window beside it),
// with the game's CPU use while the hub runs.

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "game/Assets.h"
#include "game/Main.h"
#include "lvls/VDKLvlSelect.h"
#include "platform/Lib.h"
#include "platform/sdl/SdlBackend.h"
#include "tessel/TSL.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The real host, timing what it is asked to show.
class TimedHost : public platform::sdl::SdlBackend {
public:
    void present(const platform::BitmapData& frame) override {
        auto t = Clock::now();
        SdlBackend::present(frame);
        times.push_back(msSince(t));
        ++shown;
    }
    bool presentPicture(const platform::BitmapData& picture, const platform::Matrix& placement,
                        uint32_t background, const platform::Rectangle* changed) override {
        auto t = Clock::now();
        bool ok = SdlBackend::presentPicture(picture, placement, background, changed);
        times.push_back(msSince(t));
        ++shown;
        return ok;
    }
    // Shows every frame, as if every render changed the picture.
    bool needsRepaint() const override { return everyFrame || SdlBackend::needsRepaint(); }
    std::vector<double> times;
    int shown = 0;
    bool everyFrame = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void runFor(double ms) {
    auto t = Clock::now();
    while (msSince(t) < ms && !platform::Lib::closed()) {
        platform::Lib::poll();
        platform::Lib::waitForWork();
    }
}

// The hub running for a while at the window's current size.
void measureAt(TimedHost& host, SDL_Window* window, int w, int h) {
    SDL_SetWindowSize(window, w, h);
    auto t = Clock::now();
    while ((platform::Lib::stage()->stageWidth != w || platform::Lib::stage()->stageHeight != h) &&
           msSince(t) < 2000) {
        platform::Lib::poll();
        platform::Lib::waitForWork();
    }
    runFor(300);
    // The hub as it is (nothing moves, so little is shown), then with every
    // frame shown as if the picture changed each time.
    const int idleBefore = host.shown;
    const double idleCpu0 = cpuSeconds();
    auto ti = Clock::now();
    runFor(2000);
    const double idleWall = msSince(ti) / 1000.0, idleCpu = cpuSeconds() - idleCpu0;
    const int idleShown = host.shown - idleBefore;
    host.everyFrame = true;
    host.times.clear();
    const int shownBefore = host.shown;
    const uint64_t allocs0 = alloccount::allocations;
    const double cpu0 = cpuSeconds();
    auto t0 = Clock::now();
    runFor(2000);
    const double wall = msSince(t0) / 1000.0, cpu = cpuSeconds() - cpu0;
    const uint64_t allocs = alloccount::allocations - allocs0;
    host.everyFrame = false;
    const double perFrame = median(host.times);
    // The old way, in the same run: compose the whole window, then upload it.
    auto frame = platform::BitmapData::create(platform::Lib::stage()->stageWidth,
                                              platform::Lib::stage()->stageHeight, false, 0);
    std::vector<double> old;
    for (int i = 0; i < 60; ++i) {
        auto c = Clock::now();
        platform::Lib::stage()->compose(*frame);
        host.SdlBackend::present(*frame);
        old.push_back(msSince(c));
    }
    std::printf("  %dx%d: %.3f ms per shown frame = %.1f%% of a 16.7 ms frame (goal <= 10%%); "
                "composing and showing the whole window instead: %.3f ms\n"
                "    every frame shown: %d in %.1f s, CPU %.0f%% of a core | idle hub: %d shown in %.1f s, "
                "CPU %.0f%% of a core | resident %.1f MB (goal <= 60)\n"
                "    heap allocations with every frame shown: %.1f per shown frame (steps, renders and showing)\n",
                platform::Lib::stage()->stageWidth, platform::Lib::stage()->stageHeight, perFrame,
                perFrame / (1000.0 / 60) * 100, median(old), host.shown - shownBefore, wall,
                cpu / wall * 100, idleShown, idleWall, idleCpu / idleWall * 100, residentKb() / 1024.0,
                double(allocs) / std::max(1, host.shown - shownBefore));
}

}  // namespace

int main() {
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
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_RendererInfo info{};
    if (SDL_Renderer* r = window ? SDL_GetRenderer(window) : nullptr) SDL_GetRendererInfo(r, &info);
    std::printf("Window (renderer \"%s\"):\n", info.name ? info.name : "?");
    std::printf("  start to first hub frame: %.1f ms (window and renderer open after %.1f ms; goal <= 100)\n",
                first, opened);
    std::printf("  resident at the first frame: %.1f MB\n", residentKb() / 1024.0);
    if (!window) return 1;
    measureAt(*host, window, 640, 480);
    measureAt(*host, window, 1920, 1080);
    game.reset();
    platform::Lib::reset();
    return 0;
}
