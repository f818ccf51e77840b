#pragma once
// A climbable tile that looks and behaves exactly like a ladder. It is a class
// of its own so that levels and class-name tests can tell the two apart.

#include "tessel/Entity.h"

class TheFence : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    TheFence(int x, int y, int layer);

    void update() override;
};
