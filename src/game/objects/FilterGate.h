#pragma once
// Thin gates that recolour what crosses them: a player, a monster, a moving
// block (wall, spike, one-shot wall, moving wall gun), a projectile or a
// moving monster gun in an active filter gate takes the gate's filter strobe
// mode and the picture of that mode. `FilterGate` is the vertical beam at the
// left edge of its cell, `FilterGateHori` the horizontal one at the top edge.
//
// The victims are found by collision type and told apart by their exact
// class names; everything but the player and the monster is reached through
// the member table (`strobeMode`, `img`), so the gates need none of the
// movers' classes.

#include <memory>
#include <string>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

// What the two filter gates share; each reports its own class name.
class FilterGateBase : public tessel::Entity {
public:
    // The gate is on; only an "on" gate filters.
    bool objState = true;
    int strobeMode = 0;
    // The mode the gate gives to what crosses it.
    int filterStrobeMode = 0;
    // The picture of `filterStrobeMode`; null for a mode without one.
    std::shared_ptr<tessel::graphics::Image> img;

    // The graphic becomes `img` while on and nothing while off.
    virtual void spriteChange();
    // Flips `objState`, then redraws.
    virtual void toggleObj();
    // Hidden between pulses in mode 1, shown otherwise.
    virtual void strobeCheck();
    // Filters at most one body of each kind per step.
    virtual void collisionCheck();
    void update() override;

    // The picture of `cls` (an exact class name) for strobe mode `mode`, or
    // empty when that class has none for the mode.
    static const std::string& pictureFor(const std::string& cls, int mode);
    // Gives `body` the strobe mode `mode` and the picture that goes with it;
    // a mode without a picture keeps the body's picture and graphic.
    static void filter(tessel::Entity& body, int mode);

protected:
    FilterGateBase(int x, int y, int filterStrobeMode, int strobeMode, int layer, int boxWidth,
                   int boxHeight, const std::string& pictureBase);
};

class FilterGate : public FilterGateBase {
public:
    TESSEL_REFLECT()

    // x and y are tile cells. The box is 4 pixels wide and one tile high.
    FilterGate(int x, int y, int filterStrobeMode, int strobeMode, int layer);
};

class FilterGateHori : public FilterGateBase {
public:
    TESSEL_REFLECT()

    // x and y are tile cells. The box is one tile wide and 4 pixels high.
    FilterGateHori(int x, int y, int filterStrobeMode, int strobeMode, int layer);
};
