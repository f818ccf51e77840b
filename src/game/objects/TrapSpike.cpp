#include "game/objects/TrapSpike.h"

#include <limits>

#include "game/TheWorld.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "platform/geom.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TrapSpike, "TrapSpike", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "destX", &TrapSpike::destX);
    plainField(info, "destY", &TrapSpike::destY);
    plainField(info, "timeDown", &TrapSpike::timeDown);
    plainField(info, "timeUp", &TrapSpike::timeUp);
    plainField(info, "initPosX", &TrapSpike::initPosX);
    plainField(info, "initPosY", &TrapSpike::initPosY);
    plainField(info, "strobeMode", &TrapSpike::strobeMode);
    plainField(info, "frameCounter", &TrapSpike::frameCounter);
    plainField(info, "isUp", &TrapSpike::isUp);
    plainField(info, "img", &TrapSpike::img);
    plainField(info, "objState", &TrapSpike::objState);
    tessel::reflect::plainMethod(info, "toggleObj", &TrapSpike::toggleObj);
}

TrapSpike::TrapSpike(int x, int y, int spikeDir, int timeUp, int timeDown, int strobeMode, int layer) {
    img = util::loadPicture("gfx/spike.png");
    setGraphic(img);
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    // In floating point: a cell far out saturates instead of overflowing.
    initPosX = platform::truncToInt(static_cast<double>(x) * tile);
    initPosY = platform::truncToInt(static_cast<double>(y) * tile);
    destX = initPosX;
    destY = initPosY;
    this->x = initPosX;
    this->y = initPosY;
    this->strobeMode = strobeMode;
    setLayer(layer);
    this->timeUp = timeUp;
    this->timeDown = timeDown;

    double angle = 0;
    switch (spikeDir) {
        case 0: angle = 90; destX = platform::truncToInt(static_cast<double>(initPosX) - tile); break;
        case 1: angle = 0; destY = platform::truncToInt(static_cast<double>(initPosY) - tile); break;
        case 2: angle = 270; destX = platform::truncToInt(static_cast<double>(initPosX) + tile); break;
        case 3: angle = 180; destY = platform::truncToInt(static_cast<double>(initPosY) + tile); break;
        default: break;
    }
    if (img) {
        // Turned about its centre so that every direction fills the tile.
        img->originX = platform::truncToInt(img->getWidth() * 0.5);
        img->originY = platform::truncToInt(img->getHeight() * 0.5);
        img->angle = angle;
    }
}

bool TrapSpike::killsNow(int bodyMode) const {
    if (!isUp) return false;
    if (strobeMode == 1) return TheWorld::strobeState;
    return !(bodyMode == 1 && !TheWorld::strobeState);
}

void TrapSpike::update() {
    Entity::update();
    visible = !(strobeMode == 1 && !TheWorld::strobeState);
    // Saturates: a spike whose timer never fires counts for ever.
    if (frameCounter < std::numeric_limits<int>::max()) frameCounter += 1;

    // The kills read isUp as the previous step left it: a spike that starts
    // out in this step is deadly from the next one.
    if (auto p = std::dynamic_pointer_cast<ThePlayer>(collide("player", x, y))) {
        if (killsNow(p->strobeMode)) p->killPlayer();
    }
    if (auto m = std::dynamic_pointer_cast<TheMonster>(collide("monster", x, y))) {
        tessel::World* w = getWorld();
        // A monster another hazard took off in this step has left its world
        // already; counting it out again would undercount the living.
        if (killsNow(m->strobeMode) && w && m->getWorld() == w) {
            w->remove(m);
            TheWorld::monsterCount -= 1;
        }
    }

    if (timeUp != 0 && timeDown != 0) {
        const double scale = 1.0 / TheWorld::timeRate;
        if (!isUp) {
            if (scale * timeDown <= frameCounter) {
                isUp = true;
                frameCounter = 0;
            }
        } else if (scale * timeUp <= frameCounter) {
            isUp = false;
            frameCounter = 0;
        }
    }

    if (isUp && !objState) return;
    platform::Point step;
    if (isUp) step = {destX - x, destY - y};
    else step = {initPosX - x, initPosY - y};
    step.normalize(kSlideStep);
    moveBy(step.x, step.y);
}

void TrapSpike::toggleObj() {
    isUp = false;
    objState = !objState;
}
