/*
 * Tests for MultiVarTween, which moves several numeric members of one object toward targets named
 * by the fields of a container object. tween reads each container field in order, records its name
 * in _vars, reads the object's current value by name into _start, and stores target minus start in
 * _range. Each update then writes start plus range times the eased progress back through the
 * object's reflected setters. The fixture resets the TSL globals around every test and fixes the
 * step to one unit, so a duration of n finishes in n updates of the holder. The last tests cover
 * TSL::tween, which picks the holder, type and easing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/Error.h"
#include "tessel/Object.h"
#include "tessel/TSL.h"
#include "tessel/Tween.h"
#include "tessel/Tweener.h"
#include "tessel/tweens/misc/MultiVarTween.h"
#include "tessel/utils/Ease.h"

using tessel::ObjectPtr;
using tessel::TSL;
using tessel::TweenType;
using tessel::Value;
using tessel::tweens::misc::MultiVarTween;

namespace {

// An object with numeric members, a text member and a member whose getter
// has logic of its own.
struct Target : tessel::Object {
    TESSEL_REFLECT()
    double x = 0;
    double y = 0;
    // A text member, so a numeric target aimed at it makes tween throw.
    std::string label = "text";
    // The stored value is reachable by name only through the "width" accessor registered below,
    // never as "_width".
    double _width = 5;
};

// The target values: each field names a member of the target.
struct To : tessel::Object {
    TESSEL_REFLECT()
    double x = 0;
    double y = 0;
};

struct ToLabel : tessel::Object {
    TESSEL_REFLECT()
    double x = 0;
    // Numeric in the container but naming Target's text member, so it is the second field read
    // that fails.
    double label = 0;
};

struct ToMissing : tessel::Object {
    // Names a member Target lacks, so the start reads as 0 and writes have nowhere to go.
    TESSEL_REFLECT()
    double z = 0;
};

struct ToWidth : tessel::Object {
    TESSEL_REFLECT()
    double width = 0;
};

// A container with no fields at all, so a tween over it writes nothing.
struct Nothing : tessel::Object {
    TESSEL_REFLECT()
};

// A tweener with a position, like an entity.
struct Mover : tessel::Tweener {
    // Being a Tweener, a Mover is made to hold its own tween when passed to TSL::tween.
    TESSEL_REFLECT()
    double x = 0;
};

}  // namespace

// Only the names registered here can be read or written by the tween; the "width" entry pairs a
// doubling getter with a setter that stores the value unchanged.
TESSEL_DEFINE_CLASS(Target, "test.Target", tessel::Object) {
    using tessel::reflect::plainField;
    plainField(info, "x", &Target::x);
    plainField(info, "y", &Target::y);
    plainField(info, "label", &Target::label);
    // The getter reports twice the stored value; writes by name store as given.
    info.field(
        "width", [](tessel::Object& o) -> Value { return static_cast<Target&>(o)._width * 2; },
        [](tessel::Object& o, const Value& v) { static_cast<Target&>(o)._width = tessel::toNumber(v); });
}
TESSEL_DEFINE_CLASS(To, "test.To", tessel::Object) {
    tessel::reflect::plainField(info, "x", &To::x);
    tessel::reflect::plainField(info, "y", &To::y);
}
TESSEL_DEFINE_CLASS(ToLabel, "test.ToLabel", tessel::Object) {
    tessel::reflect::plainField(info, "x", &ToLabel::x);
    tessel::reflect::plainField(info, "label", &ToLabel::label);
}
TESSEL_DEFINE_CLASS(ToMissing, "test.ToMissing", tessel::Object) {
    tessel::reflect::plainField(info, "z", &ToMissing::z);
}
TESSEL_DEFINE_CLASS(ToWidth, "test.ToWidth", tessel::Object) {
    tessel::reflect::plainField(info, "width", &ToWidth::width);
}
TESSEL_DEFINE_CLASS(Nothing, "test.Nothing", tessel::Object) {}
TESSEL_DEFINE_CLASS(Mover, "test.Mover", tessel::Tweener) {
    tessel::reflect::plainField(info, "x", &Mover::x);
}

namespace {

// Wraps a To in a Value, the object-pointer container form that tween accepts, with fields "x" and
// "y".
Value values(double x, double y) {
    auto v = std::make_shared<To>();
    v->x = x;
    v->y = y;
    return Value(ObjectPtr(v));
}

struct MultiVarTweenTest : ::testing::Test {
    std::shared_ptr<tessel::Tweener> holder = std::make_shared<tessel::Tweener>();
    std::shared_ptr<Target> target = std::make_shared<Target>();

    void SetUp() override {
        TSL::resetAll();
        // With fixed steps each update advances progress by 1/duration, so a duration of 4 moves
        // 0.25 per update.
        TSL::fixed = true;  // one unit per step
    }
    void TearDown() override { TSL::resetAll(); }

    // The tween goes into the holder before tween() is called, so a later updateTweens drives it;
    // the callback counts completions only when a counter is given.
    std::shared_ptr<MultiVarTween> add(TweenType type, int* completions = nullptr) {
        auto t = std::make_shared<MultiVarTween>(
            [completions] {
                if (completions) ++*completions;
            },
            type);
        holder->addTween(t);
        return t;
    }

    // Runs the holder one step at a time and records the target's x after each step.
    std::vector<double> stepX(int steps) {
        std::vector<double> xs;
        for (int i = 0; i < steps; ++i) {
            holder->updateTweens();
            xs.push_back(target->x);
        }
        return xs;
    }
};

TEST_F(MultiVarTweenTest, MovesEveryMemberAlongTheProgress) {
    target->y = 10;
    auto t = add(TweenType::Persist);
    t->tween(target, values(100, 50), 4);
    EXPECT_TRUE(t->active);
    EXPECT_EQ(t->_vars, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(t->_start, (std::vector<double>{0, 10}));
    // x runs from 0 to 100, a range of 100, and y from 10 to 50, a range of 40.
    EXPECT_EQ(t->_range, (std::vector<double>{100, 40}));

    EXPECT_EQ(stepX(1), std::vector<double>{25});
    // After one of four steps, y = 10 + 40 × 0.25 = 20 while x = 0 + 100 × 0.25 = 25.
    EXPECT_EQ(target->y, 20);
    EXPECT_EQ(stepX(3), (std::vector<double>{50, 75, 100}));
    EXPECT_EQ(target->y, 50);

    // Persist: finished, inactive, values stay.
    EXPECT_FALSE(t->active);
    EXPECT_EQ(stepX(2), (std::vector<double>{100, 100}));
}

TEST_F(MultiVarTweenTest, EasingShapesTheProgress) {
    auto t = add(TweenType::Persist);
    t->tween(target, values(100, 0), 4, tessel::utils::Ease::quadIn);
    // quadIn squares the progress: 0.25² × 100 = 6.25, 0.5² × 100 = 25 and 0.75² × 100 = 56.25.
    EXPECT_EQ(stepX(4), (std::vector<double>{6.25, 25, 56.25, 100}));
}

TEST_F(MultiVarTweenTest, LoopingWritesTheFirstStepAgainAfterEachFinish) {
    int completions = 0;
    auto t = add(TweenType::Looping, &completions);
    t->tween(target, values(100, 0), 4);
    // The fourth step reaches 100 and fires the callback once; the next step begins again at 25,
    // not 0, and the tween stays active.
    EXPECT_EQ(stepX(6), (std::vector<double>{25, 50, 75, 100, 25, 50}));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t->active);
}

TEST_F(MultiVarTweenTest, TweenAgainRestartsFromTheCurrentValues) {
    auto t = add(TweenType::Persist);
    t->tween(target, values(100, 0), 4);
    stepX(2);
    // After two steps x is 50, so the new start is 50 and the range 0 - 50 = -50; over two steps
    // that gives 25, then 0.
    t->tween(target, values(0, 0), 2);
    EXPECT_EQ(t->_start[0], 50);
    EXPECT_EQ(t->_range[0], -50);
    EXPECT_EQ(stepX(2), (std::vector<double>{25, 0}));
}

TEST_F(MultiVarTweenTest, NotNumericMemberIsNamed) {
    auto to = std::make_shared<ToLabel>();
    to->x = 10;
    auto t = add(TweenType::Persist);
    try {
        t->tween(target, Value(ObjectPtr(to)), 4);
        FAIL() << "no error";
    } catch (const tessel::Error& e) {
        // The message quotes the offending member's name.
        EXPECT_STREQ(e.what(), "The property \"label\" is not numeric.");
    }
    // The members before the failing one stay recorded; the tween is not started.
    EXPECT_EQ(t->_vars, std::vector<std::string>{"x"});
    EXPECT_FALSE(t->active);
}

TEST_F(MultiVarTweenTest, UnsupportedContainers) {
    // Empty, numeric, boolean and null-object values are all rejected before any field is read.
    const Value notContainers[] = {Value(), Value(5), Value(2.5), Value(true), Value(ObjectPtr())};
    for (const Value& v : notContainers) {
        auto t = std::make_shared<MultiVarTween>();
        // A stale name shows that _vars is cleared before the container is checked.
        t->_vars = {"stale"};
        try {
            t->tween(target, v, 4);
            ADD_FAILURE() << "no error for " << tessel::toText(v);
        } catch (const tessel::Error& e) {
            EXPECT_STREQ(e.what(),
                         "Unsupported MultiVar properties container - use Object containing key/value pairs.");
        }
        EXPECT_TRUE(t->_vars.empty());
        EXPECT_FALSE(t->active);
        // The duration is stored even when the container is then refused.
        EXPECT_EQ(t->_target, 4);
    }
}

TEST_F(MultiVarTweenTest, ContainersWithoutFieldsRunAndWriteNothing) {
    // A string is accepted as a container but has no fields, so the one-shot tween still runs its
    // two steps and completes once, leaving x at 7 and the holder empty.
    for (const Value& v : {Value(ObjectPtr(std::make_shared<Nothing>())), Value(std::string("abc"))}) {
        int completions = 0;
        target->x = 7;
        auto t = add(TweenType::OneShot, &completions);
        t->tween(target, v, 2);
        EXPECT_TRUE(t->active);
        EXPECT_EQ(stepX(2), (std::vector<double>{7, 7}));
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(holder->getTween());
    }
}

TEST_F(MultiVarTweenTest, MissingMembersAndGetters) {
    auto to = std::make_shared<ToMissing>();
    to->z = 8;
    auto t = add(TweenType::Persist);
    t->tween(target, Value(ObjectPtr(to)), 2);
    // The missing member z reads as 0, so its range is the whole target, 8.
    EXPECT_EQ(t->_start, std::vector<double>{0});  // read as 0
    EXPECT_EQ(t->_range, std::vector<double>{8});
    holder->updateTweens();  // nowhere to write: nothing happens

    // The start value is read through the getter (2 × 5); writes skip it.
    auto w = std::make_shared<ToWidth>();
    w->width = 30;
    auto t2 = add(TweenType::Persist);
    t2->tween(target, Value(ObjectPtr(w)), 2);
    // The start comes through the getter as 2 × 5 = 10, so the range is 30 - 10 = 20; half way, 20
    // is handed to the setter, which stores it as given.
    EXPECT_EQ(t2->_start, std::vector<double>{10});
    holder->updateTweens();
    EXPECT_EQ(target->_width, 20);

    // Without an object everything reads as 0 and nothing is written.
    auto t3 = add(TweenType::Persist);
    // With no object every start reads as 0 and the update writes nowhere.
    t3->tween(nullptr, values(4, 4), 2);
    EXPECT_EQ(t3->_start, (std::vector<double>{0, 0}));
    holder->updateTweens();
}

TEST_F(MultiVarTweenTest, DoesNotKeepItsObjectAlive) {
    auto mover = std::make_shared<Mover>();
    std::weak_ptr<Mover> watch = mover;
    auto t = std::make_shared<MultiVarTween>(nullptr, TweenType::Looping);
    mover->addTween(t);
    auto to = std::make_shared<To>();
    to->x = 10;
    t->tween(mover, Value(ObjectPtr(to)), 4);
    mover.reset();
    // The Mover holds the tween while the tween refers to it only weakly, so dropping the last
    // outside pointer frees the Mover.
    EXPECT_TRUE(watch.expired());  // the tween it held went with it
    EXPECT_FALSE(t->_object.lock());
    t->update();  // and a tween whose object is gone writes nothing
}

TEST_F(MultiVarTweenTest, TslTweenChoosesItsHolder) {
    auto mover = std::make_shared<Mover>();
    auto to = std::make_shared<To>();
    to->x = 90;

    // A tweener object holds its own tween; one-shot by default.
    int completions = 0;
    TSL::TweenOptions withCallback;
    withCallback.complete = [&completions] { ++completions; };
    // By default a tweener target holds its own one-shot tween; three updates bring x to 90, fire
    // the callback once and remove the finished tween.
    auto t = TSL::tween(mover, Value(ObjectPtr(to)), 3, withCallback);
    EXPECT_EQ(mover->_tween, t);
    EXPECT_FALSE(TSL::tweener->getTween());
    EXPECT_EQ(t->_type, TweenType::OneShot);
    for (int i = 0; i < 3; ++i) mover->updateTweens();
    EXPECT_EQ(mover->x, 90);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(mover->getTween());

    // Named holder, type and easing.
    TSL::TweenOptions global;
    // Naming a holder sends the tween there instead of to the tweener object, with the chosen type
    // and easing.
    global.tweener = TSL::tweener;
    global.type = TweenType::Persist;
    global.ease = tessel::utils::Ease::quadIn;
    auto g = TSL::tween(mover, Value(ObjectPtr(to)), 30, global);
    EXPECT_EQ(TSL::tweener->_tween, g);
    EXPECT_FALSE(mover->getTween());
    EXPECT_EQ(g->_type, TweenType::Persist);
    EXPECT_TRUE(g->_ease);

    // Other objects go to the global holder.
    auto plain = TSL::tween(target, values(1, 1), 2);
    EXPECT_EQ(TSL::tweener->_tween, plain);
}

TEST_F(MultiVarTweenTest, TslTweenAddsNothingOnError) {
    // A refused container throws before the tween is added anywhere.
    EXPECT_THROW(TSL::tween(target, Value(3), 2), tessel::Error);
    EXPECT_FALSE(TSL::tweener->getTween());
}

}  // namespace
