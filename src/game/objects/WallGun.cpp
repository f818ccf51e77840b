/*
 * A fixed gun reads its placement from the level and loads its mode's picture. It also stocks,
 * ahead of time, the walls it may have out at once. Each step, `update` runs a spawn timer gated
 * by the strobe pulse and, when the timer reaches `spawnInterval`, sends a wall through `sendWall`
 * into the gun's world. Switches reach the reflected fields and methods by name. A lever's
 * pictures and wall modes are stocked through `stockForLever` before `changeSprite` swaps the
 * picture.
 */
#include "game/objects/WallGun.h"

#include <algorithm>
#include <cmath>

#include "game/TheWorld.h"
#include "game/objects/OneShotWall.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(WallGun, "WallGun", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "spawnInterval", &WallGun::spawnInterval);
    plainField(info, "moveRangeX", &WallGun::moveRangeX);
    plainField(info, "moveSpeedX", &WallGun::moveSpeedX);
    plainField(info, "moveRangeY", &WallGun::moveRangeY);
    plainField(info, "moveSpeedY", &WallGun::moveSpeedY);
    plainField(info, "initPosX", &WallGun::initPosX);
    plainField(info, "initPosY", &WallGun::initPosY);
    plainField(info, "moveDirX", &WallGun::moveDirX);
    plainField(info, "moveDirY", &WallGun::moveDirY);
    plainField(info, "projectileStrobeMode", &WallGun::projectileStrobeMode);
    plainField(info, "strobeMode", &WallGun::strobeMode);
    plainField(info, "objState", &WallGun::objState);
    plainField(info, "frameCounter", &WallGun::frameCounter);
    plainField(info, "img", &WallGun::img);
    using tessel::reflect::plainMethod;
    plainMethod(info, "toggleObj", &WallGun::toggleObj);
    plainMethod(info, "changeSprite", &WallGun::changeSprite);
}

// Callers test the first character: an empty result means no picture, and the gun keeps a null or
// earlier image.
const char* WallGun::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/wallGun.png";
        case 1: return "gfx/wallGun_1.png";
        case 2: return "gfx/wallGun_2.png";
        case 3: return "gfx/wallGun_3.png";
        case 4: return "gfx/wallGun_4.png";
        default: return "";
    }
}

WallGun::WallGun(int x, int y, int spawnRate, int spawnDir, int rangeX, double speedX, int rangeY,
                 double speedY, int strobe, int platformStrobe, int layer, int initialTimer,
                 const std::string& isOff) {
    frameCounter = initialTimer;
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("wall");
    // Cells become pixels here; initPosX/Y keep the truncated pixel position.
    this->x = static_cast<double>(x) * tile;
    this->y = static_cast<double>(y) * tile;
    initPosX = platform::truncToInt(this->x);
    initPosY = platform::truncToInt(this->y);
    spawnInterval = spawnRate;
    setLayer(layer);
    moveSpeedX = speedX;
    moveRangeX = rangeX;
    moveSpeedY = speedY;
    moveRangeY = rangeY;
    strobeMode = platformStrobe;
    projectileStrobeMode = strobe;
    const std::string asset = spriteFor(strobeMode);
    if (!asset.empty()) img = util::loadPicture(asset);
    setGraphic(img);
    if (isOff == "True") objState = false;
    // Any other spawnDir leaves both directions 0, so walls start at the gun itself (see
    // sendWall).
    if (spawnDir == 0) moveDirX = 1;
    else if (spawnDir == 1) moveDirY = 1;
    // Stocked with the walls' own mode; a lever's other mode is stocked later by stockForLever.
    stockWalls(moveRangeX, moveSpeedX, moveRangeY, moveSpeedY, spawnInterval, projectileStrobeMode, layer);
}

void WallGun::stockWalls(int rangeX, double speedX, int rangeY, double speedY, int spawnInterval, int strobeMode,
                         int layer) {
    // A wall crosses its range and may come back once before it goes.
    const double tile = TheWorld::tileRes;
    // Steps for the longest trip, there and back. For example, rangeX 3 at speedX 2 with 30-pixel
    // tiles gives 2·3·30/2 = 90 steps. An axis with zero or negative speed counts 0.
    const double steps = std::max(speedX > 0 ? 2.0 * std::abs(rangeX) * tile / speedX : 0.0,
                                  speedY > 0 ? 2.0 * std::abs(rangeY) * tile / speedY : 0.0);
    OneShotWall::stock(sentAtOnce(steps, spawnInterval), rangeX, speedX, rangeY, speedY, strobeMode, layer);
}

void WallGun::update() {
    Entity::update();
    const bool pulse = TheWorld::strobeState;
    // Mode 1 hides the gun while the pulse is off, even when the gun is switched off.
    visible = !(strobeMode == 1 && !pulse);
    if (!objState) return;
    // Adds timeRate each step; mode 2 freezes the timer while the pulse is off.
    if (!(strobeMode == 2 && !pulse)) frameCounter += 1.0 / (1.0 / TheWorld::timeRate);
    if (spawnInterval <= frameCounter && spawnInterval != 0) {
        // A gun a laser took away in this step has no world to send into.
        if (tessel::World* w = getWorld()) {
            sent.sendIfRoom([&] {
                return sendWall(*w, x, y, moveRangeX, moveSpeedX, moveRangeY, moveSpeedY, moveDirX, moveDirY,
                                projectileStrobeMode, getLayer());
            });
        }
        // Reset even when there was no world, so the timer starts over rather than firing every
        // step.
        frameCounter = 0;
    }
}

std::shared_ptr<OneShotWall> WallGun::sendWall(tessel::World& world, double gunX, double gunY, int rangeX,
                                               double speedX, int rangeY, double speedY, int dirX, int dirY,
                                               int strobeMode, int layer) {
    // Cells in floating point, not rounded: a gun between tiles sends a wall
    // whose near end is truncated from 30 times that.
    const double tile = TheWorld::tileRes;
    double cellX = gunX / tile;
    double cellY = gunY / tile;
    if (dirX != 0 || dirY != 0) {
        // Both ranges are taken off, whichever axis is set. For example, a gun at pixel (90, 60)
        // with rangeX 2 and rangeY 0 sends from cell (1, 2).
        cellX -= rangeX;
        cellY -= rangeY;
    }
    auto wall = OneShotWall::send(cellX, cellY, rangeX, speedX, rangeY, speedY, dirX, dirY, strobeMode, layer);
    // The wall is in the world before the caller gets it.
    world.add(wall);
    return wall;
}

// While off, update still sets visibility but neither counts nor fires.
void WallGun::toggleObj() { objState = !objState; }

void WallGun::stockForLever(int mode, int sentMode, HeldPictures& held) {
    if (const char* asset = spriteFor(mode); *asset) {
        if (auto picture = util::reusablePicture(asset)) held.push_back(std::move(picture));
    }
    // Its own walls' mode was stocked with it.
    if (sentMode != -1 && sentMode != projectileStrobeMode)
        stockWalls(moveRangeX, moveSpeedX, moveRangeY, moveSpeedY, spawnInterval, sentMode, getLayer());
}

// For a mode without a picture, img keeps the last picture and setGraphic shows it again.
void WallGun::changeSprite() {
    // A lever throws this back and forth: the picture given up comes back.
    const char* asset = spriteFor(strobeMode);
    if (*asset) img = util::reusablePicture(asset);
    setGraphic(img);
}
