#pragma once
// A point with a dot product: polygon vertices and the unit axes the
// separating-axis tests project onto.

#include "platform/geom.h"

namespace tessel::math {

struct Vector : platform::Point {
    Vector() = default;
    Vector(double px, double py) : platform::Point(px, py) {}

    double dot(const platform::Point& v) const { return v.x * x + v.y * y; }
};

}  // namespace tessel::math
