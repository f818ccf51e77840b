/*
 * Builds both check gates on one shared base. The base constructor makes the gate a wall and picks
 * its picture from the mode pair. Each subclass constructor then sets the box. Each update turns
 * the on/off state, the world's strobe pulse and the main player's strobe mode into visibility and
 * collision. Both classes register the same members, so other objects can reach objState and
 * toggleObj by name.
 */
#include "game/objects/CheckGate.h"

#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

namespace {

// Shared by both class definitions so the two gates answer to the same member and method names.
void registerCheckGate(tessel::ClassInfo& info) {
    using tessel::reflect::plainField;
    using tessel::reflect::plainMethod;
    plainField(info, "objState", &CheckGateBase::objState);
    plainField(info, "strobeMode", &CheckGateBase::strobeMode);
    plainField(info, "checkStrobeMode", &CheckGateBase::checkStrobeMode);
    plainField(info, "img", &CheckGateBase::img);
    plainMethod(info, "spriteChange", &CheckGateBase::spriteChange);
    plainMethod(info, "toggleObj", &CheckGateBase::toggleObj);
}

}  // namespace

TESSEL_DEFINE_CLASS(CheckGate, "CheckGate", tessel::Entity) { registerCheckGate(info); }
TESSEL_DEFINE_CLASS(CheckGateHori, "CheckGateHori", tessel::Entity) { registerCheckGate(info); }

std::string CheckGateBase::pictureFor(int strobeMode, int checkStrobeMode) {
    // Only strobe modes 0–1 with check modes 0–2 have a picture; the digit appends below rely on
    // each value being one character.
    if (strobeMode < 0 || strobeMode > 1 || checkStrobeMode < 0 || checkStrobeMode > 2) return "";
    std::string asset = "gfx/checkGate_";
    // Strobe mode 1 with check mode 2 gives "gfx/checkGate_12.png".
    asset += static_cast<char>('0' + strobeMode);
    asset += static_cast<char>('0' + checkStrobeMode);
    asset += ".png";
    return asset;
}

CheckGateBase::CheckGateBase(int checkStrobeMode, int strobeMode, int layer) {
    objState = true;
    setType("wall");
    setLayer(layer);
    this->checkStrobeMode = checkStrobeMode;
    this->strobeMode = strobeMode;
    std::string asset = pictureFor(strobeMode, checkStrobeMode);
    // An unlisted pair leaves img null, so the graphic is set to null here.
    if (!asset.empty()) img = util::loadPicture(asset);
    setGraphic(img);
}

CheckGate::CheckGate(int x, int y, int checkStrobeMode, int strobeMode, int layer)
    : CheckGateBase(checkStrobeMode, strobeMode, layer) {
    placeOnTile(*this, x, y, 4, TheWorld::tileRes);
}

CheckGateHori::CheckGateHori(int x, int y, int checkStrobeMode, int strobeMode, int layer)
    : CheckGateBase(checkStrobeMode, strobeMode, layer) {
    width = TheWorld::tileRes;
    height = 4;
    originX = 0;
    originY = 4;
    // Doubles keep the cell-times-tileRes product from overflowing int. Cell (2,3) gives x =
    // 2·tileRes and y = 3·tileRes + 4, and originY 4 lifts the box back into the cell's top 4
    // pixels.
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes + 4;
    // The vertical picture turned about its top-left corner lies over the
    // 4 pixels above the position: the box.
    if (img) img->angle = 90;
}

void CheckGateBase::spriteChange() {
    if (objState) setGraphic(img);
    else setGraphic(nullptr);
}

void CheckGateBase::toggleObj() {
    objState = !objState;
    spriteChange();
}

bool CheckGateBase::hiddenByStrobe() const { return strobeMode == 1 && !TheWorld::strobeState; }

bool CheckGateBase::blocks() const {
    if (!objState) return false;
    // Without a main player (a level file without one, loaded first) no mode
    // can open the gate.
    if (!TheWorld::player) return true;
    return TheWorld::player->strobeMode != checkStrobeMode;
}

void CheckGate::update() {
    Entity::update();
    if (!objState) {
        visible = false;
        collidable = false;
        return;
    }
    visible = !hiddenByStrobe();
    collidable = blocks();
}

void CheckGateHori::update() {
    Entity::update();
    // Unlike CheckGate, visibility here ignores objState; blocks() still returns false for an off
    // gate, so it is never solid while off.
    visible = !hiddenByStrobe();
    collidable = blocks();
}
