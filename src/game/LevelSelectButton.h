#pragma once
// One level button of the hub: releasing the left mouse button over it starts
// its level.

#include "tessel/Entity.h"

class LevelSelectButton : public tessel::Entity {
public:
    TESSEL_REFLECT()

    static constexpr int kSize = 64;
    // Column and row count in 32-pixel units.
    static constexpr int kGrid = 32;

    LevelSelectButton(int column, int row, int levelNo);

    void update() override;

    int levelNo = 0;
};
