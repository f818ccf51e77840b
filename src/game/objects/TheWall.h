#pragma once
// One solid tile of a level's grid. Besides being solid ("wall") it puts a
// player whose position point got inside it back at a fixed place, so a
// player pushed into the grid cannot stay stuck there.

#include "tessel/Entity.h"

class TheWall : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    TheWall(int x, int y, int layer);

    void update() override;

    // Where a stuck player is put, in world pixels.
    static constexpr double unstickX = 305;
    static constexpr double unstickY = 225;
};
