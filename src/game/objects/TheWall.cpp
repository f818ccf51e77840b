#include "game/objects/TheWall.h"

#include "game/TheWorld.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheWall, "TheWall", tessel::Entity) {}

TheWall::TheWall(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/wall.png"));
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
