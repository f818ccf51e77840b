// Level files with absurd monster speeds: the running game reads them as any
// level and keeps stepping, each monster walking at most the step bound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/StepBound.h"
#include "game/TheWorld.h"
#include "game/objects/TheMonster.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tools/replay/ReplayDriver.h"

namespace {

using tessel::TSL;

// The level's text with a grid of open cells as wide as the root says, so
// that the monster stays inside the level's area for the whole run.
std::vector<uint8_t> bytesOf(std::string text) {
    text.insert(text.rfind("</l>"), "<Solids>" + std::string(2000, '0') + "</Solids>");
    return {text.begin(), text.end()};
}

TEST(LevelSpeedBound, AbsurdMonsterSpeedsRunAtTheBound) {
    constexpr int kBound = stepbound::kMaxPixelsPerStep;
    struct Case {
        const char* level;
        int perStep;  // pixels per step along x
    };
    const Case cases[] = {
        {R"(<l width="60000" height="30"><Entities><theMonster x="30000" defSpeed="1e9"/></Entities></l>)", -kBound},
        {R"(<l width="60000" height="30"><Entities><theMonster x="30000" defSpeed="1e9" initDir="1"/></Entities></l>)", kBound},
        {R"(<l width="60000" height="30"><Entities><theMonster x="30000" defSpeed="-1e9"/></Entities></l>)", kBound},
        {R"(<l width="60000" height="30"><Entities><theMonster x="30000" defSpeed="1e308" initDir="1"/></Entities></l>)", kBound},
        // Beyond a double's range: infinity.
        {R"(<l width="60000" height="30"><Entities><theMonster x="30000" defSpeed="1e99999"/></Entities></l>)", -kBound},
        // Not a number: it stands.
        {R"(<l width="60000" height="30"><Entities><theMonster x="30000" defSpeed="inf" initDir="1"/></Entities></l>)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        replay::Driver game;
        auto level = std::make_shared<TheWorld>(0);
        level->loadLevel(bytesOf(c.level));
        TSL::setWorld(level);
        game.step();  // the switch into the level
        ASSERT_EQ(TSL::getWorld(), level);

        std::vector<tessel::EntityPtr> monsters;
        level->getType("monster", monsters);
        ASSERT_EQ(monsters.size(), 1u);
        const tessel::Entity& m = *monsters[0];
        const double x0 = m.x;
        constexpr int kSteps = 20;
        for (int i = 0; i < kSteps; ++i) game.step();
        EXPECT_EQ(m.x, x0 + static_cast<double>(c.perStep) * kSteps);
    }
}

}  // namespace
