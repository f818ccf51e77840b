// How the console writes what it is given: the items form, the joined form
// objects use while they play and a ready text all give the same lines, with
// numbers written exactly as toText writes them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/Object.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"

using tessel::TSL;
using tessel::Value;
using tessel::debug::Console;

namespace {

// Resetting TSL before and after each test means each one starts with no engine console, which the
// last test depends on.
struct ConsoleLog : ::testing::Test {
    void SetUp() override { TSL::resetAll(); }
    void TearDown() override { TSL::resetAll(); }
};

}  // namespace

// `numberText` writes into a buffer the caller owns and must agree with `toText` of the same
// Value. By these cases, 15-digit integers stay plain while 1e15 already takes an exponent, -0
// keeps its sign, and NaN and the infinities use word forms.
TEST(NumberText, MatchesTheValueText) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double d;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {-5, "-5"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345.0, "123456789012345"},
        {-999999999999999.0, "-999999999999999"},
        {1e15, "1e+15"},
        {1e21, "1e+21"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},
        {5e-324, "5e-324"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tessel::NumberText buf;
        EXPECT_EQ(tessel::numberText(c.d, buf), c.text);
        EXPECT_EQ(tessel::toText(Value(c.d)), c.text);
    }
    // The extreme ints, INT_MIN included, must match `std::to_string`.
    for (int i : {0, 7, -42, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        tessel::NumberText buf;
        EXPECT_EQ(tessel::numberText(i, buf), std::to_string(i));
        EXPECT_EQ(tessel::toText(Value(i)), std::to_string(i));
    }
}

TEST(AppendText, AppendsTheValueTextToWhatIsThere) {
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value(), "> null"},          {Value(true), "> true"},
        {Value(false), "> false"},    {Value(-3), "> -3"},
        {Value(0.25), "> 0.25"},      {Value(std::string("a\nb")), "> a\nb"},
        {Value(tessel::ObjectPtr()), "> null"},
    };
    // `appendText` keeps what is already in the string. A null Value and a null ObjectPtr both
    // read "null", and a line feed inside a string stays as it is here.
    for (const Case& c : cases) {
        std::string out = "> ";
        tessel::appendText(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

// Each case is logged twice, as a vector of Values through `log` and as loose arguments through
// `logItems`, and both must give the same lines.
TEST_F(ConsoleLog, EveryFormGivesTheSameLines) {
    struct Case {
        const char* what;
        std::vector<Value> items;
        std::function<void(Console&)> joined;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a flag", {Value(std::string("Player triggering pressure switch")), Value(true)},
         [](Console& c) { c.logItems("Player triggering pressure switch", true); },
         {"Player triggering pressure switch true"}},
        {"numbers of both kinds", {Value(std::string("Ignored Gate Collision!")), Value(1.5), Value(5)},
         [](Console& c) { c.logItems("Ignored Gate Collision!", 1.5, 5); },
         {"Ignored Gate Collision! 1.5 5"}},
        {"a whole float", {Value(-5.0)}, [](Console& c) { c.logItems(-5.0); }, {"-5"}},
        {"not a number", {Value(std::nan(""))}, [](Console& c) { c.logItems(std::nan("")); }, {"NaN"}},
        {"line feeds split across items", {Value(std::string("a\n")), Value(std::string("b\n"))},
         [](Console& c) { c.logItems(std::string("a\n"), std::string_view("b\n")); },
         {"a", " b", ""}},
        {"values among plain items", {Value(std::string("x")), Value(), Value(false)},
         [](Console& c) { c.logItems("x", Value(), Value(false)); },
         {"x null false"}},
        {"no items", {}, [](Console& c) { c.logItems(); }, {}},
    };
    // Items are joined by single spaces and then split at line feeds. For example, "a\n" and "b\n"
    // give "a", " b" and "": the joining space lands on the next line, and the trailing feed
    // leaves an empty last line. No items logs no line at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console listed;
        listed.log(c.items);
        EXPECT_EQ(listed.LOG, c.lines);
        Console joined;
        c.joined(joined);
        EXPECT_EQ(joined.LOG, c.lines);
    }
}

TEST_F(ConsoleLog, AReadyTextSplitsAtLineFeeds) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    // Unlike an empty item list, an empty text still logs one empty line; "a\n\nb\n" gives four
    // lines.
    const Case cases[] = {
        {"Projectile has reached destination", {"Projectile has reached destination"}},
        {"", {""}},
        {"x\ny", {"x", "y"}},
        {"\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b", ""}},
        // Only the view's own characters, not what follows it in memory.
        {std::string_view("keep|drop").substr(0, 4), {"keep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Console console;
        console.log(c.text);
        EXPECT_EQ(console.LOG, c.lines);
    }
}

TEST_F(ConsoleLog, KeepsLinesLongerThanTheStoreChunksAndJoinsAgainAfterThem) {
    Console console;
    // A line longer than one storage chunk must come back whole with " 1" appended, and the next
    // call must start a separate line.
    const std::string longText(tessel::debug::LogLines::kTextChunk + 10, 'x');
    console.logItems(longText, 1);
    console.log({Value(std::string("after")), Value(2)});
    EXPECT_EQ(console.LOG, (std::vector<std::string>{longText + " 1", "after 2"}));
}

TEST_F(ConsoleLog, ALongRunKeepsTheNewestLinesOnly) {
    // A plate logs a line every step it is stood on: hours of it.
    Console console;
    const size_t steps = 3 * tessel::debug::LogLines::kMaxLines;
    for (size_t i = 0; i < steps; ++i) console.logItems("Pressure plate", static_cast<double>(i));
    const auto& log = console.LOG;
    EXPECT_LE(log.size(), tessel::debug::LogLines::kMaxLines);
    EXPECT_GE(log.size(), 10000u);
    // The storage is bounded by 16 bytes per line plus the text cap, whatever the number of steps.
    EXPECT_LE(log.storageBytes(), tessel::debug::LogLines::kMaxLines * 16 +
                                      tessel::debug::LogLines::kMaxTextBytes);
    EXPECT_EQ(log.back(), "Pressure plate " + std::to_string(steps - 1));
    EXPECT_EQ(log.front(), "Pressure plate " + std::to_string(steps - log.size()));
}

// Before `getConsole` creates the console, both engine logging forms drop their input and
// `_console` stays null.
TEST_F(ConsoleLog, EngineFormsAreDroppedUntilTheConsoleExistsAndEmptyCallsLogNothing) {
    TSL::log(std::string_view("lost"));
    TSL::logItems("lost", true);
    ASSERT_EQ(TSL::_console, nullptr);
    auto console = TSL::getConsole();
    TSL::logItems();
    EXPECT_TRUE(console->LOG.empty());
    // Once the console exists, a text splits at its line feed and the items join, so three lines
    // result in order.
    TSL::log(std::string_view("one\ntwo"));
    TSL::logItems("three", 3.25, false);
    EXPECT_EQ(console->LOG, (std::vector<std::string>{"one", "two", "three 3.25 false"}));
}
