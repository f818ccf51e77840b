// draftLevel4's fast shuttle returns to the right end of its plate. A player
// that dropped past that end, where random play once left it at (359, 387)
// with the returning block against it, must not stay there for good: it dies
// on the pit's spikes and respawns, whatever keys it holds.

#include <cmath>
#include <string>

#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 4;
constexpr double kPinnedX = 359, kPinnedY = 387;

}  // namespace

TEST(DraftLevel4Pit, APlayerDroppedBesideThePlateIsNotPinnedByTheReturningShuttle) {
    AssetsWithStandIns assets;
    // Every phase of the shuttle's run (two tiles out and back at 2 px a step).
    for (int phase = 0; phase < 60; phase += 4) {
        SCOPED_TRACE("shuttle phase " + std::to_string(phase));
        replay::Driver game;
        game.startLevel(kLevel);
        for (int i = 0; i < 3 + phase; ++i) game.step();
        ASSERT_EQ(game.currentLevel(), kLevel);
        ASSERT_TRUE(TheWorld::player);
        ThePlayer& p = *TheWorld::player;
        p.x = kPinnedX;
        p.y = kPinnedY;
        p.xSpeed = 0;
        p.ySpeed = 0;

        // Walking keys the way a stuck player tries them: left, right, jump.
        const char* keys[] = {"LEFT", "RIGHT", "SPACE"};
        bool left = false;
        for (int round = 0; round < 6 && !left; ++round) {
            const std::string key = keys[round % 3];
            game.step(replay::eventsOf({0, "down", {key}, 0}));
            for (int i = 0; i < 40 && !left; ++i) {
                game.step();
                left = std::fabs(p.x - kPinnedX) > 3 || std::fabs(p.y - kPinnedY) > 3;
            }
            game.step(replay::eventsOf({0, "up", {key}, 0}));
        }
        EXPECT_TRUE(left) << "still at (" << p.x << ", " << p.y << ")";
    }
}
