#pragma once
// A spike hidden in its own tile that, on a timer, shoots one tile out in its
// direction, stays out for a while and slides back. While it is up (sliding
// out included) it kills the player and removes monsters it overlaps. It has
// no collision type: nothing finds it and it blocks nothing.
//
// Switches reach it by name (toggleObj, objState, strobeMode, initPosX,
// initPosY); its picture never changes with its strobe mode.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class TrapSpike : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells; spikeDir 0, 1, 2, 3 point it towards -x, -y,
    // +x and +y (pictures turned by 90, 0, 270, 180 degrees); any other value
    // points up and never leaves its tile. The loader passes the level's
    // "timeOn" as timeUp and "timeOff" as timeDown.
    TrapSpike(int x, int y, int spikeDir, int timeUp, int timeDown, int strobeMode, int layer);

    void update() override;
    // Pulls the spike back at once and switches it off or on; the timer runs on.
    virtual void toggleObj();

    // Pixels of one step out or back; a tile of 30 takes two steps.
    static constexpr double kSlideStep = 15;

    // The extended position, in pixels.
    int destX = 0;
    int destY = 0;
    // Steps spent retracted before extending, and extended before retracting.
    int timeDown = 0;
    int timeUp = 0;
    // The resting position, in pixels.
    int initPosX = 0;
    int initPosY = 0;
    int strobeMode = 0;
    // Steps since isUp last changed.
    int frameCounter = 0;
    // Extended or extending, and deadly.
    bool isUp = false;
    // Null only when the picture is missing from the assets.
    std::shared_ptr<tessel::graphics::Image> img;
    // Off: the spike never leaves its tile, though its timer runs on.
    bool objState = true;

private:
    bool killsNow(int bodyMode) const;
};
