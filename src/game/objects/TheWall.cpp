#include "game/objects/TheWall.h"

#include "game/TheWorld.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheWall, "TheWall", tessel::Entity) {}

TheWall::TheWall(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/wall.png"));
    placeOnTile(*this, x, y, TheWorld::tileRes, TheWorld::tileRes);
    setType("wall");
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
