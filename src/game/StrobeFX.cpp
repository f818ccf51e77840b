#include "game/StrobeFX.h"

#include "tessel/TSL.h"

TESSEL_DEFINE_CLASS(StrobeFX, "StrobeFX", tessel::Entity) {
    tessel::reflect::plainField(info, "img", &StrobeFX::img);
}

StrobeFX::StrobeFX() {
    // A missing picture leaves the (hidden) flash without one rather than
    // stopping the level.
    if (tessel::TSL::getBitmap("gfx/strobe.png"))
        img = std::make_shared<tessel::graphics::Image>("gfx/strobe.png");
    setGraphic(img);
    visible = false;
    if (auto g = getGraphic()) {
        g->scrollX = 0;
        g->scrollY = 0;
    }
}
