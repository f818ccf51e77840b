/*
 * LerpAdd spreads a move over the assigned frame rate, and the class registration exposes LerpAdd,
 * ConvLerp and Lerp by name.
 */
#include "util/Interp.h"

#include "tessel/TSL.h"

namespace util {

TESSEL_DEFINE_CLASS(Interp, "util.Interp", tessel::Object) {
    Interp::registerFunctions<Interp>(info);
}

double Interp::LerpAdd(double start, double target, double time, double current) {
    // The nominal rate, not the measured one, so the step size does not
    // wobble with the frame timing.
    return LerpAddAt(start, target, time, current, tessel::TSL::assignedFrameRate);
}

double Interp::LerpAddAt(double start, double target, double time, double current,
                         double frameRate) {
    if (target == start) return 0;
    if (target > start && target <= current) return 0;
    if (target < start && target >= current) return 0;
    // A time of zero covers the whole distance in one step.
    if (time == 0) return target - start;
    // For example, start 0, target 10 and time 2 at 60 steps a second add 10 / 120, about 0.083,
    // each step.
    return (target - start) / (time * frameRate);
}

double Interp::ConvLerp(double value, double inMin, double inMax, double outMin, double outMax) {
    return outMin + (outMax - outMin) / (inMax - inMin) * (value - inMin);
}

double Interp::Lerp(double a, double b, double t) {
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    return a + t * (b - a);
}

}  // namespace util
