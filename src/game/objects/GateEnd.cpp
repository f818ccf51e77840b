/*
 * A 4 by 4 wall-typed box with the gateEnd picture, origin top-left, positioned directly at x and
 * y.
 */
#include "game/objects/GateEnd.h"

#include "util/Picture.h"

TESSEL_DEFINE_CLASS(GateEnd, "GateEnd", tessel::Entity) {}

GateEnd::GateEnd(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/gateEnd.png"));
    width = 4;
    height = 4;
    originX = 0;
    originY = 0;
    setType("wall");
    this->x = x;
    this->y = y;
    setLayer(layer);
}
