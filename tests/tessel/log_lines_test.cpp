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
