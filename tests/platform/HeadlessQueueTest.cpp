// The headless backend's scripted events: delivered by due time, in the
// order pushed for equal times, never early, and still so after the queue
// has been drained and refilled many times.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/HeadlessBackend.h"

using platform::RawEvent;
using platform::headless::HeadlessBackend;

namespace {

RawEvent key(int code) {
    RawEvent e;
    e.kind = RawEvent::Kind::KeyDown;
    e.keyCode = code;
    return e;
}

// Every event due by now, by key code.
std::vector<int> drain(HeadlessBackend& b) {
    std::vector<int> codes;
    RawEvent e;
    while (b.pollEvent(e)) codes.push_back(e.keyCode);
    return codes;
}

}  // namespace

TEST(HeadlessQueue, DeliversByDueTimeAndInPushOrderForEqualTimes) {
    HeadlessBackend b;
    b.setTime(100);
    b.pushEvent(key(1), 130);
    b.pushEvent(key(2), 110);
    b.pushEvent(key(3), 130);
    b.pushEvent(key(4));  // now
    b.pushEvent(key(5), 50);  // already past: due at once, after the earlier times
    b.pushEvent(key(6), 110);

    EXPECT_EQ(drain(b), (std::vector<int>{5, 4}));
    b.waitUntil(1000);  // stops at the next event
    EXPECT_EQ(b.now(), 110);
    EXPECT_EQ(drain(b), (std::vector<int>{2, 6}));
    b.advance(19);
    EXPECT_EQ(drain(b), std::vector<int>{});
    b.waitUntil(1000);
    EXPECT_EQ(b.now(), 130);
    EXPECT_EQ(drain(b), (std::vector<int>{1, 3}));
    b.waitUntil(1000);  // nothing left: the deadline
    EXPECT_EQ(b.now(), 1000);
}

TEST(HeadlessQueue, KeepsOrderWhileDrainedAndRefilledManyTimes) {
    HeadlessBackend b;
    // One event far ahead stays queued the whole time, so delivered events
    // ahead of it are dropped from a queue that never runs empty.
    b.pushEvent(key(-1), 1'000'000);
    std::vector<int> expected, got;
    int code = 0;
    for (int64_t t = 1; t <= 500; ++t) {
        // A burst of varying size per frame, pushed out of time order.
        const int burst = static_cast<int>(t % 7) + static_cast<int>(t % 97 == 0) * 150;
        std::vector<int> later, now;
        for (int i = 0; i < burst; ++i) {
            if (i % 2) {
                b.pushEvent(key(code), t + 1);
                later.push_back(code++);
            } else {
                b.pushEvent(key(code), t);
                now.push_back(code++);
            }
        }
        b.setTime(t);
        const std::vector<int> drained = drain(b);
        got.insert(got.end(), drained.begin(), drained.end());
        expected.insert(expected.end(), now.begin(), now.end());
        // Due next frame, ahead of what that frame pushes for itself.
        b.setTime(t + 1);
        const std::vector<int> next = drain(b);
        got.insert(got.end(), next.begin(), next.end());
        expected.insert(expected.end(), later.begin(), later.end());
    }
    EXPECT_EQ(got, expected);
    b.setTime(1'000'000);
    EXPECT_EQ(drain(b), std::vector<int>{-1});
}

TEST(HeadlessQueue, ResizeTakesEffectWhenDelivered) {
    HeadlessBackend b(320, 240);
    b.resizeWindow(800, 600, 20);
    RawEvent e;
    EXPECT_FALSE(b.pollEvent(e));
    EXPECT_EQ(b.windowWidth(), 320);
    b.setTime(20);
    ASSERT_TRUE(b.pollEvent(e));
    EXPECT_EQ(e.kind, RawEvent::Kind::Resize);
    EXPECT_EQ(b.windowWidth(), 800);
    EXPECT_EQ(b.windowHeight(), 600);
}
