// The developer console: typing and editing the line, parsing commands and
// their numbers, and what each command does, with and without a player.

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/objects/Checkpoint.h"
#include "game/objects/monster_fixture.h"
#include "tessel/utils/Key.h"

using namespace monstertest;
using tessel::utils::Key;

namespace {

struct Console : Level {
    std::shared_ptr<DevConsole> console;

    Console() {
        console = std::make_shared<DevConsole>();
        world->add(console);
        settle();
    }

    // Down and up again before the next step: the key types when it goes up.
    void press(int code) {
        keyDown(code);
        keyUp(code);
        step();
    }
    // Letters, digits and spaces, one key per step.
    void type(const std::string& text) {
        for (char c : text) press(static_cast<unsigned char>(c));
    }
    // Opens the console, types the line and runs it.
    void run(const std::string& line) {
        press(Key::PAGE_DOWN);
        type(line);
        press(Key::ENTER);
    }
    // The same for lines with characters that no key types ("-").
    void runSet(const std::string& line) {
        press(Key::PAGE_DOWN);
        DevConsole::inputText = line;
        press(Key::ENTER);
    }

    static std::string_view lastLog() { return logLines().back(); }
};

TEST_F(Console, PageDownOpensAndClosesWithAnEmptyLine) {
    press(Key::PAGE_DOWN);
    EXPECT_TRUE(DevConsole::consoleOn);
    ASSERT_GE(logLines().size(), 2u);
    EXPECT_EQ(logLines()[logLines().size() - 2], "");
    EXPECT_EQ(lastLog(), "|");
    type("ab");
    EXPECT_EQ(DevConsole::inputText, "ab");

    press(Key::PAGE_DOWN);
    EXPECT_FALSE(DevConsole::consoleOn);
    EXPECT_EQ(DevConsole::inputText, "");
    EXPECT_EQ(DevConsole::cursorPos, 0);
    EXPECT_EQ(lastLog(), "");

    // Closed, it neither types nor logs.
    const size_t lines = logLines().size();
    type("cd");
    EXPECT_EQ(DevConsole::inputText, "");
    EXPECT_EQ(logLines().size(), lines);
}

TEST_F(Console, EnterRunsTheCommandBeforeTheFirstSpace) {
    struct Case {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"help ", "Help text is WIP."},
        {"help 3", "Help text is WIP."},
        {"help", "Unrecognized Command!"},  // a command needs its space
        {" help ", "Unrecognized Command!"},  // the leading space is skipped: the command is " help"
        {"helpx ", "Unrecognized Command!"},
        {"", "Unrecognized Command!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.line + "'");
        run(c.line);
        // The line is not echoed again in the step that runs it.
        EXPECT_EQ(lastLog(), c.logged);
        EXPECT_FALSE(DevConsole::consoleOn);
        EXPECT_EQ(DevConsole::inputText, "");
        EXPECT_EQ(DevConsole::cursorPos, 0);
        EXPECT_EQ(DevConsole::commandlength, 0);
    }
}

TEST_F(Console, CommandsAreCaseSensitive) {
    DevConsole::inputText = "HELP ";
    console->callMember("parseInput");
    EXPECT_EQ(lastLog(), "Unrecognized Command!");
}

TEST_F(Console, CursorKeysBackspaceAndDeleteEditTheLine) {
    press(Key::PAGE_DOWN);
    type("abc");
    press(Key::LEFT);
    press(Key::LEFT);
    type("x");
    EXPECT_EQ(DevConsole::inputText, "axbc");
    EXPECT_EQ(DevConsole::cursorPos, 2);
    EXPECT_EQ(DevConsole::drawString, "ax|bc");
    EXPECT_EQ(lastLog(), "ax|bc");

    press(Key::BACKSPACE);
    EXPECT_EQ(lastLog(), "a|bc");
    press(Key::DELETE);
    EXPECT_EQ(lastLog(), "a|c");
    for (int i = 0; i < 3; ++i) press(Key::RIGHT);  // stops at the end
    EXPECT_EQ(lastLog(), "ac|");
    press(Key::DELETE);  // nothing after the cursor
    EXPECT_EQ(lastLog(), "ac|");
    for (int i = 0; i < 3; ++i) press(Key::LEFT);  // stops at the start
    EXPECT_EQ(lastLog(), "|ac");
    press(Key::BACKSPACE);  // nothing before the cursor
    EXPECT_EQ(lastLog(), "|ac");
    EXPECT_EQ(DevConsole::cursorPos, 0);
}

TEST_F(Console, OtherKeysTypeTheirNameButMoveTheCursorOnePlace) {
    press(Key::PAGE_DOWN);
    press(Key::SHIFT);
    EXPECT_EQ(DevConsole::inputText, "SHIFT");
    EXPECT_EQ(DevConsole::cursorPos, 1);
    type("x");
    EXPECT_EQ(DevConsole::inputText, "SxHIFT");
}

TEST_F(Console, OnlyTheReleaseOfTheLastPressedKeyTypes) {
    press(Key::PAGE_DOWN);
    keyDown(Key::A);
    step();
    keyDown(Key::B);
    step();
    keyUp(Key::A);
    step();
    keyUp(Key::B);
    step();
    EXPECT_EQ(DevConsole::inputText, "b");
}

TEST_F(Console, ANewConsoleResetsTheSharedState) {
    DevConsole::consoleOn = true;
    DevConsole::inputText = "abc";
    DevConsole::cursorPos = 2;
    DevConsole::commandlength = 1;
    DevConsole::drawString = "ab|c";
    DevConsole another;
    EXPECT_FALSE(DevConsole::consoleOn);
    EXPECT_EQ(DevConsole::inputText, "");
    EXPECT_EQ(DevConsole::cursorPos, 0);
    EXPECT_EQ(DevConsole::commandlength, 0);
    EXPECT_EQ(DevConsole::drawString, "|");
}

TEST(DevConsoleNumbers, ArgumentsReadAsIntegers) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"13", 13},
        {"-4", -4},
        {"+7", 7},
        {"12abc", 12},
        {"0x1A", 26},
        {"0X1a", 26},
        {"0xFFFFFFFF", -1},
        {"0x", 0},    // the prefix alone is hexadecimal without digits
        {"0xg", 0},
        {"0X 7", 0},
        {"x", std::nullopt},
        {"", std::nullopt},
        {" 5", std::nullopt},
        {"-", std::nullopt},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DevConsole::parseInt(text), expected) << text;
}

// ---- loadlevel --------------------------------------------------------------------

TEST_F(Console, LoadLevelSwitchesToTheLevelOfTheNumber) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // Ids without a level file make an empty level that says so.
    const Case cases[] = {
        {"loadlevel 25", "Invalid levelID!(25)"},
        {"loadlevel x", "Invalid levelID!(0)"},
        {"loadlevel 0x1a", "Invalid levelID!(26)"},
        {"loadlevel -3", "Invalid levelID!(-3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TSL::_goto.reset();
        runSet(c.line);
        EXPECT_NE(std::dynamic_pointer_cast<TheWorld>(TSL::_goto), nullptr);
        ASSERT_GE(logLines().size(), 2u);
        EXPECT_EQ(logLines()[logLines().size() - 2], c.logged);
        EXPECT_EQ(lastLog(), "");
        EXPECT_FALSE(DevConsole::consoleOn);
    }
}

TEST_F(Console, LoadLevelTypedWithDigitKeys) {
    run("loadlevel 27");
    EXPECT_NE(std::dynamic_pointer_cast<TheWorld>(TSL::_goto), nullptr);
    EXPECT_EQ(countLog("Invalid levelID!(27)"), 1u);
}

// ---- playerstrobemode --------------------------------------------------------------

TEST_F(Console, PlayerStrobeModeSetsTheModeAndItsSprite) {
    struct Case {
        const char* arg;
        int startMode;
        int mode;
        const char* sprite;  // null: the sprite is kept
        bool invalid;
    };
    const Case cases[] = {
        {"1", 0, 1, "gfx/player_1.png", false},
        {"2", 0, 2, "gfx/player_2.png", false},
        {"x", 2, 0, "gfx/player.png", false},  // no number: 0
        {"-1", 0, -1, nullptr, false},          // passes the test, keeps the sprite
        {"3", 0, 0, nullptr, true},
        {"5", 1, 1, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        auto p = addIdlePlayer(4, 2, c.startMode);
        settle();
        auto before = p->img;
        runSet(std::string("playerstrobemode ") + c.arg);
        EXPECT_EQ(p->strobeMode, c.mode);
        EXPECT_EQ(p->strobeModeStore, c.startMode);  // the next death restores it
        if (c.sprite) {
            ASSERT_NE(p->img, before);
            EXPECT_EQ(p->img->getSource(), TSL::getBitmap(c.sprite));
        } else {
            EXPECT_EQ(p->img, before);
        }
        EXPECT_EQ(p->getGraphic(), p->img);
        EXPECT_EQ(countLog("Invalid strobe mode value!"), c.invalid ? 1u : 0u);
        EXPECT_FALSE(DevConsole::consoleOn);
        world->remove(p);
        settle();
        TSL::getConsole()->LOG.clear();
    }
}

// ---- playermoveto ------------------------------------------------------------------

struct ConsoleWithCheckpoints : Console {
    std::shared_ptr<ThePlayer> player;

    ConsoleWithCheckpoints() {
        // Spawn points 2, 3 and 4: the registry's length is 5.
        for (int n = 2; n <= 4; ++n) {
            auto c = std::make_shared<Checkpoint>(2 * n, 1, n, 0);
            TheWorld::checkpointArray.set(n, c);
            world->add(c);
        }
        player = addIdlePlayer(1, 3);
        settle();
    }
};

TEST_F(ConsoleWithCheckpoints, PlayerMoveToRespawnsAtThatCheckpoint) {
    struct Case {
        const char* arg;
        double x, y;
        int checkpoint;
        const char* logged;
    };
    const Case cases[] = {
        {"3", 180, 30, 3, nullptr},
        {"4", 240, 30, 4, nullptr},
        {"1", 30, 90, 1, "Player Death Error! No starting checkpoint!"},
        {"x", 30, 90, 0, "Player Death Error! No starting checkpoint!"},
        {"5", 0, 0, 7, "Invalid checkpoint value!"},  // beyond the registry: left where it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        player->x = 0;
        player->y = 0;
        player->currentCheckpoint = 7;
        TSL::getConsole()->LOG.clear();
        run(std::string("playermoveto ") + c.arg);
        EXPECT_EQ(player->x, c.x);
        EXPECT_EQ(player->y, c.y);
        EXPECT_EQ(player->currentCheckpoint, c.checkpoint);
        if (c.logged) EXPECT_EQ(countLog(c.logged), 1u);
        else EXPECT_EQ(countLog("Player Death Error! No starting checkpoint!"), 0u);
    }
}

TEST_F(Console, PlayerMoveToWithABareHexPrefixChecksZeroAgainstTheRegistry) {
    // No spawn checkpoints: the registry's length is 0, so checkpoint 0 is
    // out of range, while a line without a number respawns the player.
    auto p = addIdlePlayer(1, 3);
    settle();
    struct Case {
        const char* arg;
        bool invalid;
    };
    const Case cases[] = {{"0x", true}, {"0xz", true}, {"x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        p->x = 7;
        p->currentCheckpoint = 4;
        TSL::getConsole()->LOG.clear();
        run(std::string("playermoveto ") + c.arg);
        EXPECT_EQ(countLog("Invalid checkpoint value!"), c.invalid ? 1u : 0u);
        EXPECT_EQ(p->currentCheckpoint, c.invalid ? 4 : 0);
        EXPECT_EQ(p->x, c.invalid ? 7 : 30);
        EXPECT_FALSE(DevConsole::consoleOn);
    }
}

// ---- without a player ------------------------------------------------------------------

TEST_F(ConsoleWithCheckpoints, PlayerCommandsDoNothingWithoutTheLevelsPlayer) {
    // A level without a player node leaves the static empty...
    auto leftover = player;
    TheWorld::player.reset();
    ASSERT_NO_THROW(run("playerstrobemode 1"));
    ASSERT_NO_THROW(run("playermoveto 3"));
    ASSERT_NO_THROW(console->callMember("changePlayerStrobe"));
    ASSERT_NO_THROW(console->callMember("movePlayer"));
    EXPECT_FALSE(DevConsole::consoleOn);

    // ...or naming an earlier level's player, which is not in this world.
    world->remove(leftover);
    settle();
    auto earlier = std::make_shared<tessel::World>();
    earlier->add(leftover);
    earlier->updateLists();
    TheWorld::player = leftover;
    leftover->x = 5;
    leftover->y = 6;
    auto sprite = leftover->img;
    run("playerstrobemode 2");
    run("playermoveto 3");
    EXPECT_EQ(leftover->strobeMode, 0);
    EXPECT_EQ(leftover->img, sprite);
    EXPECT_EQ(leftover->x, 5);
    EXPECT_EQ(leftover->y, 6);
    EXPECT_EQ(leftover->currentCheckpoint, 1);
    EXPECT_EQ(countLog("Player Death Error! No starting checkpoint!"), 0u);
}

// ---- with a live player ------------------------------------------------------------------

TEST_F(Console, CursorKeysDoNotWalkThePlayerWhileOpen) {
    floorAt(120);
    auto p = std::make_shared<ThePlayer>(3, 3, 0, 10);
    world->add(p);
    TheWorld::player = p;
    settle();
    step();  // the player's first step ignores walking

    press(Key::PAGE_DOWN);
    type("ab");
    keyDown(Key::LEFT);
    step(10);
    keyUp(Key::LEFT);
    step();
    EXPECT_EQ(p->x, 90);
    EXPECT_EQ(DevConsole::cursorPos, 1);

    press(Key::PAGE_DOWN);
    keyDown(Key::LEFT);
    step(10);
    keyUp(Key::LEFT);
    step();
    EXPECT_LT(p->x, 90);  // closed, the same key walks
    EXPECT_EQ(DevConsole::cursorPos, 0);
}

}  // namespace
