// Random play of every shipped level under the level fuzzer's play oracles
// finds nothing: the game's own levels are what it is known to do well, so
// any finding there is a false one or a fault of the game. The long-play
// tool runs the same for longer (`longplay --oracles`).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/longplay/LongPlay.h"

namespace {

TEST(LongPlayOracles, RandomPlayOfEveryShippedLevelFindsNothing) {
    longplay::Options options;
    options.seed = 1;
    options.steps = 3000;
    options.renderEvery = 0;
    options.oracles = true;
    longplay::LongPlay game(options);
    const std::vector<std::string> levels = longplay::shippedLevels();
    ASSERT_GT(levels.size(), 30u);
    std::vector<longplay::Stuck> stuck;
    long long deaths = 0;
    for (const std::string& level : levels) {
        const longplay::LevelRow row = game.play(level, stuck);
        EXPECT_TRUE(row.played) << level;
        EXPECT_EQ(row.findings, 0) << level;
        deaths += row.deaths;
    }
    for (const longplay::Finding& f : game.findings()) ADD_FAILURE() << f.level << " step " << f.step << ": " << f.what;
    // The play is not idle: the random keys get the player killed now and then.
    EXPECT_GT(deaths, 0);
}

}  // namespace
