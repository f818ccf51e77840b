#pragma once
// A door to another level: a player standing on it and pressing the interact
// key leaves for the portal's level.

#include <optional>

#include "tessel/Entity.h"

class LevelPortal : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x, y in tile cells.
    LevelPortal(int x, int y, int layer, int levelNo);

    // No level or -1: this portal's own level; 0: the hub; any other: that
    // level. The new world takes over at the end of the step.
    virtual void loadLevel(std::optional<int> levelID = std::nullopt);

    int levelNo = 0;
};
