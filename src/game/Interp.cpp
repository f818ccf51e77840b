#include "game/Interp.h"

#include <cmath>

#include "tessel/TSL.h"
#include "util/Interp.h"

namespace {
double arg(const std::vector<tessel::Value>& args, size_t i) {
    return i < args.size() ? tessel::toNumber(args[i]) : std::nan("");
}
}  // namespace

TESSEL_DEFINE_CLASS(Interp, "Interp", tessel::Object) {
    info.method("LerpAdd", [](tessel::Object&, const std::vector<tessel::Value>& a) {
        return tessel::Value(Interp::LerpAdd(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3)));
    });
    info.method("ConvLerp", [](tessel::Object&, const std::vector<tessel::Value>& a) {
        return tessel::Value(
            Interp::ConvLerp(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4)));
    });
    info.method("Lerp", [](tessel::Object&, const std::vector<tessel::Value>& a) {
        return tessel::Value(Interp::Lerp(arg(a, 0), arg(a, 1), arg(a, 2)));
    });
}

double Interp::LerpAdd(double start, double target, double time, double current) {
    if (target == start) return 0;
    if (target > start && target <= current) return 0;
    if (target < start && target >= current) return 0;
    if (time == 0) return target - start;
    return (target - start) / (time * tessel::TSL::frameRate);
}

double Interp::ConvLerp(double value, double inMin, double inMax, double outMin, double outMax) {
    return util::Interp::ConvLerp(value, inMin, inMax, outMin, outMax);
}

double Interp::Lerp(double a, double b, double t) { return util::Interp::Lerp(a, b, t); }
