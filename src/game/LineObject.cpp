#include "game/LineObject.h"

#include "tessel/TSL.h"

TESSEL_DEFINE_CLASS(LineObject, "LineObject", tessel::Entity) {
    tessel::reflect::plainField(info, "img", &LineObject::img);
}

LineObject::LineObject(double x, double y, int width, int height, double angle, int layer) {
    collidable = false;
    // A missing picture leaves the line undrawn rather than stopping the level.
    if (tessel::TSL::getBitmap("gfx/guideLine.png")) {
        img = std::make_shared<tessel::graphics::Image>("gfx/guideLine.png");
        // Level angles turn clockwise, the picture's counter-clockwise.
        img->angle = -angle;
        img->scaleX = static_cast<double>(width) / img->getWidth();
        img->scaleY = static_cast<double>(height) / img->getHeight();
    }
    this->x = x;
    this->y = y;
    setLayer(layer);
    setGraphic(img);
}
