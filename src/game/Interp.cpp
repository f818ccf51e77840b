/*
 * Forwards each call to util::Interp and registers the functions with the class's reflection info;
 * only LerpAdd adds an argument, passing TSL::frameRate as the rate it spreads the move over.
 */
#include "game/Interp.h"

#include "tessel/TSL.h"
#include "util/Interp.h"

TESSEL_DEFINE_CLASS(Interp, "Interp", tessel::Object) {
    util::Interp::registerFunctions<Interp>(info);
}

double Interp::LerpAdd(double start, double target, double time, double current) {
    return util::Interp::LerpAddAt(start, target, time, current, tessel::TSL::frameRate);
}

double Interp::ConvLerp(double value, double inMin, double inMax, double outMin, double outMax) {
    return util::Interp::ConvLerp(value, inMin, inMax, outMin, outMax);
}

double Interp::Lerp(double a, double b, double t) { return util::Interp::Lerp(a, b, t); }
