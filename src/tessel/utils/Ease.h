#pragma once
// Easing curves for tweens: each maps linear progress t (0 at the start, 1 at
// the end) to the eased progress the tween applies. Stateless; tweens hold
// them as plain function values. Arguments outside 0..1 are not clamped.

namespace tessel::utils {

class Ease {
public:
    Ease() = delete;

    static constexpr double PI = 3.141592653589793;
    static constexpr double PI2 = PI / 2;
    static constexpr double EL = 2 * PI / 0.45;
    // Breakpoints and centres of the bounce curve.
    static constexpr double B1 = 1 / 2.75;
    static constexpr double B2 = 2 / 2.75;
    static constexpr double B3 = 1.5 / 2.75;
    static constexpr double B4 = 2.5 / 2.75;
    static constexpr double B5 = 2.25 / 2.75;
    static constexpr double B6 = 2.625 / 2.75;

    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
};

}  // namespace tessel::utils
