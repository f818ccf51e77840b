#pragma once
// The level-select hub: a background picture, one button per level, and the
// system mouse pointer shown.

#include "tessel/World.h"

namespace lvls {

class VDKLvlSelect : public tessel::World {
public:
    TESSEL_REFLECT()

    VDKLvlSelect();

    // Alt held while key 115 is released quits.
    void update() override;
};

}  // namespace lvls
