/*
 * Holds an interval's min and max, registers both with reflection, and provides the disjointness
 * test, a length measure between two intervals and a bracketed text form.
 */
#include "tessel/math/Projection.h"

namespace tessel::math {

TESSEL_DEFINE_CLASS(Projection, "tessel.math.Projection", Object) {
    reflect::plainField(info, "min", &Projection::min);
    reflect::plainField(info, "max", &Projection::max);
}

// Touching ends count as not disjoint: for [0, 2] and [2, 4], 4 < 0 and 2 > 2 are both false, so
// the result is false.
bool Projection::overlaps(const Projection& other) const {
    return other.max < min || other.min > max;
}

double Projection::getOverlap(const Projection& other) const {
    return max > other.max ? max - other.min : other.max - min;
}

std::string Projection::toString() const {
    return "[ " + toText(Value(min)) + ", " + toText(Value(max)) + " ]";
}

}  // namespace tessel::math
