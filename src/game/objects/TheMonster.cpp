#include "game/objects/TheMonster.h"

#include <cmath>
#include <vector>

#include "game/objects/ThePlayer.h"
#include "game/StepBound.h"
#include "game/TheWorld.h"
#include "game/objects/LevelArea.h"
#include "platform/convert.h"
#include "tessel/World.h"

using tessel::Value;

namespace {

// Solid types, in the order they are probed. Springs only block walking, and
// monster guns are not solid at all: a monster released inside its gun walks
// out of it.
const tessel::Types kSolidTypes{"wall", "MovingWall", "ProjectileGun"};
const tessel::Types kHorizontalTypes{"wall", "MovingWall", "ProjectileGun", "spring"};

int signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A mode-2 monster moves and falls only on a pulse.
bool movesNow(int mode) { return mode != 2 || TheWorld::strobeState; }

}  // namespace

TESSEL_DEFINE_CLASS(TheMonster, "TheMonster", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "power", &TheMonster::power);
    plainField(info, "jumpPower", &TheMonster::jumpPower);
    plainField(info, "xSpeed", &TheMonster::xSpeed);
    plainField(info, "ySpeed", &TheMonster::ySpeed);
    plainField(info, "gravity", &TheMonster::gravity);
    plainField(info, "startX", &TheMonster::startX);
    plainField(info, "startY", &TheMonster::startY);
    plainField(info, "hasKey", &TheMonster::hasKey);
    plainField(info, "onPlatform", &TheMonster::onPlatform);
    plainField(info, "strobeMode", &TheMonster::strobeMode);
    plainField(info, "defSpeed", &TheMonster::defSpeed);
    plainField(info, "currSpeed", &TheMonster::currSpeed);
    plainField(info, "initDir", &TheMonster::initDir);
    plainField(info, "img", &TheMonster::img);

    using tessel::reflect::plainMethod;
    plainMethod(info, "killMonster", &TheMonster::killMonster);
    plainMethod(info, "adjustYPosition", &TheMonster::adjustYPosition);
    plainMethod(info, "adjustXPosition", &TheMonster::adjustXPosition);
    plainMethod(info, "collChecks", &TheMonster::collChecks);
    plainMethod(info, "resetValues", &TheMonster::resetValues);
}

const tessel::Types& TheMonster::solidTypes() { return kSolidTypes; }

const char* TheMonster::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/theMonster.png";
        case 1: return "gfx/theMonster_1.png";
        case 2: return "gfx/theMonster_2.png";
        default: return "";
    }
}

TheMonster::TheMonster(double x, double y, int strobeMode, int layer, int initDir, double defSpeed) {
    setType("monster");
    restart(x, y, strobeMode, layer, initDir, defSpeed);
}

void TheMonster::restart(double x, double y, int strobeMode, int layer, int initDir, double defSpeed) {
    // What a monster's life may have changed of the entity and of itself
    // (keys, platforms, filter gates).
    resetSpentEntity(*this);
    power = 0.2;
    jumpPower = 8;
    xSpeed = 0;
    ySpeed = 0;
    gravity = 0.3;
    hasKey = false;
    onPlatform = false;
    width = 28;
    height = 21;
    originX = 0;
    originY = 0;
    startX = platform::truncToInt(TheWorld::tileRes * x);
    startY = platform::truncToInt(TheWorld::tileRes * y);
    this->x = startX;
    this->y = startY;
    setLayer(layer);

    this->strobeMode = strobeMode;
    // Levels and guns only use modes 0 to 2; any other mode leaves the monster
    // without a picture instead of asking for one that does not exist.
    const char* asset = spriteFor(strobeMode);
    if (!*asset) img = nullptr;
    else if (img && util::asLoaded(*img, asset)) img->setAlpha(1);
    else img = std::make_shared<tessel::graphics::Image>(asset);
    setGraphic(img);

    this->defSpeed = defSpeed;
    this->initDir = initDir;
    currSpeed = initDir != 0 ? defSpeed : -defSpeed;
}

Spares<TheMonster>& TheMonster::spares() {
    static Spares<TheMonster> spent;
    return spent;
}

void TheMonster::stock(std::size_t atOnce, int strobeMode, int layer, int initDir, double defSpeed) {
    spares().stock(
        atOnce, [&] { return std::make_shared<TheMonster>(0, 0, strobeMode, layer, initDir, defSpeed); },
        [&](const TheMonster& m) { return spares().showsAsLoaded(m, strobeMode); });
    spares().want(strobeMode, atOnce);
}

void TheMonster::stockLevel() {
    spares().stockLevel([](int mode) { return std::make_shared<TheMonster>(0, 0, mode, 0, 0, 0); });
}

std::shared_ptr<TheMonster> TheMonster::release(double x, double y, int strobeMode, int layer, int initDir,
                                                double defSpeed) {
    return spares().get(
        [&] { return std::make_shared<TheMonster>(x, y, strobeMode, layer, initDir, defSpeed); },
        [&](TheMonster& m) { m.restart(x, y, strobeMode, layer, initDir, defSpeed); },
        [&](const TheMonster& m) { return spares().showsAsLoaded(m, strobeMode); });
}

void TheMonster::update() {
    // Gone for good, spared or not; counted out like a killed one.
    const bool counted = getWorld() != nullptr;
    if (LevelArea::takeOutIfLeft(*this)) {
        if (counted) TheWorld::monsterCount -= 1;
        return;
    }
    resetValues();
    xSpeed = currSpeed;

    // The sprite may be missing (a mode without a picture) or replaced by a
    // filter gate since the last step; only the current one is faded.
    if (img) {
        img->setAlpha(1);
        if (TheWorld::spared(strobeMode)) img->setAlpha(TheWorld::fadedAlpha);
    }

    if (movesNow(strobeMode)) {
        adjustXPosition();
        adjustYPosition();
    }
    collChecks();
}

void TheMonster::adjustXPosition() {
    const int n = stepbound::walkLength(platform::truncToInt(std::fabs(xSpeed)));
    const int s = signOf(xSpeed);
    for (int i = 0; i < n; ++i) {
        if (collideTypes(kHorizontalTypes, x + s, y)) {
            xSpeed = 0;
            return;
        }
        x += s * TheWorld::timeRate;
    }
}

void TheMonster::adjustYPosition() {
    // The vertical count, unlike the horizontal one, follows the time rate.
    const int n = stepbound::walkLength(platform::truncToInt(std::fabs(ySpeed * TheWorld::timeRate)));
    const int s = signOf(ySpeed);
    // A fall of many pixels (a monster dropping down a shaft) asks once
    // whether anything solid lies along the whole of it; when nothing does,
    // it takes the same steps, sum by sum, without a probe at each pixel.
    if (n > 1) {
        double at = y, lowest = y + s, highest = lowest;
        for (int i = 0; i < n; ++i) {
            const double probe = at + s;
            if (probe < lowest) lowest = probe;
            if (probe > highest) highest = probe;
            at += s * TheWorld::timeRate;
        }
        // A probe at NaN meets nothing, whether the range holds it or not.
        if (!mayCollideTypesWithin(kSolidTypes, x, lowest, x, highest)) {
            y = at;
            return;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (collideTypes(kSolidTypes, x, y + s)) {
            ySpeed = 0;
            return;
        }
        y += s * TheWorld::timeRate;
    }
}

void TheMonster::collChecks() {
    if (collideTypes(kSolidTypes, x, y + 1)) ySpeed = 0;
    else if (movesNow(strobeMode)) ySpeed += gravity;

    // xSpeed is this step's speed after the move: a monster held by a wall
    // has 0 and stays pointed at the wall.
    if (collide("node", x, y)) {
        if (xSpeed > 0) currSpeed = -defSpeed;
        else if (xSpeed < 0) currSpeed = defSpeed;
    }

    if (!TheWorld::spared(strobeMode)) {
        // Every "player" entity is a ThePlayer; anything else is left alone.
        if (auto p = std::dynamic_pointer_cast<ThePlayer>(collide("player", x, y))) p->killPlayer();
    }
}

void TheMonster::resetValues() {
    if (!collide("MovingWall", x, y)) onPlatform = false;
}

void TheMonster::killMonster() {
    if (TheWorld::spared(strobeMode)) return;
    // Once the removal is queued the monster has no world: a second kill in
    // the same step must neither queue it again nor count it out twice, since
    // the monster guns' limits read the count.
    tessel::World* w = getWorld();
    if (!w) return;
    w->remove(std::static_pointer_cast<tessel::Entity>(shared_from_this()));
    TheWorld::monsterCount -= 1;
}
