/*
 * A moving wall that also fires one-shot walls. The MovingWall base moves the body and handles
 * contact, and update then runs the spawn timer. The constructor gives the base the body's range
 * and speed from gunEndX, gunEndY and gunSpeed, keeps its own range and speed for the walls, and
 * stocks spare walls with the level.
 */
#include "game/objects/MovingWallGun.h"

#include "game/TheWorld.h"
#include "game/objects/GunBody.h"
#include "game/objects/WallGun.h"
#include "tessel/World.h"
#include "util/Picture.h"

// The gunbody fields shared with other guns are registered first, then the fields only this gun
// has.
TESSEL_DEFINE_CLASS(MovingWallGun, "MovingWallGun", MovingWall) {
    using tessel::reflect::plainField;
    gunbody::registerShared<MovingWallGun>(info);
    plainField(info, "moveDirX", &MovingWallGun::moveDirX);
    plainField(info, "moveDirY", &MovingWallGun::moveDirY);
    plainField(info, "gunMoveRangeX", &MovingWallGun::gunMoveRangeX);
    plainField(info, "gunMoveRangeY", &MovingWallGun::gunMoveRangeY);
    plainField(info, "gunMoveSpeedX", &MovingWallGun::gunMoveSpeedX);
    plainField(info, "gunMoveSpeedY", &MovingWallGun::gunMoveSpeedY);
}

MovingWallGun::MovingWallGun(int x, int y, int spawnRate, int spawnDir, int rangeX, double speedX, int rangeY,
                             double speedY, int strobe, int platformStrobe, int layer, int gunEndX, int gunEndY,
                             double gunSpeed, int initialTimer, const std::string& isOff)
    : MovingWall(x, y, gunbody::range(gunEndX), gunbody::speed(gunEndX, gunSpeed), gunbody::range(gunEndY),
                 gunbody::speed(gunEndY, gunSpeed), gunbody::startsFar(gunEndX), gunbody::startsFar(gunEndY),
                 platformStrobe, layer) {
    frameCounter = initialTimer;
    gunbody::initShared(*this, gunEndX, gunEndY, gunSpeed, strobe, platformStrobe, spawnRate, layer,
                        "MovingWall");
    gunMoveSpeedX = speedX;
    gunMoveRangeX = rangeX;
    gunMoveSpeedY = speedY;
    gunMoveRangeY = rangeY;
    // spawnDir 0 sends walls along x and 1 along y; any other value sends them neither way.
    if (spawnDir == 0) moveDirX = 1;
    else if (spawnDir == 1) moveDirY = 1;
    gunbody::finishShared(*this, isOff);
    WallGun::stockWalls(gunMoveRangeX, gunMoveSpeedX, gunMoveRangeY, gunMoveSpeedY, spawnInterval,
                        projectileStrobeMode, layer);
}

void MovingWallGun::update() {
    MovingWall::update();
    // While the gun is stopped, its timer does not count.
    if (!objState) return;
    const double rate = 1.0 / (1.0 / TheWorld::timeRate);
    // In modes 2 and 4 the timer counts only on pulses; in other modes it stops counting once it
    // is past the interval. At timeRate 1, with initialTimer 20 and interval 60, the 40th update
    // brings it to 60 and fires.
    if (platformStrobeMode == 2 || platformStrobeMode == 4) {
        if (TheWorld::strobeState) frameCounter += rate;
    } else if (frameCounter <= spawnInterval) {
        frameCounter += rate;
    }
    if (spawnInterval <= frameCounter && spawnInterval != 0) {
        // A gun a laser took away in this step has no world to send into.
        if (tessel::World* w = getWorld()) {
            sent.sendIfRoom([&] {
                return WallGun::sendWall(*w, x, y, gunMoveRangeX, gunMoveSpeedX, gunMoveRangeY, gunMoveSpeedY,
                                         moveDirX, moveDirY, projectileStrobeMode, getLayer());
            });
        }
        // The timer is reset even when there is no world, so the next wall waits a full interval.
        frameCounter = 0;
    }
}

// Unlike the base, the picture follows platformStrobeMode; if the load fails, the current picture
// is kept.
void MovingWallGun::changeSprite() {
    const std::string asset = WallGun::spriteFor(platformStrobeMode);
    if (!asset.empty()) {
        if (auto picture = util::loadPicture(asset)) img = picture;
    }
    setGraphic(img);
}
