#pragma once
// A climbable tile. Each step it tells the level's players whose box centre
// lies inside it that they are over a ladder; the player clears that flag
// itself at the end of its own step.

#include "tessel/Entity.h"

class TheLadder : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    TheLadder(int x, int y, int layer);

    void update() override;

    // Shared with TheFence, which is built and behaves the same way.
    static void setUpClimbable(tessel::Entity& tile, int x, int y, int layer);
    static void markClimbers(tessel::Entity& tile);
};
