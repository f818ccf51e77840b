#pragma once
// Thin solid bars ("wall") that let everything through while the main
// player's strobe mode is the gate's check mode. `CheckGate` is the vertical
// bar at the left edge of its cell, `CheckGateHori` the horizontal one over
// the top 4 pixels of its cell (its position sits 4 pixels lower, at the
// bar's bottom edge, and its picture is the vertical one turned by 90 degrees).
// The gate's own strobe mode only decides when it is shown.

#include <memory>
#include <string>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

// What the two check gates share; each reports its own class name.
class CheckGateBase : public tessel::Entity {
public:
    // The gate is on; an "off" gate blocks nothing.
    bool objState = true;
    // Visibility only: mode 1 hides the gate between pulses.
    int strobeMode = 0;
    // The main player's strobe mode that opens the gate.
    int checkStrobeMode = 0;
    // "gfx/checkGate_<strobeMode><checkStrobeMode>.png"; null for a pair
    // without a picture.
    std::shared_ptr<tessel::graphics::Image> img;

    // The graphic becomes `img` while on and nothing while off.
    virtual void spriteChange();
    // Flips `objState`, then redraws.
    virtual void toggleObj();

    // The picture of a mode pair, or empty for a pair without one.
    static std::string pictureFor(int strobeMode, int checkStrobeMode);

protected:
    CheckGateBase(int checkStrobeMode, int strobeMode, int layer);

    bool hiddenByStrobe() const;
    // Solid while on and the main player's mode differs from the check mode.
    bool blocks() const;
};

class CheckGate : public CheckGateBase {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    CheckGate(int x, int y, int checkStrobeMode, int strobeMode, int layer);

    // Off: hidden and open. On: shown by the strobe rule, solid unless the
    // main player's mode matches.
    void update() override;
};

class CheckGateHori : public CheckGateBase {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    CheckGateHori(int x, int y, int checkStrobeMode, int strobeMode, int layer);

    // Shown by the strobe rule whether on or off (an off gate has no
    // graphic), solid while on unless the main player's mode matches.
    void update() override;
};
