// Long play over the small levels in which fast blocks push (a one-tile
// step, the floor, the ceiling, a floor's edge beside a pit, a diagonal
// run; every speed from 1 to 60 pixels a step): with random keys no player
// or monster is ever left inside a wall tile, and no player is stuck. The
// blocks do pin the player against the walls, so the levels play what they
// are for.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "tessel/TSL.h"
#include "support/GameLevel.h"
#include "tessel/World.h"
#include "tools/longplay/LongPlay.h"
#include "tools/longplay/PushSweep.h"

namespace {

using testsupport::insideAWallTile;

struct Played {
    int stuck = 0;
    int deaths = 0;
    std::string inside;  // the first body found inside a wall tile, and when
};

Played play(const longplay::SweepLevel& level, int steps) {
    Played out;
    longplay::LongPlay game(longplay::Options{});
    if (!game.startBytes(level.bytes)) {
        ADD_FAILURE() << level.name << ": does not load";
        return out;
    }
    longplay::KeyModel keys(static_cast<uint32_t>(std::hash<std::string>{}(level.name)));
    longplay::StuckCheck check;
    std::vector<platform::RawEvent> events;
    std::vector<tessel::EntityPtr> monsters;
    for (int s = 1; s <= steps; ++s) {
        events.clear();
        keys.next(false, events);
        game.step(events);
        const auto& p = TheWorld::player;
        if (!p) {
            ADD_FAILURE() << level.name << ": no player";
            return out;
        }
        if (check.observe(game.sample(keys.leftHeld(), keys.rightHeld(), keys.jumped()))) ++out.stuck;
        if (out.inside.empty() && insideAWallTile(*p))
            out.inside = "player at (" + std::to_string(p->x) + ", " + std::to_string(p->y) + ") step " +
                         std::to_string(s);
        monsters.clear();
        tessel::TSL::getWorld()->getType("monster", monsters);
        for (const auto& m : monsters)
            if (out.inside.empty() && insideAWallTile(*m))
                out.inside = "monster at (" + std::to_string(m->x) + ", " + std::to_string(m->y) + ") step " +
                             std::to_string(s);
    }
    out.deaths = TheWorld::player->deaths;
    return out;
}

class PushSweep : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(PushSweep, NoBodyIsLeftInsideAWallAndNoPlayerIsStuck) {
    const std::string scene = GetParam();
    int levels = 0, pinned = 0;
    for (const auto& level : longplay::pushSweepLevels()) {
        if (level.name.rfind(scene + "-", 0) != 0) continue;
        ++levels;
        const Played out = play(level, 3000);
        EXPECT_EQ(out.stuck, 0) << level.name;
        EXPECT_EQ(out.inside, "") << level.name;
        if (out.deaths > 0) ++pinned;
    }
    ASSERT_EQ(levels, 2 * static_cast<int>(std::size(longplay::kSweepSpeeds)));
    // The block does catch the player in this scene at some speeds.
    EXPECT_GT(pinned, 0) << scene;
}

INSTANTIATE_TEST_SUITE_P(Scenes, PushSweep,
                         ::testing::Values("step-right", "step-left", "down-onto-floor", "up-into-ceiling",
                                           "ledge-right", "ledge-left", "diagonal"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });
