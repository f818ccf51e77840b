#include "game/objects/MovingMonsterGun.h"

#include "game/TheWorld.h"
#include "game/objects/GunBody.h"
#include "game/objects/TheMonster.h"
#include "game/objects/WallGun.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(MovingMonsterGun, "MovingMonsterGun", MovingWall) {
    using tessel::reflect::plainField;
    plainField(info, "platformStrobeMode", &MovingMonsterGun::platformStrobeMode);
    plainField(info, "projectileStrobeMode", &MovingMonsterGun::projectileStrobeMode);
    plainField(info, "frameCounter", &MovingMonsterGun::frameCounter);
    plainField(info, "gunEndX", &MovingMonsterGun::gunEndX);
    plainField(info, "gunEndY", &MovingMonsterGun::gunEndY);
    plainField(info, "gunSpeedX", &MovingMonsterGun::gunSpeedX);
    plainField(info, "gunSpeedY", &MovingMonsterGun::gunSpeedY);
    plainField(info, "spawnInterval", &MovingMonsterGun::spawnInterval);
    plainField(info, "gunDirX", &MovingMonsterGun::gunDirX);
    plainField(info, "gunDirY", &MovingMonsterGun::gunDirY);
    plainField(info, "startDir", &MovingMonsterGun::startDir);
    plainField(info, "monsterSpeed", &MovingMonsterGun::monsterSpeed);
    plainField(info, "maxLimit", &MovingMonsterGun::maxLimit);
    tessel::reflect::plainMethod(info, "changeSprite", &MovingMonsterGun::changeSprite);
}

MovingMonsterGun::MovingMonsterGun(int x, int y, int spawnRate, int spawnDir, double monsterSpeed, int strobe,
                                   int platformStrobe, int layer, int gunEndX, int gunEndY, double gunSpeed,
                                   int monsterLimit, int initialTimer, const std::string& isOff)
    : MovingWall(x, y, gunbody::range(gunEndX), gunbody::speed(gunEndX, gunSpeed), gunbody::range(gunEndY),
                 gunbody::speed(gunEndY, gunSpeed), gunbody::startsFar(gunEndX), gunbody::startsFar(gunEndY),
                 platformStrobe, layer) {
    frameCounter = -static_cast<double>(initialTimer);
    gunDirX = gunbody::startsFar(gunEndX);
    gunDirY = gunbody::startsFar(gunEndY);
    gunSpeedX = gunbody::speed(gunEndX, gunSpeed);
    gunSpeedY = gunbody::speed(gunEndY, gunSpeed);
    this->monsterSpeed = monsterSpeed;
    startDir = spawnDir;
    projectileStrobeMode = strobe;
    platformStrobeMode = platformStrobe;
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("monsterGun");
    spawnInterval = spawnRate;
    setLayer(layer);
    this->gunEndX = gunEndX;
    this->gunEndY = gunEndY;
    maxLimit = monsterLimit;
    const std::string asset = WallGun::spriteFor(platformStrobeMode);
    if (!asset.empty()) {
        if (auto picture = util::loadPicture(asset)) img = picture;
    }
    setGraphic(img);
    if (isOff == "True") objState = false;
}

void MovingMonsterGun::update() {
    MovingWall::update();
    if (!objState) return;
    const double scale = 1.0 / TheWorld::timeRate;
    if (platformStrobeMode != 2 && platformStrobeMode != 4) {
        if (frameCounter <= spawnInterval) frameCounter += 1.0 / scale;
    } else if (TheWorld::strobeState && frameCounter <= spawnInterval * scale) {
        frameCounter += 1.0 / scale;
    }
    if (spawnInterval <= frameCounter && spawnInterval != 0) {
        // Counted only when a monster really joins a world: a gun a laser
        // took away in this step releases nothing.
        tessel::World* w = getWorld();
        if (w && (TheWorld::monsterCount < maxLimit || maxLimit == 0)) {
            TheWorld::monsterCount += 1;
            const double tile = TheWorld::tileRes;
            w->add(std::make_shared<TheMonster>((x + 1) / tile, y / tile, projectileStrobeMode, getLayer(),
                                                startDir, monsterSpeed));
        }
        // A release refused by the limit still restarts the timer.
        frameCounter = 0;
    }
}

void MovingMonsterGun::changeSprite() {
    const std::string asset = WallGun::spriteFor(platformStrobeMode);
    if (!asset.empty()) {
        if (auto picture = util::loadPicture(asset)) img = picture;
    }
    setGraphic(img);
}
