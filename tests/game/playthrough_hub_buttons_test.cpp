// Each of the hub's eleven buttons, clicked on a fresh game with the game's
// own level files, starts the level its button names, and the level then
// runs: a file that is missing or broken would end the game with the
// "Error" box instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/LevelSelectButton.h"
#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "platform/Lib.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tools/replay/ReplayDriver.h"

namespace {

using tessel::TSL;

// The hub's buttons in the order of its table: the top row left to right,
// then the second row.
std::vector<std::shared_ptr<LevelSelectButton>> buttonsOf(tessel::World& hub) {
    std::vector<tessel::EntityPtr> all;
    hub.getAll(all);
    std::vector<std::shared_ptr<LevelSelectButton>> buttons;
    for (const auto& e : all)
        if (auto b = std::dynamic_pointer_cast<LevelSelectButton>(e)) buttons.push_back(b);
    std::sort(buttons.begin(), buttons.end(),
              [](const auto& a, const auto& b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    return buttons;
}

std::vector<platform::RawEvent> pointer(const char* verb, double x, double y) {
    replay::Command c;
    c.verb = verb;
    c.args = {std::to_string(x), std::to_string(y)};
    return replay::eventsOf(c);
}

class HubButton : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(HubButton, StartsItsLevelOnAFreshGame) {
    const size_t index = static_cast<size_t>(GetParam());
    replay::Driver game;
    game.step();
    auto hub = TSL::getWorld();
    ASSERT_EQ(hub->className(), "lvls.VDKLvlSelect");
    auto buttons = buttonsOf(*hub);
    ASSERT_EQ(buttons.size(), 11u);
    const auto& button = buttons[index];
    const int level = button->levelNo;

    // Press and release over the middle of the button: the window shows the
    // view at (nearly) one window pixel per game pixel.
    const double x = button->x + 32, y = button->y + 32;
    const size_t logBefore = TSL::getConsole()->LOG.size();
    EXPECT_NO_THROW(game.step(pointer("press", x, y)));
    EXPECT_NO_THROW(game.step(pointer("release", x, y))) << "level " << level;
    EXPECT_EQ(game.currentLevel(), level);
    auto world = TSL::getWorld();
    ASSERT_NE(std::dynamic_pointer_cast<TheWorld>(world), nullptr) << "still in the hub";

    // The level plays on, with its own player, and nothing went wrong.
    for (int i = 0; i < 30; ++i) EXPECT_NO_THROW(game.step());
    EXPECT_EQ(TSL::getWorld(), world);
    EXPECT_EQ(game.currentLevel(), level);
    ASSERT_TRUE(TheWorld::player);
    EXPECT_EQ(TheWorld::player->getWorld(), world.get());
    EXPECT_FALSE(platform::Lib::closed());
    const auto& log = TSL::getConsole()->LOG;
    for (size_t i = logBefore; i < log.size(); ++i) {
        for (const char* word : {"Error", "Exception", "Invalid"})
            EXPECT_EQ(log[i].find(word), std::string::npos) << "console: " << log[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Hub, HubButton, ::testing::Range(0, 11),
                         [](const auto& info) { return "Button" + std::to_string(info.param + 1); });
