#include "game/objects/TheKey.h"

#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheKey, "TheKey", tessel::Entity) {
    tessel::reflect::plainField(info, "pickedUp", &TheKey::pickedUp);
}

TheKey::TheKey(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/key.png"));
    width = TheWorld::tileRes;
    height = 15;
    originX = 0;
    originY = -15;
    setType("key");
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    setLayer(layer);
}

void TheKey::update() {
    Entity::update();
    // A level without a player node has nobody to carry the key.
    ThePlayer* p = TheWorld::player.get();
    if (!p) return;
    if (collide("player", x, y) && !pickedUp && !p->hasKey) {
        pickedUp = true;
        p->hasKey = true;
    }
    // No solid type: the key goes straight to the player's position.
    if (pickedUp && p->hasKey) moveBy(p->x - x, p->y - y);
    if (!p->hasKey && pickedUp) pickedUp = false;
}
