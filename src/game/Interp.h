#pragma once
// The same interpolation functions as util::Interp, except that LerpAdd
// spreads the move over the measured frame rate instead of the nominal one.

#include "tessel/Object.h"

class Interp : public tessel::Object {
public:
    TESSEL_REFLECT()

    static double LerpAdd(double start, double target, double time, double current);
    static double ConvLerp(double value, double inMin, double inMax, double outMin, double outMax);
    static double Lerp(double a, double b, double t);
};
