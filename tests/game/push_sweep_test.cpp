// Long play over the small levels in which fast blocks push (a one-tile
// step, the floor, the ceiling, a floor's edge beside a pit, a diagonal
// run, a check gate, a wall gun, a spike across the spawn point, a block
// far too fast; every speed from 1 to 60 pixels a step, and far beyond):
// with random keys no player or monster is ever inside anything that stands
// still and is solid to it, none stays inside a moving one for long, and no
// player is stuck. The blocks do pin the player, so the levels play what
// they are for.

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

struct Played {
    int stuck = 0;
    int deaths = 0;
    std::string inside;  // the first body found inside a wall tile, and when
};

// A body may overlap a block for a while by the blocks' own rules: one
// pushes a falling body out sideways only once it stops falling, and a spike
// running sideways passes through a monster (at 1 px a step, 58 steps from
// edge to edge). Never for long, and never a solid that stands still. A
// player that dies starts afresh: one dying over and over on a spawn point a
// spike crosses is not held there.
constexpr int kMostStepsInsideABlock = 120;

// What a body is inside, if anything, and for how many steps in a row.
struct Inside {
    int steps = 0;
    int deaths = 0;
    std::string check(tessel::Entity& body, const char* what, int step, int deathsNow = 0) {
        tessel::Entity* in = testsupport::insideSomethingSolid(body);
        const bool mover = in && in->getType() == "MovingWall";
        steps = mover && deathsNow == deaths ? steps + 1 : 0;
        deaths = deathsNow;
        if (!in || (mover && steps <= kMostStepsInsideABlock)) return "";
        return std::string(what) + " inside a " + in->className() + (mover ? " for long" : "") + " at (" +
               std::to_string(body.x) + ", " + std::to_string(body.y) + ") step " + std::to_string(step);
    }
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
    Inside player;
    std::map<tessel::Entity*, Inside> monster;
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
        if (std::string found = player.check(*p, "player", s, p->deaths); out.inside.empty()) out.inside = found;
        monsters.clear();
        tessel::TSL::getWorld()->getType("monster", monsters);
        for (const auto& m : monsters)
            if (std::string found = monster[m.get()].check(*m, "monster", s); out.inside.empty())
                out.inside = found;
    }
    out.deaths = TheWorld::player->deaths;
    return out;
}

class PushSweep : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(PushSweep, NoBodyIsLeftInsideAnythingSolidAndNoPlayerIsStuck) {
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
    const bool fast = scene == "fast";
    ASSERT_EQ(levels, 2 * static_cast<int>(fast ? std::size(longplay::kFastSpeeds)
                                                : std::size(longplay::kSweepSpeeds)));
    // The block (or spike) does catch the player in this scene at some
    // speeds; the fastest block only ever carries it.
    if (!fast) {
        EXPECT_GT(pinned, 0) << scene;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PushSweep,
                         ::testing::ValuesIn(longplay::pushSweepScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });
