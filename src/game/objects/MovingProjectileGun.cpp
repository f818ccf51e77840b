#include "game/objects/MovingProjectileGun.h"

#include "game/TheWorld.h"
#include "game/objects/GunBody.h"
#include "game/objects/Projectile.h"
#include "game/objects/WallGun.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(MovingProjectileGun, "MovingProjectileGun", MovingWall) {
    using tessel::reflect::plainField;
    plainField(info, "platformStrobeMode", &MovingProjectileGun::platformStrobeMode);
    plainField(info, "projectileStrobeMode", &MovingProjectileGun::projectileStrobeMode);
    plainField(info, "frameCounter", &MovingProjectileGun::frameCounter);
    plainField(info, "gunEndX", &MovingProjectileGun::gunEndX);
    plainField(info, "gunEndY", &MovingProjectileGun::gunEndY);
    plainField(info, "gunSpeedX", &MovingProjectileGun::gunSpeedX);
    plainField(info, "gunSpeedY", &MovingProjectileGun::gunSpeedY);
    plainField(info, "spawnInterval", &MovingProjectileGun::spawnInterval);
    plainField(info, "gunDirX", &MovingProjectileGun::gunDirX);
    plainField(info, "gunDirY", &MovingProjectileGun::gunDirY);
    plainField(info, "moveSpeed", &MovingProjectileGun::moveSpeed);
    plainField(info, "destX", &MovingProjectileGun::destX);
    plainField(info, "destY", &MovingProjectileGun::destY);
    plainField(info, "endX", &MovingProjectileGun::endX);
    plainField(info, "endY", &MovingProjectileGun::endY);
    tessel::reflect::plainMethod(info, "changeSprite", &MovingProjectileGun::changeSprite);
}

MovingProjectileGun::MovingProjectileGun(int x, int y, int spawnRate, int endX, int endY, double speed,
                                         int strobe, int platformStrobe, int layer, int gunEndX, int gunEndY,
                                         double gunSpeed, int initialTimer, const std::string& isOff)
    : MovingWall(x, y, gunbody::range(gunEndX), gunbody::speed(gunEndX, gunSpeed), gunbody::range(gunEndY),
                 gunbody::speed(gunEndY, gunSpeed), gunbody::startsFar(gunEndX), gunbody::startsFar(gunEndY),
                 platformStrobe, layer) {
    frameCounter = initialTimer;
    gunDirX = gunbody::startsFar(gunEndX);
    gunDirY = gunbody::startsFar(gunEndY);
    gunSpeedX = gunbody::speed(gunEndX, gunSpeed);
    gunSpeedY = gunbody::speed(gunEndY, gunSpeed);
    projectileStrobeMode = strobe;
    platformStrobeMode = platformStrobe;
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("ProjectileGun");
    spawnInterval = spawnRate;
    setLayer(layer);
    moveSpeed = speed;
    this->gunEndX = gunEndX;
    this->gunEndY = gunEndY;
    this->endX = endX;
    this->endY = endY;
    // Summed in floating point: level values far out saturate, not wrap.
    destX = platform::truncToInt(static_cast<double>(x) + endX);
    destY = platform::truncToInt(static_cast<double>(y) + endY);
    const std::string asset = WallGun::spriteFor(platformStrobeMode);
    if (!asset.empty()) {
        if (auto picture = util::loadPicture(asset)) img = picture;
    }
    setGraphic(img);
    if (isOff == "True") objState = false;
}

void MovingProjectileGun::aim() {
    const double tile = TheWorld::tileRes;
    destX = platform::truncToInt(x / tile + endX);
    destY = platform::truncToInt(y / tile + endY);
}

void MovingProjectileGun::update() {
    MovingWall::update();
    aim();
    if (!objState) return;
    const double rate = 1.0 / (1.0 / TheWorld::timeRate);
    if (platformStrobeMode == 2 || platformStrobeMode == 4) {
        if (TheWorld::strobeState) frameCounter += rate;
    } else if (frameCounter <= spawnInterval) {
        frameCounter += rate;
    }
    if (spawnInterval <= frameCounter && spawnInterval != 0) {
        aim();
        // A gun taken out of its world in this step has nowhere to fire.
        if (tessel::World* w = getWorld()) {
            w->add(std::make_shared<Projectile>(platform::truncToInt(x), platform::truncToInt(y), destX, destY,
                                                moveSpeed, projectileStrobeMode, getLayer()));
        }
        frameCounter = 0;
    }
}

void MovingProjectileGun::changeSprite() {
    const std::string asset = WallGun::spriteFor(platformStrobeMode);
    if (!asset.empty()) {
        if (auto picture = util::loadPicture(asset)) img = picture;
    }
    setGraphic(img);
}
