#pragma once
// A vertical laser beam at the left edge of its tile that destroys what
// crosses it: it kills the player and takes monsters, moving blocks, moving
// monster guns and projectiles out of the level. A body in strobe mode 1 is
// spared between pulses, and a mode-1 player falling through fast enough is
// spared on the pulse too. A lever switches the beam on and off; only a
// pressure plate also makes it redraw.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class LaserGate : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    LaserGate(int x, int y, int strobeMode, int layer);

    void update() override;
    // Shows the beam while on, nothing while off.
    virtual void spriteChange();
    // On or off; the picture stays as it is.
    virtual void toggleObj();
    virtual void collisionCheck();
    // Hidden between pulses in strobe mode 1.
    virtual void strobeCheck();

    // On.
    bool objState = true;
    int strobeMode = 0;
    std::shared_ptr<tessel::graphics::Image> img;

    // What every laser gate does in a step, whatever its shape.
    static void strobeCheckOf(tessel::Entity& gate, int strobeMode);
    static void collisionCheckOf(tessel::Entity& gate, bool objState, int strobeMode);
    static void spriteChangeOf(tessel::Entity& gate, bool objState,
                               const std::shared_ptr<tessel::graphics::Image>& img);
};
