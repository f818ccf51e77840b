#include "game/objects/TheDoor.h"

#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TilePlacement.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheDoor, "TheDoor", tessel::Entity) {
    tessel::reflect::plainField(info, "objState", &TheDoor::objState);
    tessel::reflect::plainMethod(info, "toggleObj", &TheDoor::toggleObj);
}

TheDoor::TheDoor(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/door.png"));
    placeOnTile(*this, x, y, TheWorld::tileRes, 2 * TheWorld::tileRes);
    setType("wall");
    setLayer(layer);
}

void TheDoor::update() {
    Entity::update();
    doorStep(*this, objState);
}

void TheDoor::toggleObj() { objState = !objState; }

void TheDoor::doorStep(tessel::Entity& door, bool objState) {
    // The key tests run with the collidable flag the previous step left: an
    // open door, or one a body stood in, finds no key. Only a closed
    // (shown) door takes a key that overlaps it; one touching its right edge
    // counts whatever the door shows.
    tessel::EntityPtr key = door.collide("key", door.x, door.y);
    if (!(key && door.visible)) key = door.collide("key", door.x + 1, door.y);
    if (key) {
        tessel::World* w = door.getWorld();
        if (!w) return;
        if (key->getWorld() == w) w->remove(key);
        if (TheWorld::player) TheWorld::player->hasKey = false;
        w->remove(std::static_pointer_cast<tessel::Entity>(door.shared_from_this()));
        return;
    }
    door.collidable = objState;
    door.visible = objState;
    // A door that closes on a body shows but lets it out.
    if (door.collide("player", door.x, door.y) || door.collide("monster", door.x, door.y))
        door.collidable = false;
}
