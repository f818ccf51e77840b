/*
 * setUpClimbable gives any entity the ladder picture, a one-tile box at its cell and the type
 * "ladder". markClimbers, run from each update, flags every player whose box centre lies inside
 * that tile.
 */
#include "game/objects/TheLadder.h"

#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "util/Picture.h"

namespace {

void markIfOver(tessel::Entity& tile, ThePlayer* p) {
    // A level without a player node leaves no player to tell.
    if (!p) return;
    // The centre is position minus origin plus half the size; for example, x 100, originX 0 and
    // width 13 give cx 106.5.
    double cx = p->x - p->originX + p->width * 0.5;
    double cy = p->y - p->originY + p->height * 0.5;
    if (tile.collidePoint(tile.x, tile.y, cx, cy)) p->collideWithFence = true;
}

}  // namespace

TESSEL_DEFINE_CLASS(TheLadder, "TheLadder", tessel::Entity) {}

TheLadder::TheLadder(int x, int y, int layer) { setUpClimbable(*this, x, y, layer); }

void TheLadder::update() {
    Entity::update();
    markClimbers(*this);
}

void TheLadder::setUpClimbable(tessel::Entity& tile, int x, int y, int layer) {
    tile.setGraphic(util::loadPicture("gfx/ladder.png"));
    tile.width = TheWorld::tileRes;
    tile.height = TheWorld::tileRes;
    tile.originX = 0;
    tile.originY = 0;
    tile.setType("ladder");
    tile.x = static_cast<double>(x) * TheWorld::tileRes;
    tile.y = static_cast<double>(y) * TheWorld::tileRes;
    tile.setLayer(layer);
}

void TheLadder::markClimbers(tessel::Entity& tile) {
    // Never cleared here: the flag means "over some climbable tile this step".
    markIfOver(tile, TheWorld::player.get());
    // Both the main player and its mirror are tested; either may be null.
    markIfOver(tile, TheWorld::playerMirror.get());
}
