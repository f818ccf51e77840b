#include "game/objects/ProjectileGun.h"

#include <algorithm>
#include <cmath>

#include "game/TheWorld.h"
#include "game/objects/Projectile.h"
#include "game/objects/WallGun.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(ProjectileGun, "ProjectileGun", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "spawnInterval", &ProjectileGun::spawnInterval);
    plainField(info, "moveSpeed", &ProjectileGun::moveSpeed);
    plainField(info, "destX", &ProjectileGun::destX);
    plainField(info, "destY", &ProjectileGun::destY);
    plainField(info, "projectileStrobeMode", &ProjectileGun::projectileStrobeMode);
    plainField(info, "strobeMode", &ProjectileGun::strobeMode);
    plainField(info, "objState", &ProjectileGun::objState);
    plainField(info, "frameCounter", &ProjectileGun::frameCounter);
    plainField(info, "img", &ProjectileGun::img);
    using tessel::reflect::plainMethod;
    plainMethod(info, "toggleObj", &ProjectileGun::toggleObj);
    plainMethod(info, "changeSprite", &ProjectileGun::changeSprite);
}

ProjectileGun::ProjectileGun(int x, int y, int spawnRate, int endX, int endY, double speed, int strobe,
                             int platformStrobe, int layer, int initialTimer, const std::string& isOff) {
    frameCounter = -static_cast<double>(initialTimer);
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("ProjectileGun");
    this->x = static_cast<double>(x) * tile;
    this->y = static_cast<double>(y) * tile;
    spawnInterval = spawnRate;
    setLayer(layer);
    // Summed in floating point: level values far out saturate, not wrap.
    destX = platform::truncToInt(static_cast<double>(x) + endX);
    destY = platform::truncToInt(static_cast<double>(y) + endY);
    // A missing speed (not a number) is 0, as for every other speed.
    moveSpeed = platform::finiteOrZero(speed);
    strobeMode = platformStrobe;
    projectileStrobeMode = strobe;
    if (isOff == "True") objState = false;
    const std::string asset = WallGun::spriteFor(strobeMode);
    if (!asset.empty()) img = util::loadPicture(asset);
    setGraphic(img);
    stockShots(projectileStrobeMode);
}

void ProjectileGun::stockShots(int mode) {
    // A shot flies from the gun to the destination cell (twice as long when
    // it moves only with the strobe's pulses).
    const int tile = TheWorld::tileRes;
    const double distance = std::max(std::fabs(destX * double(tile) - x), std::fabs(destY * double(tile) - y));
    const double steps = moveSpeed > 0 ? distance / moveSpeed * (mode == 2 ? 2 : 1) : -1;
    Projectile::stock(sentAtOnce(steps, spawnInterval), platform::truncToInt(x), platform::truncToInt(y), destX,
                      destY, moveSpeed, mode, getLayer());
}

void ProjectileGun::stockForLever(int mode, int sentMode, HeldPictures& held) {
    if (const char* asset = WallGun::spriteFor(mode); *asset) {
        if (auto picture = util::reusablePicture(asset)) held.push_back(std::move(picture));
    }
    // Its own shots' mode was stocked with it.
    if (sentMode != -1 && sentMode != projectileStrobeMode) stockShots(sentMode);
}

void ProjectileGun::update() {
    Entity::update();
    const bool pulse = TheWorld::strobeState;
    visible = !(strobeMode == 1 && !pulse);
    if (!objState) return;
    if (!(strobeMode == 2 && !pulse)) frameCounter += 1.0 / (1.0 / TheWorld::timeRate);
    if (spawnInterval <= frameCounter) {
        // A gun taken out of its world in this step has nowhere to fire.
        if (tessel::World* w = getWorld()) {
            sent.sendIfRoom([&] {
                auto shot = Projectile::fire(platform::truncToInt(x), platform::truncToInt(y), destX, destY,
                                             moveSpeed, projectileStrobeMode, getLayer());
                w->add(shot);
                return shot;
            });
        }
        frameCounter = 0;
    }
}

void ProjectileGun::toggleObj() { objState = !objState; }

void ProjectileGun::changeSprite() {
    // A lever throws this back and forth: the picture given up comes back.
    const char* asset = WallGun::spriteFor(strobeMode);
    if (*asset) img = util::reusablePicture(asset);
    setGraphic(img);
}
