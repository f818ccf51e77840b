#pragma once
// The full-view flash picture that belongs to the strobe cycle. It is made
// hidden and fixed to the screen; the player hides it again whenever the
// cycle is switched off.

#include <memory>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class StrobeFX : public tessel::Entity {
public:
    TESSEL_REFLECT()

    StrobeFX();

    // The flash picture, also the graphic; null when the asset is missing.
    std::shared_ptr<tessel::graphics::Image> img;
};
