// longplay: random keys on every shipped level (or the ones named), for a
// long time; prints a row per level and where a player was stuck.
//   longplay [--seed N] [--steps N] [--render-every N] [--shots DIR] [--oracles] [levels/X.oel ...]
//   longplay [--seed N] [--steps N] [--render-every N] [--shots DIR] [--oracles] --push-sweep
// The second plays the small levels of PushSweep.h, in which fast blocks
// push, instead of level files. With --oracles the level fuzzer's play
// oracles judge every step, and what they find is printed and fails the run.
// See docs/ARCHITECTURE.md for the columns.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/longplay/LongPlay.h"
#include "tools/longplay/PushSweep.h"

namespace {

int usage() {
    std::cerr << "usage: longplay [--seed N] [--steps N] [--render-every N] [--shots DIR] [--oracles] "
                 "[levels/X.oel ...]\n"
                 "       longplay [--seed N] [--steps N] [--render-every N] [--shots DIR] [--oracles] --push-sweep\n";
    return 2;
}

bool number(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    longplay::Options options;
    std::vector<std::string> levels;
    bool sweep = false;
    for (int i = 1; i < argc; ++i) {
        long long n = 0;
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seed") == 0 && hasValue && number(argv[i + 1], n)) {
            options.seed = static_cast<uint32_t>(n);
            ++i;
        } else if (std::strcmp(argv[i], "--steps") == 0 && hasValue && number(argv[i + 1], n)) {
            options.steps = n;
            ++i;
        } else if (std::strcmp(argv[i], "--render-every") == 0 && hasValue && number(argv[i + 1], n)) {
            options.renderEvery = static_cast<int>(n);
            ++i;
        } else if (std::strcmp(argv[i], "--shots") == 0 && hasValue) {
            options.shotsDir = argv[++i];
        } else if (std::strcmp(argv[i], "--oracles") == 0) {
            options.oracles = true;
        } else if (std::strcmp(argv[i], "--push-sweep") == 0) {
            sweep = true;
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            levels.emplace_back(argv[i]);
        }
    }

    try {
        if (sweep && !levels.empty()) return usage();
        longplay::LongPlay game(options);
        if (levels.empty() && !sweep) levels = longplay::shippedLevels();
        std::cout << "seed " << options.seed << ", " << options.steps << " steps a level\n";
        longplay::LongPlay::printHeader(std::cout);
        std::vector<longplay::Stuck> stuck;
        bool missing = false;
        for (const std::string& level : levels) {
            const longplay::LevelRow row = game.play(level, stuck);
            missing = missing || !row.played;
            longplay::LongPlay::printRow(std::cout, row);
            std::cout.flush();
        }
        if (sweep) {
            for (const longplay::SweepLevel& level : longplay::pushSweepLevels()) {
                longplay::LongPlay::printRow(std::cout, game.playBytes(level.name, level.bytes, stuck));
                std::cout.flush();
            }
        }
        for (const longplay::Stuck& s : stuck)
            std::cout << "stuck: " << s.level << " step " << s.step << " player " << s.x << " " << s.y << "\n";
        for (const longplay::Finding& f : game.findings())
            std::cout << "found: " << f.level << " step " << f.step << ": " << f.what << "\n";
        return missing || !game.findings().empty() ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "longplay: " << e.what() << "\n";
        return 1;
    }
}
