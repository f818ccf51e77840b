/*
 * Closed-form easing curves that map t = 0 to 0 and t = 1 to 1, except that the expo curves come
 * within 2^-10 of one or both ends. Each in-out form joins an in half to an out half, and the two
 * halves give 0.5 at t = 0.5. The three bounce curves share one piecewise helper.
 */
#include "tessel/utils/Ease.h"

#include <cmath>

namespace tessel::utils {

namespace {

// Four parabolas of the same curvature, each one lower than the last bounce.
double bounce(double x) {
    // 7.5625 is 2.75 squared, so this parabola reaches 1 exactly at B1. Each later parabola
    // touches 1 at both of its breakpoints. For example, at x = B1 the second gives 7.5625 × (0.5
    // / 2.75)² = 0.25, plus 0.75, which is 1.
    if (x < Ease::B1) return 7.5625 * x * x;
    if (x < Ease::B2) return 7.5625 * (x - Ease::B3) * (x - Ease::B3) + 0.75;
    if (x < Ease::B4) return 7.5625 * (x - Ease::B5) * (x - Ease::B5) + 0.9375;
    // At x = 1 this gives 7.5625 × (0.125 / 2.75)² = 0.015625, plus 0.984375, which is 1.
    return 7.5625 * (x - Ease::B6) * (x - Ease::B6) + 0.984375;
}

}  // namespace

double Ease::quadIn(double t) { return t * t; }

double Ease::quadOut(double t) { return -t * (t - 2); }

double Ease::quadInOut(double t) {
    if (t <= 0.5) return t * t * 2;
    double u = t - 1;
    return 1 - u * u * 2;
}

double Ease::cubeIn(double t) { return t * t * t; }

double Ease::cubeOut(double t) {
    double u = t - 1;
    return 1 + u * u * u;
}

double Ease::cubeInOut(double t) {
    if (t <= 0.5) return t * t * t * 4;
    double u = t - 1;
    return 1 + u * u * u * 4;
}

double Ease::quartIn(double t) { return t * t * t * t; }

double Ease::quartOut(double t) {
    double u = t - 1;
    return 1 - u * u * u * u;
}

double Ease::quartInOut(double t) {
    if (t <= 0.5) return t * t * t * t * 8;
    double u = t * 2 - 2;
    return (1 - u * u * u * u) / 2 + 0.5;
}

double Ease::quintIn(double t) { return t * t * t * t * t; }

double Ease::quintOut(double t) {
    double u = t - 1;
    return u * u * u * u * u + 1;
}

double Ease::quintInOut(double t) {
    double u = t * 2;
    if (u < 1) return u * u * u * u * u / 2;
    u -= 2;
    return (u * u * u * u * u + 2) / 2;
}

double Ease::sineIn(double t) { return 1 - std::cos(t * PI / 2); }

double Ease::sineOut(double t) { return std::sin(t * PI / 2); }

double Ease::sineInOut(double t) { return -std::cos(PI * t) / 2 + 0.5; }

double Ease::bounceIn(double t) { return 1 - bounce(1 - t); }

double Ease::bounceOut(double t) { return bounce(t); }

double Ease::bounceInOut(double t) {
    // Each half squeezes the whole bounce into half the time and half the height, and both halves
    // give 0.5 at t = 0.5.
    if (t < 0.5) return (1 - bounce(1 - t * 2)) / 2;
    return bounce(t * 2 - 1) / 2 + 0.5;
}

double Ease::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }

double Ease::circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }

double Ease::circInOut(double t) {
    if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) / -2;
    return (std::sqrt(1 - (t * 2 - 2) * (t * 2 - 2)) + 1) / 2;
}

// At t = 0 this gives 2^-10, about 0.00098; at t = 1 it gives exactly 1.
double Ease::expoIn(double t) { return std::pow(2, 10 * (t - 1)); }

double Ease::expoOut(double t) { return -std::pow(2, -10 * t) + 1; }

double Ease::expoInOut(double t) {
    if (t < 0.5) return std::pow(2, 10 * (t * 2 - 1)) / 2;
    return (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}

// 2.70158 is 1.70158 + 1, so backIn(1) = 1. The result stays below 0 while t < 1.70158 / 2.70158,
// about 0.63.
double Ease::backIn(double t) { return t * t * (2.70158 * t - 1.70158); }

double Ease::backOut(double t) {
    double v = t - 1;
    return 1 - v * v * (-2.70158 * v - 1.70158);
}

double Ease::backInOut(double t) {
    double u = t * 2;
    if (u < 1) return u * u * (2.70158 * u - 1.70158) / 2;
    double v = u - 2;
    return (1 - v * v * (-2.70158 * v - 1.70158)) / 2 + 0.5;
}

}  // namespace tessel::utils
