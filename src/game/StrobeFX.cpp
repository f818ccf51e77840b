/*
 * Builds the strobe flash: its picture becomes the graphic, hidden until the strobe cycle shows
 * it.
 */
#include "game/StrobeFX.h"

#include "util/Picture.h"

TESSEL_DEFINE_CLASS(StrobeFX, "StrobeFX", tessel::Entity) {
    tessel::reflect::plainField(info, "img", &StrobeFX::img);
}

StrobeFX::StrobeFX() {
    img = util::loadPicture("gfx/strobe.png");
    setGraphic(img);
    visible = false;
    // Zero scroll factors pin the flash to the screen wherever the camera goes.
    if (auto g = getGraphic()) {
        g->scrollX = 0;
        g->scrollY = 0;
    }
}
