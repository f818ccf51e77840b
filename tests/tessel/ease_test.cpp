/*
 * Checks the easing curves in Ease against values worked out beforehand. The table kCurves pairs
 * each curve's name and function with its expected outputs at six fixed times, and the first test
 * walks every row. The other tests pin the exact end values, the overshoot of the back curves,
 * what happens outside the range 0 to 1, and the class constants. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tessel/utils/Ease.h"

using tessel::utils::Ease;

namespace {

// One row of the table. at[i] is compared with fn(ts[i]) in the first test, so the six slots must
// stay in the same order as ts there.
struct Curve {
    const char* name;
    double (*fn)(double);
    double at[6];  // t = 0, 0.1, 0.25, 0.5, 0.75, 1
};

// Worked out from the curves' definitions, independently of this code.
const Curve kCurves[] = {
    {"quadIn", Ease::quadIn, {0.0, 0.010000000000000002, 0.0625, 0.25, 0.5625, 1.0}},
    {"quadOut", Ease::quadOut, {0.0, 0.19, 0.4375, 0.75, 0.9375, 1.0}},
    {"quadInOut", Ease::quadInOut, {0.0, 0.020000000000000004, 0.125, 0.5, 0.875, 1.0}},
    {"cubeIn", Ease::cubeIn, {0.0, 0.0010000000000000002, 0.015625, 0.125, 0.421875, 1.0}},
    {"cubeOut", Ease::cubeOut, {0.0, 0.2709999999999999, 0.578125, 0.875, 0.984375, 1.0}},
    {"cubeInOut", Ease::cubeInOut, {0.0, 0.004000000000000001, 0.0625, 0.5, 0.9375, 1.0}},
    {"quartIn", Ease::quartIn, {0.0, 0.00010000000000000002, 0.00390625, 0.0625, 0.31640625, 1.0}},
    {"quartOut", Ease::quartOut, {0.0, 0.3439, 0.68359375, 0.9375, 0.99609375, 1.0}},
    {"quartInOut", Ease::quartInOut, {0.0, 0.0008000000000000001, 0.03125, 0.5, 0.96875, 1.0}},
    {"quintIn", Ease::quintIn, {0.0, 1.0000000000000003e-05, 0.0009765625, 0.03125, 0.2373046875, 1.0}},
    {"quintOut", Ease::quintOut, {0.0, 0.40950999999999993, 0.7626953125, 0.96875, 0.9990234375, 1.0}},
    {"quintInOut", Ease::quintInOut, {0.0, 0.00016000000000000004, 0.015625, 0.5, 0.984375, 1.0}},
    {"sineIn", Ease::sineIn, {0.0, 0.01231165940486223, 0.07612046748871326, 0.2928932188134524, 0.6173165676349102, 0.9999999999999999}},
    {"sineOut", Ease::sineOut, {0.0, 0.15643446504023087, 0.3826834323650898, 0.7071067811865475, 0.9238795325112867, 1.0}},
    {"sineInOut", Ease::sineInOut, {0.0, 0.024471741852423234, 0.1464466094067262, 0.49999999999999994, 0.8535533905932737, 1.0}},
    {"bounceIn", Ease::bounceIn, {0.0, 0.01187500000000008, 0.02734375, 0.234375, 0.52734375, 1.0}},
    {"bounceOut", Ease::bounceOut, {0.0, 0.07562500000000001, 0.47265625, 0.765625, 0.97265625, 1.0}},
    {"bounceInOut", Ease::bounceInOut, {0.0, 0.030000000000000027, 0.1171875, 0.5, 0.8828125, 1.0}},
    {"circIn", Ease::circIn, {0.0, 0.005012562893380035, 0.031754163448145745, 0.1339745962155614, 0.3385621722338523, 1.0}},
    {"circOut", Ease::circOut, {0.0, 0.4358898943540673, 0.6614378277661477, 0.8660254037844386, 0.9682458365518543, 1.0}},
    {"circInOut", Ease::circInOut, {0.0, 0.010102051443364402, 0.0669872981077807, 0.5, 0.9330127018922193, 1.0}},
    {"expoIn", Ease::expoIn, {0.0009765625, 0.001953125, 0.005524271728019903, 0.03125, 0.1767766952966369, 1.0}},
    {"expoOut", Ease::expoOut, {0.0, 0.5, 0.8232233047033631, 0.96875, 0.99447572827198, 0.9990234375}},
    {"expoInOut", Ease::expoInOut, {0.00048828125, 0.001953125, 0.015625, 0.5, 0.984375, 0.99951171875}},
    {"backIn", Ease::backIn, {0.0, -0.014314220000000002, -0.06413656250000001, -0.08769750000000004, 0.1825903124999999, 0.9999999999999998}},
    {"backOut", Ease::backOut, {2.220446049250313e-16, 0.4088279800000001, 0.8174096875000001, 1.0876975, 1.0641365625, 1.0}},
    {"backInOut", Ease::backInOut, {0.0, -0.023225280000000004, -0.04384875000000002, 0.5000000000000001, 1.04384875, 1.0}},
};

TEST(EaseTest, EveryCurveAtSeveralPoints) {
    const double ts[6] = {0, 0.1, 0.25, 0.5, 0.75, 1};
    // Adding or dropping a row means changing this count too, or the test stops here before
    // checking any values.
    ASSERT_EQ(std::size(kCurves), 27u);
    // The tolerance is an absolute 1e-15, a few ulps near 1, so each expected value must match
    // almost to the last bit. For example, sineIn(1) is expected as 0.9999999999999999, not 1.0.
    for (const Curve& c : kCurves)
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(c.fn(ts[i]), c.at[i], 1e-15) << c.name << " at t = " << ts[i];
}

TEST(EaseTest, ExactValuesAtTheEnds) {
    // Exact comparisons, because the expo curves do not land on 0 and 1 at their ends. expoIn(0)
    // is 0.0009765625, expoOut(1) is 1 minus that, and expoInOut is off by half of it at each end.
    EXPECT_EQ(Ease::expoIn(0), 0.0009765625);
    EXPECT_EQ(Ease::expoOut(1), 1 - 0.0009765625);
    EXPECT_EQ(Ease::expoInOut(0), 0.5 * 0.0009765625);
    EXPECT_EQ(Ease::expoInOut(1), 1 - 0.5 * 0.0009765625);
    EXPECT_EQ(Ease::bounceOut(0.5), 0.765625);
}

TEST(EaseTest, BackCurvesOvershoot) {
    // Near t = 0.42, backIn dips to about -0.1 (within 1e-3). backOut rises above 1 at the
    // mirrored point 0.58.
    EXPECT_NEAR(Ease::backIn(0.42), -0.1, 1e-3);
    EXPECT_LT(Ease::backIn(0.42), 0);
    EXPECT_GT(Ease::backOut(0.58), 1);
}

TEST(EaseTest, NoClampingOutsideTheUnitRange) {
    // Inputs outside 0 to 1 are not clamped. quadIn(2) gives 4 and quadIn(-1) gives 1, while the
    // circ curves return NaN rather than a bounded value.
    EXPECT_EQ(Ease::quadIn(2), 4);
    EXPECT_EQ(Ease::quadIn(-1), 1);
    EXPECT_EQ(Ease::cubeIn(-1), -1);
    EXPECT_TRUE(std::isnan(Ease::circIn(2)));
    EXPECT_TRUE(std::isnan(Ease::circOut(-1)));
    EXPECT_TRUE(std::isnan(Ease::circInOut(-1)));
}

TEST(EaseTest, Constants) {
    // EXPECT_DOUBLE_EQ allows about four ulps, so these lines fix each constant's value as it
    // stands.
    EXPECT_DOUBLE_EQ(Ease::PI, 3.141592653589793);
    EXPECT_DOUBLE_EQ(Ease::PI2, 1.5707963267948966);
    EXPECT_DOUBLE_EQ(Ease::EL, 13.962634015954636);
    EXPECT_DOUBLE_EQ(Ease::B1, 0.36363636363636365);
    EXPECT_DOUBLE_EQ(Ease::B2, 0.7272727272727273);
    EXPECT_DOUBLE_EQ(Ease::B3, 0.5454545454545454);
    EXPECT_DOUBLE_EQ(Ease::B4, 0.9090909090909091);
    EXPECT_DOUBLE_EQ(Ease::B5, 0.8181818181818182);
    EXPECT_DOUBLE_EQ(Ease::B6, 0.9545454545454546);
}

}  // namespace
