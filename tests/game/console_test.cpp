// The console's log and watch list, its start state and its font, and the
// engine's log forwarding before and after the console exists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Assets.h"
#include "platform/Font.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

using tessel::TSL;
using tessel::Value;
using tessel::debug::Console;

namespace {

// Resets TSL's shared state on both sides of each test, so a console made through TSL::getConsole
// or a swapped font source cannot carry into the next test; the dropped-log test relies on
// _console being null on entry.
struct ConsoleTest : ::testing::Test {
    void SetUp() override { TSL::resetAll(); }
    void TearDown() override { TSL::resetAll(); }
};

}  // namespace

TEST_F(ConsoleTest, LogJoinsWithBlanksAndSplitsAtLineFeeds) {
    // Each case joins its items with single blanks and then splits at every line feed, keeping
    // empty pieces: "a\n" and "b" join to "a\n b", giving "a" and " b", so the blank lands at the
    // start of the second line.
    struct Case {
        const char* what;
        std::vector<Value> items;
        std::vector<std::string> lines;
    };
    // No items yields no line at all, not one empty line, while "\n\n" yields three empty lines.
    const Case cases[] = {
        {"three values", {Value(std::string("a")), Value(1), Value(true)}, {"a 1 true"}},
        {"one text, two lines", {Value(std::string("x\ny"))}, {"x", "y"}},
        {"trailing line feed", {Value(std::string("x\n"))}, {"x", ""}},
        {"empty pieces kept", {Value(std::string("\n\n"))}, {"", "", ""}},
        {"line feed across items", {Value(std::string("a\n")), Value(std::string("b"))}, {"a", " b"}},
        {"floats in shortest form", {Value(-5.0), Value(0.5)}, {"-5 0.5"}},
        {"no items", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh console for each case, so LOG holds only that case's lines.
        Console console;
        console.log(c.items);
        EXPECT_EQ(console.LOG, c.lines);
    }
}

// All 100 entries stay in LOG in arrival order, although the disabled-console test pins _logLines
// at 33.
TEST_F(ConsoleTest, LogKeepsEveryLineInOrder) {
    Console console;
    for (int i = 0; i < 100; ++i) console.log({Value(i)});
    ASSERT_EQ(console.LOG.size(), 100u);
    EXPECT_EQ(console.LOG.front(), "0");
    EXPECT_EQ(console.LOG.back(), "99");
}

// Starts as "y", "x"; each item is pushed onto the front in turn, so watching "a" then "x" puts
// "x" first, and a repeated "x" is kept rather than merged.
TEST_F(ConsoleTest, WatchPushesOntoTheFront) {
    Console console;
    EXPECT_EQ(console.WATCH_LIST, (std::deque<std::string>{"y", "x"}));
    console.watch({Value(std::string("width"))});
    EXPECT_EQ(console.WATCH_LIST, (std::deque<std::string>{"width", "y", "x"}));
    console.watch({Value(std::string("a")), Value(std::string("x"))});
    EXPECT_EQ(console.WATCH_LIST, (std::deque<std::string>{"x", "a", "width", "y", "x"}));
}

// While disabled, setDebug and setPaused return false and change nothing, and update leaves debug
// off and LOG empty; the default toggleKey and _logLines values are pinned here.
TEST_F(ConsoleTest, DisabledConsoleKeepsItsModes) {
    Console console;
    EXPECT_FALSE(console.enabled());
    EXPECT_FALSE(console.getDebug());
    EXPECT_FALSE(console.setDebug(true));
    EXPECT_FALSE(console.getDebug());
    EXPECT_FALSE(console.setPaused(true));
    EXPECT_FALSE(console.getPaused());
    console.update();
    EXPECT_FALSE(console.getDebug());
    EXPECT_TRUE(console.LOG.empty());
    EXPECT_EQ(console.toggleKey, 192);
    EXPECT_EQ(console._logLines, 33);
}

TEST_F(ConsoleTest, ConstructorNamesTheArrowKeys) {
    // Erased first so the count check proves the constructor adds the entry rather than finding
    // one from an earlier test.
    tessel::utils::Input::_control.erase("_ARROWS");
    Console console;
    ASSERT_EQ(tessel::utils::Input::_control.count("_ARROWS"), 1u);
    EXPECT_EQ(tessel::utils::Input::_control["_ARROWS"], (std::vector<int>{39, 37, 40, 38}));
}

TEST_F(ConsoleTest, FontComesFromTheInstalledSourceOrFallsBack) {
    // fontSource is shared state, so it is saved here and restored at the end.
    auto saved = TSL::fontSource;

    TSL::fontSource = nullptr;
    {
        Console console;
        EXPECT_EQ(console._font, nullptr);
        EXPECT_EQ(console._format.font, TSL::defaultFont);
        EXPECT_EQ(console._format.size, 8.0);
        EXPECT_EQ(console._format.color, 0xFFFFFFu);
    }

    // Static so the lambda, which captures nothing, can still record each requested id.
    static std::vector<std::string> asked;
    asked.clear();
    TSL::fontSource = [](const std::string& id) {
        asked.push_back(id);
        return Assets::getFont(id);
    };
    {
        Console console;
        // The constructor asks the source for exactly one font, by this id.
        EXPECT_EQ(asked, (std::vector<std::string>{"font/04B_03__.ttf"}));
        ASSERT_NE(console._font, nullptr);
        EXPECT_FALSE(console._font->fontName().empty());
        EXPECT_EQ(console._format.font, console._font->fontName());
    }

    // A source that has no font to give leaves the default name.
    TSL::fontSource = [](const std::string&) { return platform::FontPtr(); };
    {
        // An empty font pointer from the source falls back to the default font name, as a null
        // source does.
        Console console;
        EXPECT_EQ(console._format.font, TSL::defaultFont);
    }
    TSL::fontSource = saved;
}

// Items logged before getConsole first builds the console are discarded; later calls return the
// same console, and -5.0 prints as "-5".
TEST_F(ConsoleTest, EngineLogIsDroppedUntilTheConsoleExists) {
    ASSERT_EQ(TSL::_console, nullptr);
    TSL::logItems("lost", 1);
    auto console = TSL::getConsole();
    EXPECT_TRUE(console->LOG.empty());
    EXPECT_EQ(TSL::getConsole(), console);  // made once
    TSL::logItems("kept", 2, -5.0);
    EXPECT_EQ(console->LOG, (std::vector<std::string>{"kept 2 -5"}));
}

// Unlike log, traceLog keeps the value whole across line feeds, formats it as source(line): value
// with a missing line number shown as "null", and prints the same line to stdout.
TEST_F(ConsoleTest, TraceLogKeepsTheLineWholeAndEchoesIt) {
    struct Case {
        const char* what;
        Value value;
        Value lineNumber;
        std::string line;
    };
    const Case cases[] = {
        {"text", Value(std::string("hello")), Value(42), "Engine(42): hello"},
        {"line feed not split", Value(std::string("a\nb")), Value(7), "Engine(7): a\nb"},
        {"no line number", Value(1.5), Value(), "Engine(null): 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console console;
        // Capture starts just before the call, so only traceLog's output is compared.
        testing::internal::CaptureStdout();
        console.traceLog(c.value, "Engine", c.lineNumber);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line + "\n");
        EXPECT_EQ(console.LOG, (std::vector<std::string>{c.line}));
    }
}

// Visibility starts true and is stored even while disabled; setVisible returns the value just set
// and adds nothing to LOG.
TEST_F(ConsoleTest, VisibilityIsStoredWhileDisabled) {
    Console console;
    EXPECT_TRUE(console.getVisible());
    EXPECT_FALSE(console.setVisible(false));
    EXPECT_FALSE(console.getVisible());
    EXPECT_TRUE(console.setVisible(true));
    EXPECT_TRUE(console.LOG.empty());
}
