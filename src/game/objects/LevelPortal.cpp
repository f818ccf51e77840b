/*
 * Registers the portal's levelNo field and a script-callable loadLevel, places a one-tile portal
 * at a tile cell, and swaps the engine's world when loadLevel runs.
 */
#include "game/objects/LevelPortal.h"

#include "game/TheWorld.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

using tessel::TSL;

TESSEL_DEFINE_CLASS(LevelPortal, "LevelPortal", tessel::Entity) {
    tessel::reflect::plainField(info, "levelNo", &LevelPortal::levelNo);
    info.method("loadLevel", [](tessel::Object& o, const std::vector<tessel::Value>& args) -> tessel::Value {
        std::optional<int> id;
        // A missing or null first argument leaves id empty, which loadLevel reads as this portal's
        // own level.
        if (!args.empty() && !tessel::isNull(args[0])) id = tessel::reflect::valueToInt(args[0]);
        static_cast<LevelPortal&>(o).loadLevel(id);
        return {};
    });
}

LevelPortal::LevelPortal(int x, int y, int layer, int levelNo) {
    width = TheWorld::tileRes;
    height = TheWorld::tileRes;
    originX = 0;
    originY = 0;
    setType("levelPortal");
    setGraphic(std::make_shared<tessel::graphics::Image>("gfx/levelPortal.png"));
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    setLayer(layer);
    this->levelNo = levelNo;
}

void LevelPortal::loadLevel(std::optional<int> levelID) {
    if (!levelID || *levelID == -1) {
        TSL::setWorld(std::make_shared<TheWorld>(levelNo));
    } else if (*levelID == 0) {
        // Id 0 hands over the shared hub world instead of building one, while loadLevel(3) would
        // build a fresh TheWorld(3).
        TSL::setWorld(TheWorld::hubWorld);
    } else {
        TSL::setWorld(std::make_shared<TheWorld>(*levelID));
    }
}
