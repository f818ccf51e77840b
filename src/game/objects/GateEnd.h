#pragma once
// A small solid piece that closes the open end of a gate. Placed in pixels.

#include "tessel/Entity.h"

class GateEnd : public tessel::Entity {
public:
    TESSEL_REFLECT()

    GateEnd(int x, int y, int layer);
};
