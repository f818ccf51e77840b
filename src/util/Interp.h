#pragma once
// Interpolation helpers for timed moves (the camera's eased pans use LerpAdd).
// Static functions only; the class exists so the functions answer by name.

#include "tessel/Object.h"

namespace util {

class Interp : public tessel::Object {
public:
    TESSEL_REFLECT()

    // The increment to add to `current` in this step so that a move from
    // `start` to `target` takes `time` seconds at the nominal frame rate;
    // 0 once `current` has reached or passed `target`.
    static double LerpAdd(double start, double target, double time, double current);
    // Maps `value` linearly from inMin..inMax onto outMin..outMax, unclamped.
    static double ConvLerp(double value, double inMin, double inMax, double outMin, double outMax);
    // a + t × (b − a) with t clamped to 0..1.
    static double Lerp(double a, double b, double t);
};

}  // namespace util
