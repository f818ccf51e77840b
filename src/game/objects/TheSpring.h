#pragma once
// A bounce pad filling the lower half of its tile. A body coming down onto it
// leaves upwards a quarter faster than it arrived.

#include "tessel/Entity.h"

class TheSpring : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells. `jumpHeight` is accepted from level files but
    // the bounce factor is fixed.
    TheSpring(int x, int y, int layer, double jumpHeight = 12);

    void update() override;

    static constexpr double bounceFactor = -1.25;

private:
    // The body's box meets the spring's horizontally, touching edges included.
    bool overlapsHorizontally(const tessel::Entity& e) const;
};
