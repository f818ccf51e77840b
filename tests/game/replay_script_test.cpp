/*
 * Tests for the replay tooling: parseScript turns script text into commands that each carry a
 * step, a verb, arguments and the text line they came from, and rejects bad lines with a message
 * naming that line; keyCodeOf turns key names or numbers into codes; Driver runs a parsed script
 * against the game from the hub, one step at a time. The Driver tests check the step count, the
 * current and pending level ids, the printed state lines, and that a level started from inside
 * another level ends up with the same switch targets as one loaded fresh. Commands at step 0 run
 * before the first step, and a started level stays pending until the next step runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/LaserGate.h"
#include "tessel/Entity.h"
#include "tessel/Object.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tools/replay/ReplayDriver.h"

TEST(ReplayScript, ParsesCommandsSkippingCommentsAndBlankLines) {
    auto script = replay::parseScript(
        "# walk right\n"
        "\n"
        "3 down RIGHT   # hold it\n"
        "10 up 39\n"
        "12 click 32 160\n"
        "20 print\n");
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[0].step, 3);
    EXPECT_EQ(script[0].verb, "down");
    EXPECT_EQ(script[0].args, std::vector<std::string>{"RIGHT"});
    EXPECT_EQ(script[0].line, 3);
    EXPECT_EQ(script[2].args, (std::vector<std::string>{"32", "160"}));
    EXPECT_EQ(script[3].verb, "print");
}

TEST(ReplayScript, BadLinesNameTheirLine) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"x down A\n", "line 1: bad step \"x\""},
        {"1 down A\n2 jump\n", "line 2: unknown command \"jump\""},
        {"1 click 3\n", "line 1: \"click\" takes 2 argument(s)"},
        {"1 down NOPE\n", "line 1: unknown key \"NOPE\""},
        {"-4 print\n", "line 1: bad step \"-4\""},
    };
    for (const Case& c : cases) {
        try {
            replay::parseScript(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ReplayScript, KeyNamesAndCodes) {
    struct Case { const char* name; int code; };
    // For these cases letter names ignore case ("right" and "LEFT" both work), a single letter
    // gives its lowercase code ("E" gives 101), a digit string of more than one character passes
    // through as the code ("115" gives 115, the same as "F4"), and an unknown name gives -1.
    const Case cases[] = {{"LEFT", 37}, {"right", 39}, {"SPACE", 32}, {"a", 97}, {"E", 101},
                          {"1", 49}, {"ESC", 27}, {"115", 115}, {"F4", 115}, {"?", -1}};
    for (const Case& c : cases) EXPECT_EQ(replay::keyCodeOf(c.name), c.code) << c.name;
}

TEST(ReplayDriver, RunsTheGameFromTheHubOneStepAtATime) {
    replay::Driver driver;
    EXPECT_EQ(driver.steps(), 0);
    std::ostringstream out;
    // After "5 end" the driver has taken exactly 5 steps. The print at step 3 shows the hub (level
    // 0), nothing pending, no player and the camera at 0, 0.
    auto script = replay::parseScript("3 print\n5 end\n");
    driver.run(script, out);
    EXPECT_EQ(driver.steps(), 5);
    EXPECT_EQ(driver.currentLevel(), 0);
    EXPECT_EQ(out.str(), "step 3 level 0 pending -1 player none camera 0.00 0.00\n");
}

TEST(ReplayDriver, AClickAwayFromTheButtonsStartsNothing) {
    replay::Driver driver;
    std::ostringstream out;
    // A click at 300, 300 leaves both the current and the pending level as they were.
    driver.run(replay::parseScript("2 click 300 300\n4 end\n"), out);
    EXPECT_EQ(driver.currentLevel(), 0);
    EXPECT_EQ(driver.pendingLevel(), -1);
}

TEST(ReplayDriver, CommandsAtStepZeroSetUpBeforeTheFirstStep) {
    replay::Driver driver;
    std::ostringstream out;
    // "level 30" at step 0 only queues the level. The step-0 print therefore shows level 0 with 30
    // pending, and 30 is current only after step 1 has run. substr(0, 26) compares just the
    // leading fields of that first line.
    driver.run(replay::parseScript("0 level 30\n0 print\n1 print\n2 end\n"), out);
    EXPECT_EQ(driver.currentLevel(), 30);
    // Printing at step 0 shows the state before any step: the level is pending.
    EXPECT_EQ(out.str().substr(0, 26), "step 0 level 0 pending 30 ");
}

TEST(ReplayDriver, AFileCommandStartsALevelNoIdReaches) {
    replay::Driver driver;
    std::ostringstream out;
    // "file" starts a room from a path. currentLevel stays 0 because the room has no id, and the
    // step-2 print already shows a player at x 60.00. Only the prefix is compared.
    driver.run(replay::parseScript("0 file levels/cameraTest.oel\n2 print\n3 end\n"), out);
    // The room is current and has its player, but no level id.
    EXPECT_EQ(driver.currentLevel(), 0);
    EXPECT_EQ(out.str().substr(0, 40), "step 2 level 0 pending -1 player 60.00 2");
    // Only the files of the asset list load.
    replay::Driver again;
    try {
        again.run(replay::parseScript("# a room\n0 file levels/nowhere.oel\n1 end\n"), out);
        ADD_FAILURE() << "an unlisted file started";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "line 2: no level file \"levels/nowhere.oel\"");
    }
}

namespace {

// Every registered switch target of the current level with its on/off state
// ("-" for a target without one), in id order.
std::vector<std::string> switchTargets() {
    std::vector<std::string> out;
    // Every id from 0 to INT_MAX is visited, and the output follows id order. Positions are cut to
    // ints, and a null objState prints as "-".
    TheWorld::switchArray.forEachIn(0, INT_MAX, [&out](tessel::Entity& e) {
        const tessel::Value state = e.getMember("objState");
        out.push_back(e.className() + " " + std::to_string(static_cast<int>(e.x)) + "," +
                      std::to_string(static_cast<int>(e.y)) + " " +
                      (tessel::isNull(state) ? "-" : tessel::toText(state)));
    });
    return out;
}

}  // namespace

TEST(ReplayDriver, ALevelStartedFromAnotherLevelStartsAsAFreshLoadDoes) {
    const int level4 = 15, level5 = 16;
    std::vector<std::string> fresh;
    {
        replay::Driver driver;
        driver.step();
        driver.startLevel(level5);
        driver.step();
        ASSERT_EQ(driver.currentLevel(), level5);
        fresh = switchTargets();
    }
    ASSERT_FALSE(fresh.empty());

    // Level4's plate over ids 1 and 2 writes its default (off) in every step
    // that nothing stands on it; Level5's laser under id 1 starts on.
    replay::Driver driver;
    driver.step();
    driver.startLevel(level4);
    for (int i = 0; i < 5; ++i) driver.step();
    ASSERT_EQ(driver.currentLevel(), level4);
    const std::shared_ptr<tessel::World> left = tessel::TSL::getWorld();
    // startLevel only queues the new level: until the next step Level4 stays current and Level5 is
    // pending.
    driver.startLevel(level5);
    EXPECT_EQ(driver.currentLevel(), level4);
    EXPECT_EQ(driver.pendingLevel(), level5);
    driver.step();
    ASSERT_EQ(driver.currentLevel(), level5);
    // Slot 1 must hold a LaserGate that is on, even though Level4's plate wrote "off" to id 1 in
    // each of the five steps before.
    auto laser = std::dynamic_pointer_cast<LaserGate>(TheWorld::switchArray.get(1));
    ASSERT_TRUE(laser);
    EXPECT_TRUE(laser->objState);
    EXPECT_EQ(switchTargets(), fresh);
    // The world left behind is handed back as it was, should anything show it again.
    EXPECT_TRUE(left->active);
}
