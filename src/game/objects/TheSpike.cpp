#include "game/objects/TheSpike.h"

#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "game/objects/TilePlacement.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheSpike, "TheSpike", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "strobeMode", &TheSpike::strobeMode);
    plainField(info, "img", &TheSpike::img);
}

TheSpike::TheSpike(int x, int y, int strobeMode, int spikeDir, int layer) {
    img = util::loadPicture("gfx/spike.png");
    setGraphic(img);
    placeOnTile(*this, x, y, TheWorld::tileRes, TheWorld::tileRes);
    setLayer(layer);
    this->strobeMode = strobeMode;
    if (img) {
        // Turned about its centre so that every direction still fills the tile.
        img->originX = platform::truncToInt(img->getWidth() * 0.5);
        img->originY = platform::truncToInt(img->getHeight() * 0.5);
        img->angle = angleFor(spikeDir);
    }
}

double TheSpike::angleFor(int spikeDir) {
    switch (spikeDir) {
        case 0: return 90;
        case 2: return 270;
        case 3: return 180;
        default: return 0;
    }
}

bool TheSpike::isLethal(int spikeMode, int bodyMode, bool strobeState) {
    if (spikeMode == 2) return strobeState;
    return !(bodyMode == 1 && !strobeState);
}

void TheSpike::update() {
    Entity::update();
    const bool pulse = TheWorld::strobeState;

    if (auto hit = collide("player", x, y)) {
        auto* p = dynamic_cast<ThePlayer*>(hit.get());
        if (p && isLethal(strobeMode, p->strobeMode, pulse)) p->killPlayer();
    }

    // Monsters are tested with the box raised by one pixel, so one walking
    // along the spike's top edge is caught.
    if (auto hit = collide("monster", x, y - 1)) {
        auto* m = dynamic_cast<TheMonster*>(hit.get());
        tessel::World* w = getWorld();
        // A monster already taken off by another hazard this step has no
        // world any more; counting it again would undercount the living.
        if (m && isLethal(strobeMode, m->strobeMode, pulse) && w && m->getWorld() == w) {
            w->remove(hit);
            TheWorld::monsterCount -= 1;
        }
    }
}
