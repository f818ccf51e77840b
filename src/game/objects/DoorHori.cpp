/*
 * A wall-typed door two tiles wide and one tile high whose per-step open/closed handling is handed
 * to TheDoor::doorStep with its own objState.
 */
#include "game/objects/DoorHori.h"

#include "game/TheWorld.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(DoorHori, "DoorHori", tessel::Entity) {
    tessel::reflect::plainField(info, "objState", &DoorHori::objState);
    tessel::reflect::plainMethod(info, "toggleObj", &DoorHori::toggleObj);
}

DoorHori::DoorHori(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/doorHori.png"));
    placeOnTile(*this, x, y, 2 * TheWorld::tileRes, TheWorld::tileRes);
    setType("wall");
    setLayer(layer);
}

void DoorHori::update() {
    Entity::update();
    TheDoor::doorStep(*this, objState);
}

// Only flips the flag; the next update passes it on to doorStep.
void DoorHori::toggleObj() { objState = !objState; }
