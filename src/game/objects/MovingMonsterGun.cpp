#include "game/objects/MovingMonsterGun.h"

#include <algorithm>

#include "game/TheWorld.h"
#include "game/objects/GunBody.h"
#include "game/objects/TheMonster.h"
#include "game/objects/WallGun.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(MovingMonsterGun, "MovingMonsterGun", MovingWall) {
    using tessel::reflect::plainField;
    gunbody::registerShared<MovingMonsterGun>(info);
    plainField(info, "startDir", &MovingMonsterGun::startDir);
    plainField(info, "monsterSpeed", &MovingMonsterGun::monsterSpeed);
    plainField(info, "maxLimit", &MovingMonsterGun::maxLimit);
}

MovingMonsterGun::MovingMonsterGun(int x, int y, int spawnRate, int spawnDir, double monsterSpeed, int strobe,
                                   int platformStrobe, int layer, int gunEndX, int gunEndY, double gunSpeed,
                                   int monsterLimit, int initialTimer, const std::string& isOff)
    : MovingWall(x, y, gunbody::range(gunEndX), gunbody::speed(gunEndX, gunSpeed), gunbody::range(gunEndY),
                 gunbody::speed(gunEndY, gunSpeed), gunbody::startsFar(gunEndX), gunbody::startsFar(gunEndY),
                 platformStrobe, layer) {
    frameCounter = -static_cast<double>(initialTimer);
    this->monsterSpeed = monsterSpeed;
    startDir = spawnDir;
    gunbody::initShared(*this, gunEndX, gunEndY, gunSpeed, strobe, platformStrobe, spawnRate, layer,
                        "monsterGun");
    maxLimit = monsterLimit;
    gunbody::finishShared(*this, isOff);
    // The monsters it may have out at once (its limit; without one, as many
    // as a shot gun keeps at most), made now: the first ones released are
    // then set up again rather than made in play.
    constexpr int kMost = 8;
    const int atOnce = maxLimit == 0 ? kMost : std::clamp(maxLimit, 0, kMost);
    if (spawnInterval != 0)
        TheMonster::stock(static_cast<std::size_t>(atOnce), projectileStrobeMode, layer, startDir, monsterSpeed);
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
            sent.sendIfRoom([&] {
                TheWorld::monsterCount += 1;
                const double tile = TheWorld::tileRes;
                auto monster = TheMonster::release((x + 1) / tile, y / tile, projectileStrobeMode, getLayer(),
                                                   startDir, monsterSpeed);
                w->add(monster);
                return monster;
            });
        }
        // A release refused by the limit, or by the bound on what one gun has
        // out, still restarts the timer.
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
