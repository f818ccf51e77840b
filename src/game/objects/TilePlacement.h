#pragma once
// Most level objects stand on the tile their node names, with a box from
// their top-left corner; this is that placement, in one place.

#include "game/TheWorld.h"
#include "tessel/Entity.h"

// Puts `e` at tile (cellX, cellY) with a width × height box whose origin is
// its top-left corner.
inline void placeOnTile(tessel::Entity& e, int cellX, int cellY, int width, int height) {
    e.width = width;
    e.height = height;
    e.originX = 0;
    e.originY = 0;
    e.x = static_cast<double>(cellX) * TheWorld::tileRes;
    e.y = static_cast<double>(cellY) * TheWorld::tileRes;
}
