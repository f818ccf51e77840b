#pragma once
// A horizontal laser beam at the top edge of its tile; otherwise it does
// what a LaserGate does, though it is not one by class.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class LaserGateHori : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    LaserGateHori(int x, int y, int strobeMode, int layer);

    void update() override;
    virtual void spriteChange();
    virtual void toggleObj();
    virtual void strobeCheck();
    virtual void collisionCheck();

    bool objState = true;
    int strobeMode = 0;
    std::shared_ptr<tessel::graphics::Image> img;
};
