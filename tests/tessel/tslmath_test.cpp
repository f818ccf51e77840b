/*
 * Checks TSL's numeric, colour, random and array helpers against worked values. Body and Blank are
 * reflected tessel::Object types: Body registers x and y by name so the helpers that move objects
 * can reach them, and Blank registers nothing. The random cases share one generator state in
 * TSL::_seed, and each draw multiplies it by 16807 modulo kModulus (1 → 16807 → 282475249 →
 * 1622650073). So the expected picks and seeds depend on exactly how many draws each helper makes.
 * Each case starts and ends with TSL::resetAll.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom.h"
#include "tessel/Object.h"
#include "tessel/TSL.h"

using tessel::TSL;
using tessel::Value;

namespace {

// Something with x and y reachable by name, like an entity or a graphic.
struct Body : tessel::Object {
    TESSEL_REFLECT()
    double x = 0;
    double y = 0;
    Body(double px, double py) : x(px), y(py) {}
};

// An object with neither member.
struct Blank : tessel::Object {
    TESSEL_REFLECT()
};

}  // namespace

// Registers x and y under those names, so the helpers can read and write them.
TESSEL_DEFINE_CLASS(Body, "test.Body", tessel::Object) {
    tessel::reflect::plainField(info, "x", &Body::x);
    tessel::reflect::plainField(info, "y", &Body::y);
}

// Registers no fields, so reading x or y gives 0 and writes have nowhere to go.
TESSEL_DEFINE_CLASS(Blank, "test.Blank", tessel::Object) {}

namespace {

// The generator's modulus; a draw returns the new state divided by it.
constexpr double kModulus = 2147483647.0;

struct TSLMathTest : ::testing::Test {
    void SetUp() override { TSL::resetAll(); }
    void TearDown() override { TSL::resetAll(); }
};

TEST_F(TSLMathTest, ClampAcceptsBoundsInEitherOrder) {
    struct Case { double value, min, max, expected; };
    // Reversed bounds work too: clamp(15, 10, 0) gives 10 and clamp(-5, 10, 0) gives 0. Equal
    // bounds give that bound.
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10},
        {5, 10, 0, 5}, {15, 10, 0, 10}, {-5, 10, 0, 0},
        {7, 3, 3, 3}, {1, 3, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSL::clamp(c.value, c.min, c.max), c.expected)
            << "clamp(" << c.value << ", " << c.min << ", " << c.max << ")";
}

TEST_F(TSLMathTest, ScaleLerpApproachSign) {
    // scale maps linearly between ranges: 15 in [0, 10] onto [100, 0] is 100 + 1.5 * (0 - 100) =
    // -50.
    EXPECT_EQ(TSL::scale(5, 0, 10, 0, 100), 50);
    EXPECT_EQ(TSL::scale(15, 0, 10, 100, 0), -50);  // not limited
    // scaleClamp limits the result to the output range whichever order its ends are in, so -50
    // becomes 0.
    EXPECT_EQ(TSL::scaleClamp(15, 0, 10, 100, 0), 0);
    EXPECT_EQ(TSL::scaleClamp(-5, 0, 10, 0, 100), 0);
    EXPECT_EQ(TSL::scaleClamp(5, 0, 10, 0, 100), 50);

    EXPECT_EQ(TSL::lerp(2, 10, 0.25), 4);
    // lerp's amount defaults to 1, which gives the end value.
    EXPECT_EQ(TSL::lerp(2, 10), 10);

    double v = 10;
    // approach moves at most 4 toward the target and stops on it: 10 → 6 → 3 → 3.
    const double walk[] = {6, 3, 3};
    for (double expected : walk) {
        v = TSL::approach(v, 3, 4);
        EXPECT_EQ(v, expected);
    }
    EXPECT_EQ(TSL::approach(0, 10, 4), 4);
    EXPECT_EQ(TSL::approach(8, 10, 4), 10);

    EXPECT_EQ(TSL::sign(-2.5), -1);
    EXPECT_EQ(TSL::sign(0), 0);
    // Negative zero counts as zero.
    EXPECT_EQ(TSL::sign(-0.0), 0);
    EXPECT_EQ(TSL::sign(0.1), 1);
}

TEST_F(TSLMathTest, RoundToPrecision) {
    // 2.25 at one decimal gives 2.3, and -2.5 gives -2, so halves round toward positive infinity.
    // A precision of -2 rounds to hundreds: 1234 → 1200.
    EXPECT_DOUBLE_EQ(TSL::round(2.25, 1), 2.3);
    EXPECT_EQ(TSL::round(-2.5, 0), -2);
    EXPECT_EQ(TSL::round(1234, -2), 1200);
    EXPECT_DOUBLE_EQ(TSL::round(3.14159, 2), 3.14);
}

TEST_F(TSLMathTest, AngleCountsCounterClockwiseOnScreen) {
    struct Case { double x2, y2, expected; };
    // Screen y grows downward. So the point 10 above the start, (0, -10), is at 90 degrees, and
    // the point below it is at 270.
    const Case cases[] = {{10, 0, 0}, {0, -10, 90}, {-10, 0, 180}, {0, 10, 270}, {5, -5, 45}};
    for (const auto& c : cases)
        EXPECT_NEAR(TSL::angle(0, 0, c.x2, c.y2), c.expected, 1e-12) << c.x2 << ", " << c.y2;
    EXPECT_NEAR(TSL::angle(1, 1, 1, 11), 270, 1e-12);
}

TEST_F(TSLMathTest, DistancesBetweenPointsAndBoxes) {
    EXPECT_EQ(TSL::distance(3, 4), 5);
    EXPECT_EQ(TSL::distance(1, 1, 4, 5), 5);
    EXPECT_EQ(TSL::distanceSquared(3, 4), 25);

    struct Rects { double x1, y1, w1, h1, x2, y2, w2, h2, expected; };
    // distanceRects measures the gap between the nearest edges, and boxes that touch or overlap
    // give 0. A diagonal gap combines both axis gaps: box (20, 0, 5, 5) against (0, 20, 10, 10)
    // has gaps 20 - 10 = 10 and 20 - 5 = 15, so sqrt(100 + 225).
    const Rects rects[] = {
        {0, 0, 10, 10, 20, 0, 10, 10, 10},
        {20, 0, 10, 10, 0, 0, 10, 10, 10},
        {0, 0, 10, 10, 13, 14, 5, 5, 5},
        {0, 0, 10, 10, 5, 5, 10, 10, 0},
        {0, 0, 10, 10, 10, 0, 10, 10, 0},  // a shared edge is a gap of 0
        {0, 0, 10, 10, 0, 15, 10, 10, 5},
        {0, 15, 10, 10, 0, 0, 10, 10, 5},
        {20, 20, 5, 5, 0, 0, 10, 10, std::sqrt(200.0)},
        {20, 0, 5, 5, 0, 20, 10, 10, std::sqrt(325.0)},
        {0, 20, 5, 5, 20, 0, 10, 10, std::sqrt(325.0)},
    };
    for (const auto& r : rects)
        EXPECT_DOUBLE_EQ(TSL::distanceRects(r.x1, r.y1, r.w1, r.h1, r.x2, r.y2, r.w2, r.h2),
                         r.expected)
            << r.x1 << "," << r.y1 << " vs " << r.x2 << "," << r.y2;

    struct ToPoint { double px, py, expected; };
    // Against the box (0, 0, 10, 10), points inside or on the edge give 0. (13, 14) is 3 to the
    // right and 4 below, which gives 5.
    const ToPoint points[] = {
        {5, 5, 0}, {10, 10, 0}, {15, 5, 5}, {-3, 5, 3}, {5, -4, 4}, {5, 13, 3}, {13, 14, 5},
        {-3, -4, 5},
    };
    for (const auto& p : points)
        EXPECT_DOUBLE_EQ(TSL::distanceRectPoint(p.px, p.py, 0, 0, 10, 10), p.expected)
            << p.px << ", " << p.py;
}

TEST_F(TSLMathTest, MovingObjectsByName) {
    auto body = std::make_shared<Body>(0, 0);
    // angleXY places the object at a distance along an angle from a base point, (0, 0) by default.
    // 90 degrees points up, so y becomes -5. Angle 0 at distance 2 from (10, 20) gives (12, 20).
    TSL::angleXY(body, 90, 5);
    EXPECT_NEAR(body->x, 0, 1e-12);
    EXPECT_DOUBLE_EQ(body->y, -5);  // up the screen
    TSL::angleXY(body, 0, 2, 10, 20);
    EXPECT_DOUBLE_EQ(body->x, 12);
    EXPECT_DOUBLE_EQ(body->y, 20);

    auto anchor = std::make_shared<Body>(0, 0);
    body->x = 10;
    body->y = 0;
    // By default the turn is added to the current angle around the anchor, so (10, 0) turned 90
    // goes to (0, -10). With false the angle is set outright: 180 at the same distance of 10 gives
    // (-10, 0).
    TSL::rotateAround(body, anchor, 90);
    EXPECT_NEAR(body->x, 0, 1e-9);
    EXPECT_NEAR(body->y, -10, 1e-9);
    TSL::rotateAround(body, anchor, 180, false);
    EXPECT_NEAR(body->x, -10, 1e-9);
    EXPECT_NEAR(body->y, 0, 1e-9);

    body->x = 10;
    body->y = 0;
    // anchorTo pulls the object along the line to the anchor until it is at most the given
    // distance away. An object that is already closer is left alone.
    TSL::anchorTo(body, anchor, 4);
    EXPECT_DOUBLE_EQ(body->x, 4);
    EXPECT_DOUBLE_EQ(body->y, 0);
    TSL::anchorTo(body, anchor, 6);  // already nearer: stays
    EXPECT_DOUBLE_EQ(body->x, 4);

    body->x = 0;
    // stepTowards moves at most 3 and does not pass the target, so 9 goes to 10, not 12.
    TSL::stepTowards(body, 10, 0, 3);
    EXPECT_DOUBLE_EQ(body->x, 3);
    body->x = 9;
    TSL::stepTowards(body, 10, 0, 3);
    EXPECT_DOUBLE_EQ(body->x, 10);

    body->x = -5;
    body->y = 50;
    // Keeps the object inside the rectangle shrunk by the padding of 2 on each side: x -5 → 0 + 2,
    // and y 50 → 20 - 2.
    TSL::clampInRect(body, 0, 0, 20, 20, 2);
    EXPECT_EQ(body->x, 2);
    EXPECT_EQ(body->y, 18);
}

TEST_F(TSLMathTest, PointsAndObjectsWithoutMembers) {
    platform::Point p(10, 0);
    platform::Point origin;
    // Plain Points are moved directly, whether passed by reference or through a shared pointer.
    TSL::rotateAround(p, origin, 90);
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, -10, 1e-9);

    auto shared = std::make_shared<platform::Point>(0, 0);
    TSL::stepTowards(shared, 0, 10, 4);
    EXPECT_DOUBLE_EQ(shared->y, 4);

    // Missing members read as 0: the anchor acts as the origin.
    auto blank = std::make_shared<Blank>();
    auto body = std::make_shared<Body>(10, 0);
    // Blank's missing x and y read as 0, so the body at (10, 0) is pulled to 5 from (0, 0).
    TSL::anchorTo(body, blank, 5);
    EXPECT_DOUBLE_EQ(body->x, 5);
    TSL::angleXY(blank, 0, 5);  // nothing to write to; must not fail
    // A null object is ignored as well.
    TSL::angleXY(std::shared_ptr<Body>(), 0, 5);
}

TEST_F(TSLMathTest, ColourChannels) {
    // getColorRGB shifts red by 16 and green by 8 without masking. So a red of 0x100 spills into
    // bit 24, and a green of 0x1FF gives 0x1FF00.
    EXPECT_EQ(TSL::getColorRGB(0x12, 0x34, 0x56), 0x123456);
    EXPECT_EQ(TSL::getColorRGB(0x100, 0, 0), 0x1000000);  // channels are not masked
    EXPECT_EQ(TSL::getColorRGB(0, 0x1FF, 0), 0x1FF00);
    const int argb = static_cast<int>(0xFF123456u);
    // The channel getters read single bytes from an ARGB int. -1 has all bits set, so red is 0xFF.
    EXPECT_EQ(TSL::getRed(argb), 0x12);
    EXPECT_EQ(TSL::getGreen(argb), 0x34);
    EXPECT_EQ(TSL::getBlue(argb), 0x56);
    EXPECT_EQ(TSL::getRed(-1), 0xFF);
}

TEST_F(TSLMathTest, ColourFromHueSaturationValue) {
    struct Case { double h, s, v; int expected; };
    // Channels are scaled by 255 and truncated. A value of 0.5 gives 127 = 0x7F, and hue 1/12 at
    // full saturation gives green 0x7F. Hue 1 wraps round to red, and a negative hue gives 0.
    const Case cases[] = {
        {0, 1, 1, 0xFF0000},       {1.0 / 3, 1, 1, 0x00FF00}, {2.0 / 3, 1, 1, 0x0000FF},
        {1.0 / 12, 1, 1, 0xFF7F00}, {0.5, 0.5, 1, 0x7FFFFF},  {1, 1, 1, 0xFF0000},
        {0, 0, 0.5, 0x7F7F7F},     {-0.1, 1, 1, 0},  // a negative hue gives black
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSL::getColorHSV(c.h, c.s, c.v), c.expected)
            << "hsv(" << c.h << ", " << c.s << ", " << c.v << ")";
}

TEST_F(TSLMathTest, ColourInterpolationKeepsAlpha) {
    const int black = static_cast<int>(0xFF000000u);
    const int white = static_cast<int>(0xFFFFFFFFu);
    // All four channels, alpha included, are interpolated and truncated: 0xFF * 0.5 = 127.5 →
    // 0x7F. From 0 to 0x80FF0000 at 0.25, alpha is 0x80 / 4 = 0x20 and red is 255 / 4 = 63.75 →
    // 0x3F. The amount is clamped to [0, 1] and defaults to 1.
    EXPECT_EQ(TSL::colorLerp(black, white, 0.5), static_cast<int>(0xFF7F7F7Fu));
    EXPECT_EQ(TSL::colorLerp(0, static_cast<int>(0x80FF0000u), 0.25), 0x203F0000);
    EXPECT_EQ(TSL::colorLerp(black, white, 0), black);
    EXPECT_EQ(TSL::colorLerp(black, white, -1), black);
    EXPECT_EQ(TSL::colorLerp(black, white, 2), white);
    EXPECT_EQ(TSL::colorLerp(black, white), white);
}

TEST_F(TSLMathTest, RandomSequenceFromSeedOne) {
    EXPECT_EQ(TSL::setRandomSeed(1), 1);
    // rand scales the drawn fraction by its argument and truncates. 16807 / kModulus * 100 is
    // under 1, so the result is 0.
    EXPECT_EQ(TSL::rand(100), 0);  // 16807 / modulus * 100
    EXPECT_EQ(TSL::_seed, 16807);
    // getRandom advances the state once and returns the new state over the modulus: 16807 * 16807
    // = 282475249.
    EXPECT_EQ(TSL::getRandom(), 282475249 / kModulus);
    EXPECT_EQ(TSL::_seed, 282475249);
    // A further draw gives 282475249 * 16807 mod kModulus = 1622650073.
    TSL::rand(1);
    EXPECT_EQ(TSL::_seed, 1622650073);
    EXPECT_EQ(TSL::randomSeed, 1);  // the seed given, not the state
}

TEST_F(TSLMathTest, SeedsAreClamped) {
    struct Case { int32_t given, taken; };
    // Seeds are clamped to [1, kModulus - 1]: 0 and -5 become 1, and 2147483647 becomes
    // 2147483646. A state of 0 would never leave 0, as a later case shows.
    const Case cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {12345, 12345}};
    for (const auto& c : cases) {
        EXPECT_EQ(TSL::setRandomSeed(c.given), c.taken) << c.given;
        EXPECT_EQ(TSL::randomSeed, c.taken);
        EXPECT_EQ(TSL::_seed, c.taken);
    }
    for (int i = 0; i < 20; ++i) {
        // randomizeSeed picks a state inside the same range and also records it as randomSeed.
        TSL::randomizeSeed();
        EXPECT_GE(TSL::_seed, 1);
        EXPECT_LE(TSL::_seed, 2147483646);
        EXPECT_EQ(TSL::randomSeed, TSL::_seed);
    }
}

TEST_F(TSLMathTest, RandEdgesAndTheZeroState) {
    TSL::setRandomSeed(1);
    // rand(0) returns 0 but still advances the state to 16807, so the next call draws 282475249.
    EXPECT_EQ(TSL::rand(0), 0);
    EXPECT_EQ(TSL::rand(-10), -1);  // 282475249 / modulus * -10, toward zero
    // 1622650073 / kModulus * -10 is about -7.56, which truncates toward zero to -7.
    EXPECT_EQ(TSL::rand(-10), -7);

    TSL::_seed = 0;  // a fixed point of the generator
    EXPECT_EQ(TSL::getRandom(), 0);
    EXPECT_EQ(TSL::rand(50), 0);
    EXPECT_EQ(TSL::_seed, 0);
}

TEST_F(TSLMathTest, ChooseAndShuffleFollowTheSeed) {
    TSL::setRandomSeed(42);
    const std::vector<std::string> abc = {"a", "b", "c"};
    std::string picks;
    // Each choose call draws once. 42 * 16807 = 705894 is a tiny fraction of kModulus, so the
    // first pick is index 0, "a".
    for (int i = 0; i < 5; ++i) picks += TSL::choose(abc);
    EXPECT_EQ(picks, "abcab");

    TSL::setRandomSeed(1);
    std::vector<int> deck = {0, 1, 2, 3, 4, 5};
    // Six elements take five draws, one per swap, which leaves the state at the fifth value after
    // 1.
    TSL::shuffle(deck);
    EXPECT_EQ(deck, (std::vector<int>{4, 2, 1, 3, 5, 0}));
    EXPECT_EQ(TSL::_seed, 1144108930);  // one draw per swap

    std::vector<int> one = {7};
    // A single element needs no swap, so no draw is made and the state is unchanged.
    TSL::shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(TSL::_seed, 1144108930);
}

TEST_F(TSLMathTest, EmptyArraysGiveNothing) {
    const std::vector<std::string> none;
    TSL::setRandomSeed(1);
    // An empty list gives an empty string, a null pointer or a null Value, yet choose still draws
    // once.
    EXPECT_EQ(TSL::choose(none), "");
    EXPECT_EQ(TSL::_seed, 16807);  // the draw still happens
    EXPECT_EQ(TSL::next(std::string("a"), none), "");
    EXPECT_EQ(TSL::prev(std::string("a"), none, false), "");

    const std::vector<std::shared_ptr<Body>> bodies;
    EXPECT_EQ(TSL::choose(bodies), nullptr);
    EXPECT_TRUE(tessel::isNull(TSL::next(Value(1), std::vector<Value>{})));
}

TEST_F(TSLMathTest, NextAndPrev) {
    const std::vector<std::string> abc = {"a", "b", "c"};
    struct Case { bool forward; const char* current; bool loop; const char* expected; };
    // next and prev move one place, wrapping when loop is set and otherwise stopping at the ends.
    // A value that is not in the list counts as index -1. next then gives index 0. prev with loop
    // gives -2, wrapped to 1, "b". prev without loop stops at 0.
    const Case cases[] = {
        {true, "c", true, "a"},  {true, "a", false, "b"}, {true, "c", false, "c"},
        {false, "a", true, "c"}, {false, "a", false, "a"}, {false, "c", false, "b"},
        // Not in the array: index -1.
        {true, "x", true, "a"},  {true, "x", false, "a"}, {false, "x", true, "b"},
        {false, "x", false, "a"},
    };
    for (const auto& c : cases) {
        const std::string cur = c.current;
        EXPECT_EQ(c.forward ? TSL::next(cur, abc, c.loop) : TSL::prev(cur, abc, c.loop), c.expected)
            << (c.forward ? "next(" : "prev(") << cur << ", loop " << c.loop << ")";
    }
    const std::vector<std::string> single = {"only"};
    // With one element, every step lands on it.
    EXPECT_EQ(TSL::prev(std::string("x"), single), "only");
    EXPECT_EQ(TSL::next(std::string("only"), single), "only");
}

TEST_F(TSLMathTest, UntypedEqualityInArrays) {
    const std::vector<Value> mixed = {Value(std::string("2")), Value(1), Value(2.0)};
    // Numbers compare by value across integer and double but never equal strings or booleans. So
    // Value(2) skips the string "2" and matches 2.0 at index 2, and true does not match 1.
    EXPECT_EQ(TSL::indexOf(mixed, Value(2)), 2);  // equal numbers, whatever their kind
    EXPECT_EQ(TSL::indexOf(mixed, Value(std::string("2"))), 0);
    EXPECT_EQ(TSL::indexOf(mixed, Value(true)), -1);

    auto a = std::make_shared<Body>(0, 0);
    auto b = std::make_shared<Body>(0, 0);
    const std::vector<Value> objs = {Value(tessel::ObjectPtr(a)), Value(tessel::ObjectPtr(b))};
    EXPECT_EQ(TSL::indexOf(objs, Value(tessel::ObjectPtr(b))), 1);  // the same object, not alike

    // swap returns the other member of the pair: b when the value equals a, and a otherwise.
    // Value(1.0) equals Value(1), so the result is 5.
    EXPECT_EQ(TSL::swap(std::string("a"), std::string("a"), std::string("b")), "b");
    EXPECT_EQ(TSL::swap(std::string("c"), std::string("a"), std::string("b")), "a");
    EXPECT_EQ(tessel::toNumber(TSL::swap(Value(1.0), Value(1), Value(5))), 5);
}

TEST_F(TSLMathTest, Frames) {
    // frames lists from start to end inclusive, counting down when end is below start. The third
    // argument is the number of frames skipped between entries, so the step is skip + 1, and
    // frames(0, 5, 1) gives 0, 2, 4.
    EXPECT_EQ(TSL::frames(5, 1), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(TSL::frames(0, 6, 2), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(TSL::frames(0, 5, 1), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(TSL::frames(6, 0, 2), (std::vector<int>{6, 3, 0}));
    EXPECT_EQ(TSL::frames(3, 3), std::vector<int>{3});
    // A step of 0 or less would never reach the end.
    EXPECT_TRUE(TSL::frames(0, 5, -1).empty());
    // A skip of -1 means a step of 0 and a skip of -3 a step of -2; both give an empty list.
    EXPECT_TRUE(TSL::frames(5, 0, -3).empty());
    // Counting near the end of the Int range does not wrap around.
    EXPECT_EQ(TSL::frames(2147483646, 2147483647, 5), std::vector<int>{2147483646});

    std::vector<int> list = {1, 2, 3};
    // clear empties the list in place.
    TSL::clear(list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
