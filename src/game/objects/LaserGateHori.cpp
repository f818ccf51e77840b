/*
 * Registers the horizontal laser gate's members by name and builds it as a one-tile-wide,
 * 4-pixel-high box at the top of its cell. Every behaviour method forwards this gate's own
 * objState, strobeMode and img to LaserGate's static helpers, so both shapes follow one set of
 * rules.
 */
#include "game/objects/LaserGateHori.h"

#include "game/TheWorld.h"
#include "game/objects/LaserGate.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(LaserGateHori, "LaserGateHori", tessel::Entity) {
    using tessel::reflect::plainField;
    using tessel::reflect::plainMethod;
    plainField(info, "objState", &LaserGateHori::objState);
    plainField(info, "strobeMode", &LaserGateHori::strobeMode);
    plainField(info, "img", &LaserGateHori::img);
    plainMethod(info, "spriteChange", &LaserGateHori::spriteChange);
    plainMethod(info, "toggleObj", &LaserGateHori::toggleObj);
    plainMethod(info, "strobeCheck", &LaserGateHori::strobeCheck);
    plainMethod(info, "collisionCheck", &LaserGateHori::collisionCheck);
}

LaserGateHori::LaserGateHori(int x, int y, int strobeMode, int layer) {
    img = util::loadPicture("gfx/laserGateHori.png");
    setGraphic(img);
    placeOnTile(*this, x, y, TheWorld::tileRes, 4);
    setLayer(layer);
    this->strobeMode = strobeMode;
}

void LaserGateHori::update() {
    Entity::update();
    strobeCheck();
    // Visibility is set before collisionCheck runs, and collisionCheck applies its own strobe
    // test.
    collisionCheck();
}

void LaserGateHori::spriteChange() { LaserGate::spriteChangeOf(*this, objState, img); }
// Flipping the flag leaves the graphic alone; only spriteChange redraws it.
void LaserGateHori::toggleObj() { objState = !objState; }
void LaserGateHori::strobeCheck() { LaserGate::strobeCheckOf(*this, strobeMode); }
void LaserGateHori::collisionCheck() { LaserGate::collisionCheckOf(*this, objState, strobeMode); }
