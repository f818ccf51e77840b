#include "game/objects/DoorHori.h"

#include "game/TheWorld.h"
#include "game/objects/TheDoor.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(DoorHori, "DoorHori", tessel::Entity) {
    tessel::reflect::plainField(info, "objState", &DoorHori::objState);
    tessel::reflect::plainMethod(info, "toggleObj", &DoorHori::toggleObj);
}

DoorHori::DoorHori(int x, int y, int layer) {
    setGraphic(util::loadPicture("gfx/doorHori.png"));
    width = 2 * TheWorld::tileRes;
    height = TheWorld::tileRes;
    originX = 0;
    originY = 0;
    setType("wall");
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    setLayer(layer);
}

void DoorHori::update() {
    Entity::update();
    TheDoor::doorStep(*this, objState);
}

void DoorHori::toggleObj() { objState = !objState; }
