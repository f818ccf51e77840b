#include "game/objects/LaserGate.h"

#include <cmath>
#include <string>

#include "game/TheWorld.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TilePlacement.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(LaserGate, "LaserGate", tessel::Entity) {
    using tessel::reflect::plainField;
    using tessel::reflect::plainMethod;
    plainField(info, "objState", &LaserGate::objState);
    plainField(info, "strobeMode", &LaserGate::strobeMode);
    plainField(info, "img", &LaserGate::img);
    plainMethod(info, "spriteChange", &LaserGate::spriteChange);
    plainMethod(info, "toggleObj", &LaserGate::toggleObj);
    plainMethod(info, "collisionCheck", &LaserGate::collisionCheck);
    plainMethod(info, "strobeCheck", &LaserGate::strobeCheck);
}

namespace {

// The strobe mode of a victim known only by its type and class name (guns,
// shots and the other moving blocks are reached by name).
int strobeModeOf(tessel::Entity& e) {
    const tessel::Value v = e.getMember("strobeMode");
    return tessel::isNull(v) ? 0 : tessel::reflect::valueToInt(v);
}

// Takes `victim` out of the gate's world. A victim another hazard already
// took out in this step is left alone; the result says whether it went now.
bool removeFrom(tessel::World* w, const tessel::EntityPtr& victim) {
    if (!w || victim->getWorld() != w) return false;
    w->remove(victim);
    return true;
}

bool isMovingBlock(const std::string& cls) {
    return cls == "MovingWallGun" || cls == "OneShotWall" || cls == "MovingWall" ||
           cls == "MovingSpike";
}

}  // namespace

LaserGate::LaserGate(int x, int y, int strobeMode, int layer) {
    img = util::loadPicture("gfx/laserGate.png");
    setGraphic(img);
    placeOnTile(*this, x, y, 4, TheWorld::tileRes);
    setLayer(layer);
    this->strobeMode = strobeMode;
}

void LaserGate::update() {
    Entity::update();
    strobeCheck();
    collisionCheck();
}

void LaserGate::spriteChange() { spriteChangeOf(*this, objState, img); }
void LaserGate::toggleObj() { objState = !objState; }
void LaserGate::collisionCheck() { collisionCheckOf(*this, objState, strobeMode); }
void LaserGate::strobeCheck() { strobeCheckOf(*this, strobeMode); }

void LaserGate::spriteChangeOf(tessel::Entity& gate, bool objState,
                               const std::shared_ptr<tessel::graphics::Image>& img) {
    gate.setGraphic(objState ? img : nullptr);
}

void LaserGate::strobeCheckOf(tessel::Entity& gate, int strobeMode) {
    gate.visible = !(strobeMode == 1 && !TheWorld::strobeState);
}

void LaserGate::collisionCheckOf(tessel::Entity& gate, bool objState, int strobeMode) {
    if (!objState || TheWorld::spared(strobeMode)) return;
    const double x = gate.x, y = gate.y;
    tessel::World* w = gate.getWorld();

    if (auto hit = gate.collide("player", x, y)) {
        auto* p = dynamic_cast<ThePlayer*>(hit.get());
        if (p && !TheWorld::spared(p->strobeMode)) {
            // Steps the player needs to cross the beam; infinite standing still.
            const double crossing = (p->height + gate.height) / std::fabs(p->ySpeed);
            if (TheWorld::strobeInterval <= crossing || p->strobeMode != 1 || !TheWorld::strobeMode) {
                p->killPlayer();
            } else {
                tessel::TSL::getConsole()->logItems("Ignored Gate Collision!", p->xSpeed,
                                                    TheWorld::strobeInterval);
            }
        }
    }

    if (auto hit = gate.collide("monster", x, y)) {
        auto* m = dynamic_cast<TheMonster*>(hit.get());
        // Counted out only when it leaves now, not when a spike or another
        // gate already took it in this step.
        if (m && !TheWorld::spared(m->strobeMode) && removeFrom(w, hit)) TheWorld::monsterCount -= 1;
    }

    if (auto hit = gate.collide("MovingWall", x, y)) {
        if (isMovingBlock(hit->className()) && !TheWorld::spared(strobeModeOf(*hit))) removeFrom(w, hit);
    }

    if (auto hit = gate.collide("monsterGun", x, y)) {
        if (!TheWorld::spared(strobeModeOf(*hit))) removeFrom(w, hit);
    }

    if (auto hit = gate.collide("Projectile", x, y)) {
        if (!TheWorld::spared(strobeModeOf(*hit))) removeFrom(w, hit);
    }
}
