#pragma once
// How the three moving guns derive their moving wall body from their own
// level attributes: the body always ranges from the node's tile towards +x
// and +y over the absolute gun ends, starts at the far end on an axis whose
// gun end is positive, and moves at the gun speed on an axis whose gun end
// is not 0.

#include <string>

#include "game/TheWorld.h"
#include "game/objects/WallGun.h"
#include "platform/convert.h"
#include "tessel/Object.h"
#include "util/Picture.h"

namespace gunbody {

// The absolute gun end; the most negative one saturates instead of overflowing.
inline int range(int gunEnd) { return gunEnd < 0 ? platform::truncToInt(-static_cast<double>(gunEnd)) : gunEnd; }
inline double speed(int gunEnd, double gunSpeed) { return gunEnd != 0 ? gunSpeed : 0; }
inline int startsFar(int gunEnd) { return gunEnd > 0 ? 1 : 0; }

// The members the three moving guns share, answering by name for switches
// and gates.
template <class Gun>
void registerShared(tessel::ClassInfo& info) {
    using tessel::reflect::plainField;
    plainField(info, "platformStrobeMode", &Gun::platformStrobeMode);
    plainField(info, "projectileStrobeMode", &Gun::projectileStrobeMode);
    plainField(info, "frameCounter", &Gun::frameCounter);
    plainField(info, "gunEndX", &Gun::gunEndX);
    plainField(info, "gunEndY", &Gun::gunEndY);
    plainField(info, "gunSpeedX", &Gun::gunSpeedX);
    plainField(info, "gunSpeedY", &Gun::gunSpeedY);
    plainField(info, "spawnInterval", &Gun::spawnInterval);
    plainField(info, "gunDirX", &Gun::gunDirX);
    plainField(info, "gunDirY", &Gun::gunDirY);
    tessel::reflect::plainMethod(info, "changeSprite", &Gun::changeSprite);
}

// The shared part of a moving gun's construction, after its moving wall
// body: a one-tile box of collision type `type` on `layer`.
template <class Gun>
void initShared(Gun& gun, int gunEndX, int gunEndY, double gunSpeed, int strobe, int platformStrobe,
                int spawnRate, int layer, const char* type) {
    gun.gunDirX = startsFar(gunEndX);
    gun.gunDirY = startsFar(gunEndY);
    gun.gunSpeedX = speed(gunEndX, gunSpeed);
    gun.gunSpeedY = speed(gunEndY, gunSpeed);
    gun.projectileStrobeMode = strobe;
    gun.platformStrobeMode = platformStrobe;
    gun.width = TheWorld::tileRes;
    gun.height = TheWorld::tileRes;
    gun.originX = 0;
    gun.originY = 0;
    gun.setType(type);
    gun.spawnInterval = spawnRate;
    gun.setLayer(layer);
    gun.gunEndX = gunEndX;
    gun.gunEndY = gunEndY;
}

// The picture of the gun's mode (kept when the mode has none), and "isOff".
template <class Gun>
void finishShared(Gun& gun, const std::string& isOff) {
    const std::string asset = WallGun::spriteFor(gun.platformStrobeMode);
    if (!asset.empty()) {
        if (auto picture = util::loadPicture(asset)) gun.img = picture;
    }
    gun.setGraphic(gun.img);
    if (isOff == "True") gun.objState = false;
}

}  // namespace gunbody
