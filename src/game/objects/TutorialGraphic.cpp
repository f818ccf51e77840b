#include "game/objects/TutorialGraphic.h"

#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TutorialGraphic, "TutorialGraphic", tessel::Entity) {
    tessel::reflect::plainField(info, "img", &TutorialGraphic::img);
}

TutorialGraphic::TutorialGraphic(double x, double y, int width, int height,
                                 const std::string& graphicID, int layer) {
    collidable = false;
    // The id comes from the level file; one that names no picture leaves the
    // decoration blank instead of stopping the level.
    img = util::loadPicture("gfx/gui/instructions/" + graphicID + ".png");
    if (img) {
        img->smooth = true;
        img->scaleX = static_cast<double>(width) / imgWidth;
        img->scaleY = static_cast<double>(height) / imgHeight;
    }
    this->x = x;
    this->y = y;
    setLayer(layer);
    setGraphic(img);
}
