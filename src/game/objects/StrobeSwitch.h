#pragma once
// A hand switch that sets its targets' strobe modes: each press turns it on
// or off, and every target in its switch-id range takes the matching mode,
// redraws, and (for guns, when both gun modes are given) gives the matching
// mode to what it fires from then on.

#include <memory>

#include "game/objects/LeverStock.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class StrobeSwitch : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells; a platform strobe of -1 (either one) leaves the
    // targets' projectile strobe mode alone.
    StrobeSwitch(int x, int y, int switchIDstart, int switchIDend, int layer, int strobeOn,
                 int strobeOff, int platformStrobeOn, int platformStrobeOff);

    // One press of the interact key.
    virtual void toggleState();
    // Makes, with the level, what throwing this lever either way makes its
    // targets take (see LeverStock); reports nothing about missing ids.
    void stockTargets(HeldPictures& held) const;

    int switchIDstart = -1;
    int switchIDend = -1;
    bool switchState = false;
    int strobeOn = 0;
    int strobeOff = 0;
    int platformStrobeOn = 0;
    int platformStrobeOff = 0;
    std::shared_ptr<tessel::graphics::Image> img_off;
    std::shared_ptr<tessel::graphics::Image> img_on;
};
