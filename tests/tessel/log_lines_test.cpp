// The console's line store: lines read back exactly across chunk boundaries,
// views that survive later appends, clearing and reuse, and comparison with
// a list of texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/debug/LogLines.h"

using tessel::debug::LogLines;

namespace {

// A line that tells its index and has a length that varies from line to line.
std::string lineFor(size_t i) {
    return std::to_string(i) + ":" + std::string(i % 97, static_cast<char>('a' + i % 26));
}

}  // namespace

TEST(LogLines, StartsEmpty) {
    LogLines lines;
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines.size(), 0u);
    EXPECT_EQ(lines.begin(), lines.end());
    EXPECT_EQ(lines, std::vector<std::string>{});
}

TEST(LogLines, KeepsEmptyAndOrdinaryLinesInOrder) {
    LogLines lines;
    lines.push_back("first");
    lines.push_back("");
    lines.push_back(std::string("third"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "first");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines.back(), "third");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(std::vector<std::string>({"first", "", "third"}), lines);
}

TEST(LogLines, ManyLinesCrossRecordAndTextChunks) {
    // More records than one record chunk holds and more text than one text
    // chunk holds, so both kinds of boundary are crossed.
    const size_t count = LogLines::kRecordChunk + 1000;
    LogLines lines;
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string line = lineFor(i);
        bytes += line.size();
        lines.push_back(line);
    }
    ASSERT_GT(bytes, 2 * LogLines::kTextChunk);
    ASSERT_EQ(lines.size(), count);
    size_t i = 0;
    for (std::string_view line : lines) {
        if (line != lineFor(i)) {
            ADD_FAILURE() << "line " << i << " reads \"" << line << "\"";
            break;
        }
        ++i;
    }
    EXPECT_EQ(i, count);
    EXPECT_EQ(lines[LogLines::kRecordChunk - 1], lineFor(LogLines::kRecordChunk - 1));
    EXPECT_EQ(lines[LogLines::kRecordChunk], lineFor(LogLines::kRecordChunk));
    EXPECT_EQ(lines.back(), lineFor(count - 1));
}

TEST(LogLines, LinesLongerThanAChunkAreKeptWhole) {
    const std::string longLine(LogLines::kTextChunk + 123, 'x');
    const std::string exact(LogLines::kTextChunk, 'y');
    LogLines lines;
    lines.push_back("before");
    lines.push_back(longLine);
    lines.push_back("between");
    lines.push_back(exact);
    lines.push_back("after");
    EXPECT_EQ(lines, (std::vector<std::string>{"before", longLine, "between", exact, "after"}));
}

TEST(LogLines, ViewsAndIteratorsStayValidWhileLinesAreAppended) {
    LogLines lines;
    lines.push_back("the oldest line");
    const std::string_view oldest = lines.front();
    const auto first = lines.begin();
    // Enough to fill several text chunks and a record chunk.
    for (size_t i = 0; i < LogLines::kRecordChunk + 10; ++i) lines.push_back(std::string(40, 'z'));
    lines.push_back(std::string(LogLines::kTextChunk * 2, 'w'));
    EXPECT_EQ(oldest, "the oldest line");
    EXPECT_EQ(oldest.data(), lines.front().data());
    EXPECT_EQ(*first, "the oldest line");
    EXPECT_EQ(lines.end() - first, static_cast<std::ptrdiff_t>(lines.size()));
}

TEST(LogLines, AppendingALineFromTheStoreItself) {
    LogLines lines;
    lines.push_back("echo");
    for (int i = 0; i < 3; ++i) lines.push_back(lines.back());
    EXPECT_EQ(lines, (std::vector<std::string>{"echo", "echo", "echo", "echo"}));
}

TEST(LogLines, ClearEmptiesAndTheStoreIsReused) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"a few lines", {"a", "b", "c"}},
        {"a line longer than a chunk", {"a", std::string(LogLines::kTextChunk + 5, 'L'), "b"}},
        {"more than a chunk of text", std::vector<std::string>(30000, std::string(100, 'q'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines lines;
        for (const auto& line : c.before) lines.push_back(line);
        lines.clear();
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(lines.begin(), lines.end());

        // Refilled past the old contents, nothing of them shows through.
        std::vector<std::string> after;
        for (size_t i = 0; i < 40000; ++i) after.push_back(lineFor(i));
        after.push_back(std::string(LogLines::kTextChunk + 1, 'N'));
        after.push_back("last");
        for (const auto& line : after) lines.push_back(line);
        EXPECT_TRUE(lines == after);

        lines.clear();
        lines.push_back("again");
        EXPECT_EQ(lines, (std::vector<std::string>{"again"}));
    }
}

TEST(LogLines, ComparesWithAListOfTexts) {
    LogLines lines;
    lines.push_back("a");
    lines.push_back("b");
    EXPECT_TRUE(lines == (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(lines == (std::vector<std::string>{"a"}));
    EXPECT_FALSE(lines == (std::vector<std::string>{"a", "b", ""}));
    EXPECT_FALSE(lines == (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(lines == (std::vector<std::string>{"a", "b "}));
    EXPECT_TRUE(lines != (std::vector<std::string>{"b", "a"}));
}

TEST(LogLines, WorksWithStandardAlgorithms) {
    LogLines lines;
    for (const char* s : {"x", "y", "x", "z"}) lines.push_back(s);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("x")), 2);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "z") - lines.begin(), 3);
    const std::vector<std::string> copy(lines.begin(), lines.end());
    EXPECT_EQ(copy, (std::vector<std::string>{"x", "y", "x", "z"}));
    auto it = lines.end();
    --it;
    EXPECT_EQ(*it, "z");
    EXPECT_EQ(it[-1], "x");
    EXPECT_LT(lines.begin(), it);
}

TEST(LogLines, TestFailuresShowTheLines) {
    LogLines lines;
    lines.push_back("one");
    lines.push_back("two words");
    EXPECT_EQ(::testing::PrintToString(lines), "{ \"one\", \"two words\" }");
}

// ---- the bound: only the newest lines are kept ----

namespace {

// Appends `count` lines made by `make` from their numbers, counting on from
// the store's own count.
template <typename Make>
void appendLines(LogLines& lines, size_t count, Make make) {
    const uint64_t from = lines.appended();
    for (uint64_t i = from; i < from + count; ++i) lines.push_back(make(i));
}

// Whether the kept lines are exactly the newest ones, in order.
template <typename Make>
::testing::AssertionResult keepsTheNewest(const LogLines& lines, Make make) {
    const uint64_t first = lines.appended() - lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != make(first + i))
            return ::testing::AssertionFailure() << "kept line " << i << " reads \"" << lines[i] << "\"";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(LogLines, KeepsOnlyTheNewestLinesWithinTheBound) {
    struct Case {
        const char* what;
        std::string (*make)(uint64_t);
        // The fewest lines the store must still hold.
        size_t atLeast;
        // Lines appended in each of four rounds.
        size_t perRound;
    };
    const Case cases[] = {
        // Short lines: the line count is the bound.
        {"short lines", [](uint64_t i) { return std::to_string(i); }, LogLines::kMaxLines,
         LogLines::kMaxLines},
        // Lines like the game's: the text is the bound, and still holds tens
        // of thousands of lines.
        {"lines of every length below 100",
         [](uint64_t i) { return lineFor(static_cast<size_t>(i)); }, 50000, LogLines::kMaxLines},
        // Lines of 100 KB: a few dozen, dropped a chunk at a time.
        {"long lines",
         [](uint64_t i) { return std::to_string(i) + std::string(100000, 'L'); }, 20, 200},
        {"empty lines", [](uint64_t) { return std::string(); }, LogLines::kMaxLines,
         LogLines::kMaxLines},
    };
    const size_t bound = LogLines::kMaxLines * 16 + LogLines::kMaxTextBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines lines;
        // Past the bound twice, so that the store is warm, then further.
        size_t warmCount = 0, warmBytes = 0;
        for (int round = 0; round < 4; ++round) {
            appendLines(lines, c.perRound, c.make);
            EXPECT_LE(lines.size(), LogLines::kMaxLines);
            EXPECT_GE(lines.size(), c.atLeast);
            EXPECT_LE(lines.storageBytes(), bound);
            if (round == 1) {
                warmCount = lines.size();
                warmBytes = lines.storageBytes();
            }
        }
        EXPECT_EQ(lines.appended(), 4 * c.perRound);
        // Nothing more is made once the store has gone round.
        EXPECT_EQ(lines.storageBytes(), warmBytes);
        EXPECT_NEAR(static_cast<double>(lines.size()), static_cast<double>(warmCount), warmCount * 0.1);
        EXPECT_TRUE(keepsTheNewest(lines, c.make));
        EXPECT_EQ(lines.back(), c.make(lines.appended() - 1));
        EXPECT_EQ(lines.end() - lines.begin(), static_cast<std::ptrdiff_t>(lines.size()));
    }
}

TEST(LogLines, LinesOnShowStayWhileNewerLinesDropOlderOnes) {
    auto make = [](uint64_t i) { return lineFor(static_cast<size_t>(i)); };
    LogLines lines;
    appendLines(lines, 2 * LogLines::kMaxLines, make);
    // What a console shows: a screenful of the newest lines, as views.
    constexpr size_t kShown = 120;
    std::vector<std::string_view> views;
    std::vector<std::string> texts;
    for (size_t i = lines.size() - kShown; i < lines.size(); ++i) {
        views.push_back(lines[i]);
        texts.emplace_back(lines[i]);
    }
    const auto firstShown = lines.end() - static_cast<std::ptrdiff_t>(kShown);
    const uint64_t oldestBefore = lines.appended() - lines.size();
    // Thousands of lines later (older lines dropped all the while), the
    // shown lines are still kept, where they were.
    appendLines(lines, 20000, make);
    ASSERT_GT(lines.appended() - lines.size(), oldestBefore);
    for (size_t k = 0; k < kShown; ++k) {
        EXPECT_EQ(views[k], texts[k]);
        const size_t now = lines.size() - kShown - 20000 + k;
        EXPECT_EQ(lines[now].data(), views[k].data());
        EXPECT_EQ(firstShown[static_cast<std::ptrdiff_t>(k)], texts[k]);
    }
    EXPECT_TRUE(keepsTheNewest(lines, make));
}

TEST(LogLines, ALineLongerThanTheBoundIsKeptWhileItIsTheNewest) {
    LogLines lines;
    appendLines(lines, 1000, [](uint64_t i) { return std::to_string(i); });
    const std::string half(LogLines::kMaxTextBytes / 2, 'h');
    lines.push_back(half);
    lines.push_back("after half");
    EXPECT_EQ(lines.size(), 1002u);
    EXPECT_EQ(lines[1000], half);
    // Longer than all the text the store keeps: it takes the place of every
    // older line, and the next line takes its place.
    const std::string huge(LogLines::kMaxTextBytes + 10, 'H');
    lines.push_back(huge);
    EXPECT_EQ(lines, (std::vector<std::string>{huge}));
    lines.push_back("next");
    EXPECT_EQ(lines, (std::vector<std::string>{"next"}));
    // Ordinary lines take its room back: the store is within its bound again.
    appendLines(lines, 2 * LogLines::kMaxLines, [](uint64_t i) { return lineFor(static_cast<size_t>(i)); });
    EXPECT_LE(lines.storageBytes(), LogLines::kMaxLines * 16 + LogLines::kMaxTextBytes);
    EXPECT_TRUE(keepsTheNewest(lines, [](uint64_t i) { return lineFor(static_cast<size_t>(i)); }));
}

TEST(LogLines, AppendingTheOldestKeptLineWhileItsChunkIsDropped) {
    // At the bound, each new line may drop the chunk that holds the oldest
    // line, the very text being appended.
    LogLines lines;
    appendLines(lines, 2 * LogLines::kMaxLines, [](uint64_t i) { return lineFor(static_cast<size_t>(i)); });
    std::vector<std::string> appended;
    for (int i = 0; i < 100000; ++i) {
        appended.emplace_back(lines.front());
        lines.push_back(lines.front());
        ASSERT_EQ(lines.back(), appended.back()) << "append " << i;
    }
    // The newest kept lines are the copies, in order.
    ASSERT_LT(lines.size(), appended.size());
    for (size_t k = 0; k < lines.size(); ++k)
        ASSERT_EQ(lines[k], appended[appended.size() - lines.size() + k]) << k;
}

TEST(LogLines, ClearAfterTheBoundStartsAfreshWithTheSameChunks) {
    LogLines lines;
    appendLines(lines, 2 * LogLines::kMaxLines, [](uint64_t i) { return lineFor(static_cast<size_t>(i)); });
    const size_t bytes = lines.storageBytes();
    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines.appended(), 0u);
    EXPECT_EQ(lines.storageBytes(), bytes);
    lines.push_back("fresh");
    EXPECT_EQ(lines, (std::vector<std::string>{"fresh"}));
}
