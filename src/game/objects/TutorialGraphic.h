#pragma once
// An instruction picture placed in a level (and the hub's background), drawn
// at width × height pixels where the pictures are made for a 30 × 30 tile.

#include <memory>
#include <string>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class TutorialGraphic : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // Pixel position; the picture is "gfx/gui/instructions/<graphicID>.png".
    TutorialGraphic(double x, double y, int width = 30, int height = 30,
                    const std::string& graphicID = "", int layer = 11);

    // The picture, also the graphic; null when no such picture exists.
    std::shared_ptr<tessel::graphics::Image> img;

    // The size at which a picture is drawn unscaled.
    static constexpr int imgWidth = 30;
    static constexpr int imgHeight = 30;
};
