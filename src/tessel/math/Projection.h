#pragma once
// An interval on an axis: where a shape lies when projected onto it.

#include <string>

#include "tessel/Object.h"

namespace tessel::math {

class Projection : public Object {
public:
    TESSEL_REFLECT()

    double min = 0;
    double max = 0;

    // True for disjoint intervals (intervals that share a point are not).
    virtual bool overlaps(const Projection& other) const;
    virtual double getOverlap(const Projection& other) const;
    std::string toString() const override;
};

}  // namespace tessel::math
