#pragma once
// A bare level for the static blocks, the strobe indicator and the
// decorations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "support/GameLevel.h"
#include "gui/StrobeHud.h"
#include "platform/Lib.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/graphics/Image.h"

namespace blockstest {

using tessel::TSL;

struct BlockLevel : testsupport::GameLevel {
    // A player at pixel (px, py), its start position (0, 0); inactive, so
    // world steps run only the blocks.
    std::shared_ptr<ThePlayer> player(double px, double py, int mode = 0, bool mirror = false) {
        if (!TheWorld::strobeHud) TheWorld::strobeHud = std::make_shared<gui::StrobeHud>();
        auto p = std::make_shared<ThePlayer>(0, 0, mode, 10, 5, 6, 10, 14, mirror ? "True" : "false");
        p->x = px;
        p->y = py;
        p->active = false;
        (mirror ? TheWorld::playerMirror : TheWorld::player) = p;
        return place(p);
    }

    // A monster at pixel (px, py); inactive, so world steps run only the blocks.
    std::shared_ptr<TheMonster> monster(double px, double py, int mode = 0) {
        auto m = std::make_shared<TheMonster>(0.0, 0.0, mode, 10, 1, 0.0);
        m->x = px;
        m->y = py;
        m->active = false;
        return place(m);
    }

    // The asset an entity's graphic was made from, or "" without one.
    static std::string assetOf(const tessel::Entity& e) {
        auto img = std::dynamic_pointer_cast<tessel::graphics::Image>(e.getGraphic());
        return img ? img->_class : "";
    }
};

}  // namespace blockstest
