#pragma once
// A guide line placed in a level: the line picture stretched to exactly
// width × height pixels and turned about its top-left corner.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class LineObject : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // Pixel position; `angle` in degrees, positive turning the line clockwise.
    LineObject(double x, double y, int width = 30, int height = 30, double angle = 0,
               int layer = 11);

    // The line picture, also the graphic; null when the asset is missing.
    std::shared_ptr<tessel::graphics::Image> img;

    static constexpr int imgWidth = 30;
    static constexpr int imgHeight = 30;
};
