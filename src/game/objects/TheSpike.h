#pragma once
// A deadly tile, always shown, turned to face one of four directions. It
// kills players and removes monsters according to its strobe mode: mode 2
// acts only on a pulse; every other mode acts always, except on bodies in
// strobe mode 1 between pulses.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class TheSpike : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells; spikeDir 0, 1, 2, 3 turn the picture by 90, 0,
    // 270 and 180 degrees.
    TheSpike(int x, int y, int strobeMode, int spikeDir, int layer);

    void update() override;

    // Whether a spike in `spikeMode` kills a body in `bodyMode` now.
    static bool isLethal(int spikeMode, int bodyMode, bool strobeState);
    // The picture's angle for a direction.
    static double angleFor(int spikeDir);

    int strobeMode = 0;
    // The picture, also the graphic; null when the asset is missing.
    std::shared_ptr<tessel::graphics::Image> img;
};
