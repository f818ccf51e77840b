/*
 * Tests for Tween and Tweener. A tweener keeps its tweens in a linked list, newest first, and
 * moves each one forward on every updateTweens call. When TSL::fixed is set, each step adds one
 * unit of time; otherwise it adds TSL::elapsed seconds. The fixture saves and restores those two
 * globals so each test can change them freely. The tests check when completion callbacks fire for
 * each tween type, how the list behaves when it changes during a walk, and that tweens belonging
 * to another tweener are rejected with Error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/Tween.h"
#include "tessel/Tweener.h"

namespace tessel {
namespace {

class TweenTest : public ::testing::Test {
protected:
    // Fixed stepping makes each updateTweens add exactly 1 to a tween's _time. Tests that need
    // elapsed time turn it off themselves.
    void SetUp() override {
        savedFixed = TSL::fixed;
        savedElapsed = TSL::elapsed;
        TSL::fixed = true;
    }
    // Restoring the globals keeps one test's timing settings from leaking into the next.
    void TearDown() override {
        TSL::fixed = savedFixed;
        TSL::elapsed = savedElapsed;
    }
    bool savedFixed = false;
    double savedElapsed = 0;
    Tweener tweener;
};

TEST_F(TweenTest, OneShotCountsStepsAndLeavesItsListBeforeComplete) {
    int completions = 0;
    TweenPtr t;
    // t is assigned after it is declared so the lambda, which captures it by reference, can
    // inspect the tween from inside its own callback.
    t = std::make_shared<Tween>(3, TweenType::OneShot, [&] {
        ++completions;
        // Already out of the list when the callback runs.
        EXPECT_EQ(t->_parent, nullptr);
        EXPECT_FALSE(tweener.getTween());
        EXPECT_FALSE(t->active);
    });
    tweener.addTween(t, true);

    // With a duration of 3 and a step of 1, _time goes 1, 2, 3, so the scale after the first step
    // is 1/3.
    tweener.updateTweens();
    EXPECT_DOUBLE_EQ(t->_time, 1);
    EXPECT_DOUBLE_EQ(t->getScale(), 1.0 / 3.0);
    tweener.updateTweens();
    EXPECT_DOUBLE_EQ(t->_time, 2);
    EXPECT_EQ(completions, 0);
    tweener.updateTweens();
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(t->getScale(), 1);
    EXPECT_DOUBLE_EQ(t->getPercent(), 1);
    EXPECT_FALSE(tweener.getTween());

    // It may join a tweener again.
    Tweener other;
    // Finishing cleared _parent, so the "more than once" check lets the tween join another
    // tweener.
    other.addTween(t, true);
    EXPECT_TRUE(other.getTween());
}

TEST_F(TweenTest, PersistRestsFinishedInItsList) {
    int completions = 0;
    auto t = std::make_shared<Tween>(2, TweenType::Persist, [&] { ++completions; });
    tweener.addTween(t, true);
    tweener.updateTweens();
    tweener.updateTweens();
    EXPECT_DOUBLE_EQ(t->getPercent(), 1);
    EXPECT_DOUBLE_EQ(t->getScale(), 1);
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(tweener.getTween());
    EXPECT_EQ(completions, 1);

    // A finished Persist tween is inactive, so further steps fire nothing until start() rearms it
    // for another full duration.
    tweener.updateTweens();
    EXPECT_EQ(completions, 1);
    t->start();
    tweener.updateTweens();
    tweener.updateTweens();
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, LoopingRestartsEverySecondStepWithFixedStep) {
    int completions = 0;
    auto t = std::make_shared<Tween>(2, TweenType::Looping, [&] { ++completions; });
    tweener.addTween(t, true);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        tweener.updateTweens();
        seen.push_back(completions);
    }
    // With a duration of 2, completion lands on steps 2, 4 and 6. Each time, time resets and the
    // tween stays active, so after step 6 the percent and scale are both 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 3}));
    EXPECT_DOUBLE_EQ(t->getPercent(), 0);
    EXPECT_DOUBLE_EQ(t->getScale(), 0);
    EXPECT_TRUE(t->active);
}

TEST_F(TweenTest, LoopingWithElapsedTimeKeepsTheRemainderOnlyInScale) {
    TSL::fixed = false;
    TSL::elapsed = 0.3;
    int completions = 0;
    auto t = std::make_shared<Tween>(0.5, TweenType::Looping, [&] { ++completions; });
    tweener.addTween(t, true);
    tweener.updateTweens();
    EXPECT_EQ(completions, 0);
    tweener.updateTweens();
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(t->getPercent(), 0);
    // After two steps _time is 0.6, which is 0.1 past the 0.5 duration. The percent reads 0, but
    // the scale keeps 0.1 / 0.5 = 0.2.
    EXPECT_NEAR(t->getScale(), 0.2, 1e-12);
}

TEST_F(TweenTest, ElapsedTimeFinishesOnTheSecondQuarterSecondOfAHalfSecondTween) {
    TSL::fixed = false;
    TSL::elapsed = 0.25;
    int completions = 0;
    auto t = std::make_shared<Tween>(0.5, TweenType::Persist, [&] { ++completions; });
    tweener.addTween(t, true);
    tweener.updateTweens();
    EXPECT_EQ(completions, 0);
    // The first step of 0.25 is half of 0.5. The second step reaches the duration exactly, which
    // counts as finished.
    EXPECT_DOUBLE_EQ(t->getScale(), 0.5);
    tweener.updateTweens();
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EasingAppliesOnlyStrictlyBetweenStartAndEnd) {
    auto t = std::make_shared<Tween>(4, TweenType::Persist, nullptr, [](double v) { return v * v; });
    tweener.addTween(t, true);
    tweener.updateTweens();
    // The scale is the eased value 0.25 * 0.25, while the percent stays linear. At the end the
    // scale is exactly 1.
    EXPECT_DOUBLE_EQ(t->getScale(), 0.0625);
    EXPECT_DOUBLE_EQ(t->getPercent(), 0.25);
    tweener.updateTweens();
    tweener.updateTweens();
    tweener.updateTweens();
    EXPECT_DOUBLE_EQ(t->getScale(), 1);
}

TEST_F(TweenTest, ZeroDurationNeverRuns) {
    int completions = 0;
    auto t = std::make_shared<Tween>(0, TweenType::OneShot, [&] { ++completions; });
    tweener.addTween(t, true);
    // A zero duration leaves the tween inactive even when it is added with start set. It stays in
    // the list, but its callback never runs.
    EXPECT_FALSE(t->active);
    for (int i = 0; i < 3; ++i) tweener.updateTweens();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tweener.getTween());
}

TEST_F(TweenTest, SimultaneousOneShotsFinishNewestFirst) {
    std::vector<std::string> order;
    for (const char* name : {"A", "B", "C"}) {
        std::string n = name;
        // n is captured by value so each callback keeps its own name. Since each add goes to the
        // head, the list walks C, B, A, and all three finish on the same step in that order.
        tweener.addTween(std::make_shared<Tween>(2, TweenType::OneShot, [&order, n] { order.push_back(n); }),
                         true);
    }
    tweener.updateTweens();
    EXPECT_TRUE(order.empty());
    tweener.updateTweens();
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_FALSE(tweener.getTween());
}

TEST_F(TweenTest, CallbackThatRemovesTheNextTweenEndsTheWalk) {
    auto a = std::make_shared<Tween>(5, TweenType::Persist);
    auto b = std::make_shared<Tween>(5, TweenType::Persist);
    auto c = std::make_shared<Tween>(1, TweenType::Persist, [&] { tweener.removeTween(b); });
    tweener.addTween(a, true);
    tweener.addTween(b, true);
    tweener.addTween(c, true);  // list: c, b, a
    tweener.updateTweens();
    // c finishes on the first step and its callback removes b. The walk then stops, so b was never
    // advanced.
    EXPECT_DOUBLE_EQ(b->_time, 0);
    // The walk ended at the removed tween: `a` was not reached in this step.
    EXPECT_DOUBLE_EQ(a->_time, 0);
    tweener.updateTweens();
    // On the next step the list is c, a, so a gets its first unit of time.
    EXPECT_DOUBLE_EQ(a->_time, 1);
}

TEST_F(TweenTest, TweenAddedDuringTheWalkRunsFromTheNextWalk) {
    auto late = std::make_shared<Tween>(5);
    auto first = std::make_shared<Tween>(1, TweenType::OneShot, [&] { tweener.addTween(late, true); });
    tweener.addTween(first, true);
    tweener.updateTweens();
    // A tween added by a callback is placed at the head, behind the walk's current position, so it
    // first advances on the following step.
    EXPECT_DOUBLE_EQ(late->_time, 0);
    tweener.updateTweens();
    EXPECT_DOUBLE_EQ(late->_time, 1);
}

TEST_F(TweenTest, AddingAndRemovingRejectForeignTweens) {
    Tweener other;
    auto t = std::make_shared<Tween>(2);
    // Added without the start flag. The ownership checks below do not depend on whether it is
    // active.
    tweener.addTween(t);
    try {
        other.addTween(t);
        FAIL() << "second add accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Cannot add a Tween object more than once.");
    }
    // A repeat add to the same tweener also throws and leaves the one-element list as it was.
    EXPECT_THROW(tweener.addTween(t), Error);
    EXPECT_EQ(t->_parent, &tweener);
    EXPECT_EQ(tweener._tween, t);
    EXPECT_EQ(t->_next, nullptr);

    try {
        other.removeTween(t);
        FAIL() << "foreign remove accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Core object does not contain Tween.");
    }
    EXPECT_TRUE(tweener.getTween());
    EXPECT_FALSE(other.getTween());
}

TEST_F(TweenTest, RemovingUnlinksFromAnyPosition) {
    auto a = std::make_shared<Tween>(1), b = std::make_shared<Tween>(1), c = std::make_shared<Tween>(1);
    tweener.addTween(a, true);
    tweener.addTween(b, true);
    tweener.addTween(c, true);  // c, b, a
    // removeTween returns the tween it removed, deactivates it and joins its neighbours, so c's
    // _next becomes a and a's _prev becomes c.
    EXPECT_EQ(tweener.removeTween(b), b);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(c->_next, a);
    EXPECT_EQ(a->_prev, c.get());
    // Removing through a list link itself must not lose the tween being removed.
    tweener.removeTween(c->_next);
    EXPECT_EQ(c->_next, nullptr);
    EXPECT_EQ(a->_parent, nullptr);
    tweener.removeTween(c);
    EXPECT_FALSE(tweener.getTween());
    // After removal the tween has no links left, so adding it again makes it the sole head.
    tweener.addTween(c);
    EXPECT_EQ(tweener._tween, c);
    EXPECT_EQ(c->_next, nullptr);
}

TEST_F(TweenTest, ClearTweensDetachesEveryTween) {
    std::vector<TweenPtr> all;
    // addTween returns the tween it was given, so it can be collected in the same expression.
    for (int i = 0; i < 3; ++i) all.push_back(tweener.addTween(std::make_shared<Tween>(4), true));
    tweener.clearTweens();
    EXPECT_FALSE(tweener.getTween());
    for (const auto& t : all) {
        EXPECT_EQ(t->_parent, nullptr);
        EXPECT_FALSE(t->active);
        EXPECT_EQ(t->_next, nullptr);
    }
}

TEST_F(TweenTest, TweenOutlivingItsTweenerIsFree) {
    auto t = std::make_shared<Tween>(2);
    {
        // The tweener is destroyed at the end of this block, and its destruction clears t's
        // _parent.
        auto holder = std::make_shared<Tweener>();
        holder->addTween(t, true);
    }
    EXPECT_EQ(t->_parent, nullptr);
    tweener.addTween(t, true);  // no "more than once" error
    EXPECT_EQ(t->_parent, &tweener);
}

TEST(TweenType, TextFormAndLookupByName) {
    struct Case {
        TweenType type;
        const char* name;
        const char* text;
        int index;
    };
    // index is the enum's underlying value. toString adds the "TweenType." prefix, and lookup
    // takes only the bare name.
    for (const Case& c : {Case{TweenType::Persist, "Persist", "TweenType.Persist", 0},
                          Case{TweenType::Looping, "Looping", "TweenType.Looping", 1},
                          Case{TweenType::OneShot, "OneShot", "TweenType.OneShot", 2}}) {
        EXPECT_EQ(toString(c.type), c.text);
        EXPECT_EQ(tweenTypeFromName(c.name), c.type);
        EXPECT_EQ(static_cast<int>(c.type), c.index);
    }
    // Name lookup is case sensitive, so a lowercase name finds nothing.
    EXPECT_FALSE(tweenTypeFromName("oneshot").has_value());
}

TEST(TweenClass, DottedNamesAndDefaults) {
    // A new Tween is a Persist tween and is inactive until started. A new Tweener is active, does
    // not auto-clear, and holds no tweens.
    Tween t(3);
    EXPECT_EQ(t.className(), "tessel.Tween");
    EXPECT_FALSE(t.active);
    EXPECT_EQ(t._type, TweenType::Persist);
    Tweener tw;
    EXPECT_EQ(tw.className(), "tessel.Tweener");
    EXPECT_TRUE(tw.active);
    EXPECT_FALSE(tw.autoClear);
    EXPECT_FALSE(tw.getTween());
}

}  // namespace
}  // namespace tessel
