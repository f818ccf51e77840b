#include "game/objects/TheSpring.h"

#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheSpring, "TheSpring", tessel::Entity) {}

TheSpring::TheSpring(int x, int y, int layer, double /*jumpHeight*/) {
    setGraphic(util::loadPicture("gfx/spring.png"));
    width = TheWorld::tileRes;
    height = 15;
    originX = 0;
    originY = -15;
    setType("spring");
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    setLayer(layer);
}

bool TheSpring::overlapsHorizontally(const tessel::Entity& e) const {
    double left = x - originX;
    double otherLeft = e.x - e.originX;
    return otherLeft + e.width >= left && otherLeft <= left + width;
}

void TheSpring::update() {
    Entity::update();

    // The box raised by one pixel finds a body resting right on top.
    if (auto hit = collide("player", x, y - 1)) {
        auto* p = dynamic_cast<ThePlayer*>(hit.get());
        if (p && overlapsHorizontally(*p) && p->ySpeed > 0) {
            p->ySpeed *= bounceFactor;
            tessel::TSL::getConsole()->logItems(p->ySpeed);
        }
    }

    // There is no test of the direction here: a monster that stays in the
    // raised box bounces back and forth, harder every step.
    if (auto hit = collide("monster", x, y - 1)) {
        auto* m = dynamic_cast<TheMonster*>(hit.get());
        if (m && overlapsHorizontally(*m)) m->ySpeed *= bounceFactor;
    }
}
