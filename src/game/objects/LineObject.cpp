/*
 * Builds a guide line that does not collide, whose picture is stretched and turned to match the
 * level's values, and exposes img through reflection.
 */
#include "game/objects/LineObject.h"

#include "util/Picture.h"

TESSEL_DEFINE_CLASS(LineObject, "LineObject", tessel::Entity) {
    tessel::reflect::plainField(info, "img", &LineObject::img);
}

LineObject::LineObject(double x, double y, int width, int height, double angle, int layer) {
    collidable = false;
    img = util::loadPicture("gfx/guideLine.png");
    if (img) {
        // Level angles turn clockwise, the picture's counter-clockwise.
        img->angle = -angle;
        // Scale is target size over picture size: a width of 60 on a 30-pixel picture gives scaleX
        // 2.
        img->scaleX = static_cast<double>(width) / img->getWidth();
        img->scaleY = static_cast<double>(height) / img->getHeight();
    }
    this->x = x;
    this->y = y;
    setLayer(layer);
    setGraphic(img);
}
