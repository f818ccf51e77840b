#pragma once
// Interpolation helpers for timed moves (the camera's eased pans use LerpAdd).
// Static functions only; the class exists so the functions answer by name.

#include <cmath>
#include <vector>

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

    // LerpAdd with the move spread over `frameRate` steps a second.
    static double LerpAddAt(double start, double target, double time, double current,
                            double frameRate);
    // Registers LerpAdd, ConvLerp and Lerp of class C by name.
    template <class C>
    static void registerFunctions(tessel::ClassInfo& info);
};

template <class C>
void Interp::registerFunctions(tessel::ClassInfo& info) {
    auto arg = [](const std::vector<tessel::Value>& a, size_t i) {
        return i < a.size() ? tessel::toNumber(a[i]) : std::nan("");
    };
    info.method("LerpAdd", [arg](tessel::Object&, const std::vector<tessel::Value>& a) {
        return tessel::Value(C::LerpAdd(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)));
    });
    info.method("ConvLerp", [arg](tessel::Object&, const std::vector<tessel::Value>& a) {
        return tessel::Value(C::ConvLerp(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)));
    });
    info.method("Lerp", [arg](tessel::Object&, const std::vector<tessel::Value>& a) {
        return tessel::Value(C::Lerp(arg(a, 0), arg(a, 1), arg(a, 2)));
    });
}

}  // namespace util
