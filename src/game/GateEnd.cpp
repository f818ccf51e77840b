#include "game/GateEnd.h"

#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

namespace {

// A picture missing from the assets leaves the piece undrawn rather than
// stopping the level.
std::shared_ptr<tessel::graphics::Image> loadPicture(const std::string& asset) {
    if (!tessel::TSL::getBitmap(asset)) return nullptr;
    return std::make_shared<tessel::graphics::Image>(asset);
}

}  // namespace

TESSEL_DEFINE_CLASS(GateEnd, "GateEnd", tessel::Entity) {}

GateEnd::GateEnd(int x, int y, int layer) {
    setGraphic(loadPicture("gfx/gateEnd.png"));
    width = 4;
    height = 4;
    originX = 0;
    originY = 0;
    setType("wall");
    this->x = x;
    this->y = y;
    setLayer(layer);
}
