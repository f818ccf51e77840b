/*
 * Mounts a projectile gun on a moving wall body built from the gun-end values through gunbody
 * helpers, and stocks shots ahead of play. Each update lets MovingWall move the body first, then
 * re-aims so the destination follows it, advances the timer, and fires into the current world once
 * the timer reaches spawnInterval.
 */
#include "game/objects/MovingProjectileGun.h"

#include <algorithm>
#include <cmath>

#include "game/TheWorld.h"
#include "game/objects/GunBody.h"
#include "game/objects/Projectile.h"
#include "game/objects/WallGun.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(MovingProjectileGun, "MovingProjectileGun", MovingWall) {
    using tessel::reflect::plainField;
    gunbody::registerShared<MovingProjectileGun>(info);
    plainField(info, "moveSpeed", &MovingProjectileGun::moveSpeed);
    plainField(info, "destX", &MovingProjectileGun::destX);
    plainField(info, "destY", &MovingProjectileGun::destY);
    plainField(info, "endX", &MovingProjectileGun::endX);
    plainField(info, "endY", &MovingProjectileGun::endY);
}

MovingProjectileGun::MovingProjectileGun(int x, int y, int spawnRate, int endX, int endY, double speed,
                                         int strobe, int platformStrobe, int layer, int gunEndX, int gunEndY,
                                         double gunSpeed, int initialTimer, const std::string& isOff)
    : MovingWall(x, y, gunbody::range(gunEndX), gunbody::speed(gunEndX, gunSpeed), gunbody::range(gunEndY),
                 gunbody::speed(gunEndY, gunSpeed), gunbody::startsFar(gunEndX), gunbody::startsFar(gunEndY),
                 platformStrobe, layer) {
    // Starting at initialTimer brings the first shot forward: with spawnInterval 60 and
    // initialTimer 20 it comes after 40 increments at time rate 1.
    frameCounter = initialTimer;
    gunbody::initShared(*this, gunEndX, gunEndY, gunSpeed, strobe, platformStrobe, spawnRate, layer,
                        "ProjectileGun");
    // A missing speed (not a number) is 0, as for every other speed.
    moveSpeed = platform::finiteOrZero(speed);
    this->endX = endX;
    this->endY = endY;
    // Summed in floating point: level values far out saturate, not wrap.
    destX = platform::truncToInt(static_cast<double>(x) + endX);
    destY = platform::truncToInt(static_cast<double>(y) + endY);
    gunbody::finishShared(*this, isOff);
    // A shot flies from the gun to its destination, as from a standing gun.
    const double distance = std::max(std::fabs(double(endX)), std::fabs(double(endY))) * TheWorld::tileRes;
    // Doubled for projectileStrobeMode 2; a speed that is not positive gives -1.
    const double steps = moveSpeed > 0 ? distance / moveSpeed * (projectileStrobeMode == 2 ? 2 : 1) : -1;
    Projectile::stock(sentAtOnce(steps, spawnInterval), platform::truncToInt(this->x), platform::truncToInt(this->y),
                      destX, destY, moveSpeed, projectileStrobeMode, layer);
}

void MovingProjectileGun::aim() {
    const double tile = TheWorld::tileRes;
    // Body pixels to tiles, plus the offset, truncated: an x/tile of 2.97 with endX 4 gives destX
    // 6.
    destX = platform::truncToInt(x / tile + endX);
    destY = platform::truncToInt(y / tile + endY);
}

void MovingProjectileGun::update() {
    MovingWall::update();
    aim();
    if (!objState) return;
    const double rate = 1.0 / (1.0 / TheWorld::timeRate);
    // In platform modes 2 and 4 the timer counts only while strobeState is on and is not held at
    // spawnInterval; other modes stop counting once past it.
    if (platformStrobeMode == 2 || platformStrobeMode == 4) {
        if (TheWorld::strobeState) frameCounter += rate;
    } else if (frameCounter <= spawnInterval) {
        frameCounter += rate;
    }
    if (spawnInterval <= frameCounter && spawnInterval != 0) {
        aim();
        // A gun taken out of its world in this step has nowhere to fire.
        if (tessel::World* w = getWorld()) {
            sent.sendIfRoom([&] {
                auto shot = Projectile::fire(platform::truncToInt(x), platform::truncToInt(y), destX, destY,
                                             moveSpeed, projectileStrobeMode, getLayer());
                w->add(shot);
                return shot;
            });
        }
        // Reset even when there was no world or sendIfRoom refused, so a refused shot waits a full
        // interval.
        frameCounter = 0;
    }
}

void MovingProjectileGun::changeSprite() {
    const std::string asset = WallGun::spriteFor(platformStrobeMode);
    if (!asset.empty()) {
        // If the picture fails to load, the previous img is kept.
        if (auto picture = util::loadPicture(asset)) img = picture;
    }
    setGraphic(img);
}
