#pragma once
// Entities that carry a given mask, for the mask tests.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/Mask.h"

namespace tessel::testing {

// An entity at (x, y) carrying `mask` (assigned through the entity's setter).
inline EntityPtr carrying(const MaskPtr& mask, double x = 0, double y = 0) {
    return std::make_shared<Entity>(x, y, nullptr, mask);
}

// An entity without a mask whose box is w × h from (x, y), origin (ox, oy).
inline EntityPtr plainBox(double x, double y, int w, int h, int ox = 0, int oy = 0) {
    auto e = std::make_shared<Entity>(x, y);
    e->width = w;
    e->height = h;
    e->originX = ox;
    e->originY = oy;
    return e;
}

}  // namespace tessel::testing
