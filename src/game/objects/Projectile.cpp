/*
 * Defines a pooled projectile that flies in a straight line from its firing point toward a
 * destination, and registers its fields and killCheck with the engine's reflection. Shots come
 * from one shared Spares pool. fire() either builds a new shot or restarts a spare one, and
 * restart() runs the same setup as the constructor, so both end in the same state. Each update
 * first fades or steers the shot. It then checks, in order, the player, monsters, walls, other
 * shots and finally the destination. The isRemoved flag makes sure killCheck takes the shot out of
 * its world only once.
 */
#include "game/objects/Projectile.h"

#include "game/TheWorld.h"
#include "game/objects/LevelArea.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "platform/geom.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(Projectile, "Projectile", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "strobeMode", &Projectile::strobeMode);
    plainField(info, "moveSpeed", &Projectile::moveSpeed);
    plainField(info, "endX", &Projectile::endX);
    plainField(info, "endY", &Projectile::endY);
    plainField(info, "startX", &Projectile::startX);
    plainField(info, "startY", &Projectile::startY);
    plainField(info, "reachX", &Projectile::reachX);
    plainField(info, "reachY", &Projectile::reachY);
    plainField(info, "img", &Projectile::img);
    plainField(info, "isRemoved", &Projectile::isRemoved);
    tessel::reflect::plainMethod(info, "killCheck", &Projectile::killCheck);
}

// Only modes 0 to 2 have a sprite. Any other mode gets an empty string, and restart then leaves
// img null.
const char* Projectile::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/projectile.png";
        case 1: return "gfx/projectile_1.png";
        case 2: return "gfx/projectile_2.png";
        default: return "";
    }
}

Projectile::Projectile(int x, int y, int endX, int endY, double moveSpeed, int strobeMode, int layer) {
    setType("Projectile");
    restart(x, y, endX, endY, moveSpeed, strobeMode, layer);
}

void Projectile::restart(int x, int y, int endX, int endY, double moveSpeed, int strobeMode, int layer) {
    // What a projectile's life may have changed of the entity.
    resetSpentEntity(*this);
    reachX = false;
    reachY = false;
    isRemoved = false;
    this->x = x;
    this->y = y;
    // The 15 × 15 box sits 8 px right of and below the position, inside the cell.
    width = 15;
    height = 15;
    originX = -8;
    originY = -8;
    startX = x;
    startY = y;
    setLayer(layer);
    this->moveSpeed = moveSpeed;
    this->strobeMode = strobeMode;
    const char* asset = spriteFor(strobeMode);
    // A held picture that util::asLoaded reports as this asset is kept, and its alpha is set back
    // to 1 to undo a mode-1 fade left from its last flight. Otherwise a picture is taken from
    // util::reusablePicture.
    if (!*asset) img = nullptr;
    else if (img && util::asLoaded(*img, asset)) img->setAlpha(1);
    else img = util::reusablePicture(asset);
    setGraphic(img);
    // The destination arrives in tiles and is stored in pixels. For example, with a tileRes of 16,
    // tile 3 becomes 48.
    this->endX = platform::truncToInt(static_cast<double>(endX) * TheWorld::tileRes);
    this->endY = platform::truncToInt(static_cast<double>(endY) * TheWorld::tileRes);
}

Spares<Projectile>& Projectile::spares() {
    // A function-local static, so every projectile shares one pool, created on first use.
    static Spares<Projectile> spent;
    return spent;
}

void Projectile::stock(std::size_t inFlight, int x, int y, int endX, int endY, double moveSpeed, int strobeMode,
                       int layer) {
    // The maker builds fresh shots, and the test accepts a spare only if showsAsLoaded matches
    // this mode. want then records how many shots of this mode one gun has out at once.
    spares().stock(
        inFlight, [&] { return std::make_shared<Projectile>(x, y, endX, endY, moveSpeed, strobeMode, layer); },
        [&](const Projectile& p) { return spares().showsAsLoaded(p, strobeMode); });
    spares().want(strobeMode, inFlight);
}

void Projectile::stockLevel() {
    // These are placeholder shots at the origin with zero speed. fire() restarts them with real
    // values before use.
    spares().stockLevel([](int mode) { return std::make_shared<Projectile>(0, 0, 0, 0, 0, mode, 0); });
}

std::shared_ptr<Projectile> Projectile::fire(int x, int y, int endX, int endY, double moveSpeed, int strobeMode,
                                             int layer) {
    return spares().get(
        [&] { return std::make_shared<Projectile>(x, y, endX, endY, moveSpeed, strobeMode, layer); },
        [&](Projectile& p) { p.restart(x, y, endX, endY, moveSpeed, strobeMode, layer); },
        [&](const Projectile& p) { return spares().showsAsLoaded(p, strobeMode); });
}

bool Projectile::pulseTest() const { return strobeMode != 1 || TheWorld::strobeState; }

namespace {

void logLine(const char* line) {
    tessel::TSL::getConsole()->log(std::string_view(line));
}

bool isCheckGate(const tessel::Entity& e) {
    return e.className() == "CheckGate" || e.className() == "CheckGateHori";
}

}  // namespace

void Projectile::update() {
    Entity::update();
    // Taken away earlier in this step (by a gate or a crossing shot): it
    // leaves at the end of the step and does nothing more.
    tessel::World* w = getWorld();
    if (!w || isRemoved) return;
    // Whatever its mode: out there it can meet nothing any more.
    if (LevelArea::takeOutIfLeft(*this)) {
        isRemoved = true;
        return;
    }

    const bool pulse = TheWorld::strobeState;
    // A shot without a picture (a mode past 2) has nothing to fade.
    if (img) {
        img->setAlpha(1);
        // Alpha goes back to 1 every step first, so a faded mode-1 shot returns to full alpha as
        // soon as a pulse comes.
        if (strobeMode == 1 && !pulse) img->setAlpha(TheWorld::fadedAlpha);
    }

    if (!(strobeMode == 2 && !pulse)) {
        platform::Point v(endX - x, endY - y);
        // The step length is moveSpeed times timeRate, aimed at the destination from where the
        // shot is now. For example, a speed of 4 with a time rate of 0.5 moves 2 px per step.
        v.normalize(moveSpeed / (1.0 / TheWorld::timeRate));
        moveBy(v.x, v.y);
    }

    if (auto p = std::dynamic_pointer_cast<ThePlayer>(collide("player", x, y))) {
        // A mode-1 player is spared between pulses. Apart from that, a mode-1 shot kills only on a
        // pulse, and shots of any other mode always kill.
        const bool spared = p->strobeMode == 1 && !pulse;
        if (!spared) {
            if (strobeMode == 1) {
                if (pulse) {
                    logLine("Projectile kills player, strobe mode 1");
                    p->killPlayer();
                    killCheck();
                    return;
                }
            } else {
                logLine("Projectile kills player, strobe mode 0");
                p->killPlayer();
                killCheck();
                return;
            }
        }
    }

    if (auto m = std::dynamic_pointer_cast<TheMonster>(collide("monster", x, y))) {
        const bool spared = m->strobeMode == 1 && !pulse;
        if (!spared && pulseTest()) {
            // A monster another hazard took off in this step is already out of
            // its world and out of the count.
            if (m->getWorld() == w) {
                w->remove(m);
                TheWorld::monsterCount -= 1;
            }
            killCheck();
            return;
        }
    }

    // A shot still inside a gun is not stopped by what touches the gun.
    const bool inGun = collide("ProjectileGun", x, y) != nullptr;
    if (!inGun) {
        if (auto wall = collide("wall", x, y)) {
            // A check gate lets through the shots of its own mode.
            if (isCheckGate(*wall) && tessel::toNumber(wall->getMember("checkStrobeMode")) == strobeMode)
                return;
            killCheck();
            return;
        }
        if (collide("MovingWall", x, y)) {
            killCheck();
            return;
        }
    }

    if (auto o = std::dynamic_pointer_cast<Projectile>(collide("Projectile", x, y))) {
        // Shots of one firing row or column pass through each other.
        const bool crossing = o->startX != startX && o->startY != startY;
        if (pulseTest() && crossing && (strobeMode == 1 || o->strobeMode != 1 || pulse)) {
            o->killCheck();
            killCheck();
            return;
        }
    }

    // The shot counts as having reached an axis once it has passed the end on that axis, in the
    // direction from its start. With startX 0 and endX 48, this happens at x ≥ 48. If the start
    // equals the end, the axis counts as reached at once.
    if ((startX >= endX && x <= endX) || (startX <= endX && x >= endX)) reachX = true;
    if ((startY >= endY && y <= endY) || (startY <= endY && y >= endY)) reachY = true;
    if (reachX && reachY) {
        logLine("Projectile has reached destination");
        killCheck();
    }
}

void Projectile::killCheck() {
    if (isRemoved) return;
    // A mode-1 shot whose visible flag is off is left in play.
    if (strobeMode == 1 && !visible) return;
    isRemoved = true;
    // A shot with no world only gets the flag set, so it will not be removed later either.
    if (tessel::World* w = getWorld())
        w->remove(std::static_pointer_cast<tessel::Entity>(shared_from_this()));
}
