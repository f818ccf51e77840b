#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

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
    const Case cases[] = {{"LEFT", 37}, {"right", 39}, {"SPACE", 32}, {"a", 97}, {"E", 101},
                          {"1", 49}, {"ESC", 27}, {"115", 115}, {"F4", 115}, {"?", -1}};
    for (const Case& c : cases) EXPECT_EQ(replay::keyCodeOf(c.name), c.code) << c.name;
}

TEST(ReplayDriver, RunsTheGameFromTheHubOneStepAtATime) {
    replay::Driver driver;
    EXPECT_EQ(driver.steps(), 0);
    std::ostringstream out;
    auto script = replay::parseScript("3 print\n5 end\n");
    driver.run(script, out);
    EXPECT_EQ(driver.steps(), 5);
    EXPECT_EQ(driver.currentLevel(), 0);
    EXPECT_EQ(out.str(), "step 3 level 0 pending -1 player none camera 0.00 0.00\n");
}

TEST(ReplayDriver, AClickAwayFromTheButtonsStartsNothing) {
    replay::Driver driver;
    std::ostringstream out;
    driver.run(replay::parseScript("2 click 300 300\n4 end\n"), out);
    EXPECT_EQ(driver.currentLevel(), 0);
    EXPECT_EQ(driver.pendingLevel(), -1);
}

TEST(ReplayDriver, CommandsAtStepZeroSetUpBeforeTheFirstStep) {
    replay::Driver driver;
    std::ostringstream out;
    driver.run(replay::parseScript("0 level 30\n0 print\n1 print\n2 end\n"), out);
    EXPECT_EQ(driver.currentLevel(), 30);
    // Printing at step 0 shows the state before any step: the level is pending.
    EXPECT_EQ(out.str().substr(0, 26), "step 0 level 0 pending 30 ");
}

TEST(ReplayDriver, AFileCommandStartsALevelNoIdReaches) {
    replay::Driver driver;
    std::ostringstream out;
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
