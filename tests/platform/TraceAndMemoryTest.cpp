// The trace hook the debug console installs, and the heap figure it shows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Lib.h"
#include "platform/System.h"

TEST(Trace, AHandlerTakesEveryLineUntilItIsRemoved) {
    std::vector<std::string> seen;
    platform::setTraceHandler([&seen](const std::string& file, int line, const std::string& msg) {
        seen.push_back(file + "|" + std::to_string(line) + "|" + msg);
    });
    testing::internal::CaptureStdout();
    platform::trace("Assets", 7, "first");
    platform::trace("Main", 8, "second");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(seen, (std::vector<std::string>{"Assets|7|first", "Main|8|second"}));

    platform::setTraceHandler(nullptr);
    testing::internal::CaptureStdout();
    platform::trace("Assets", 9, "third");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Assets:9: third\n");
    EXPECT_EQ(seen.size(), 2u);
}

namespace {
// Where the block escapes to, so the compiler cannot leave the allocation out.
char* volatile escaped = nullptr;
}  // namespace

TEST(System, TotalMemoryFollowsTheHeap) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVAIN_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUORVAIN_UNDER_ASAN)
    // The sanitizer's own allocator serves every block, so the C library's
    // heap figure has nothing to count.
    GTEST_SKIP() << "the heap figure comes from the allocator the sanitizer replaces";
#endif
    const uint64_t before = platform::System::totalMemory();
    EXPECT_GT(before, 0u);
    constexpr size_t kBlock = 32u << 20;
    auto block = std::make_unique<char[]>(kBlock);
    std::memset(block.get(), 1, kBlock);
    escaped = block.get();
    EXPECT_GE(platform::System::totalMemory(), before + kBlock);
    block.reset();
    escaped = nullptr;
    EXPECT_LT(platform::System::totalMemory(), before + kBlock);
}
