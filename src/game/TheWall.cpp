#include "game/TheWall.h"

#include "game/TheWorld.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

namespace {

// A picture missing from the assets leaves the tile undrawn rather than
// stopping the level.
std::shared_ptr<tessel::graphics::Image> loadPicture(const std::string& asset) {
    if (!tessel::TSL::getBitmap(asset)) return nullptr;
    return std::make_shared<tessel::graphics::Image>(asset);
}

}  // namespace

TESSEL_DEFINE_CLASS(TheWall, "TheWall", tessel::Entity) {}

TheWall::TheWall(int x, int y, int layer) {
    setGraphic(loadPicture("gfx/wall.png"));
    width = TheWorld::tileRes;
    height = TheWorld::tileRes;
    originX = 0;
    originY = 0;
    setType("wall");
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    setLayer(layer);
}

void TheWall::update() {
    Entity::update();
    auto p = collide("player", x, y);
    if (!p) return;
    // Only the position point counts: a box that merely overlaps the tile is
    // a player standing against it, not one stuck in it.
    if (collidePoint(x, y, p->x, p->y)) {
        p->x = unstickX;
        p->y = unstickY;
    }
}
