#pragma once
// A bare level for the filter and check gates and the pressure plate, with a
// stand-in for the level objects these reach only by class name and by the
// member table (moving walls and spikes, guns, projectiles, doors, laser
// gates): it answers to any class name and counts what is done to it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blocks_fixture.h"
#include "tessel/Entity.h"
#include "tessel/Object.h"
#include "tessel/graphics/Image.h"
#include "util/Picture.h"

namespace gatestest {

using tessel::TSL;

// A body of any class name with the members the gates and plates use by
// name: `strobeMode`, `img`, `objState` and `spriteChange`.
class StandIn : public tessel::Entity {
public:
    StandIn(const std::string& cls, const std::string& type, int strobeMode = 0,
            const std::string& asset = "")
        : info_(infoFor(cls)) {
        width = 30;
        height = 30;
        setType(type);
        this->strobeMode = strobeMode;
        if (!asset.empty()) img = util::loadPicture(asset);
        setGraphic(img);
    }

    const tessel::ClassInfo& classInfo() const override { return info_; }

    int strobeMode = 0;
    bool objState = true;
    std::shared_ptr<tessel::graphics::Image> img;
    // Writes of `objState` through the member table and calls of `spriteChange`.
    int objStateWrites = 0;
    int spriteChanges = 0;

private:
    static const tessel::ClassInfo& infoFor(const std::string& cls) {
        static std::map<std::string, std::unique_ptr<tessel::ClassInfo>> infos;
        auto& slot = infos[cls];
        if (!slot) {
            slot = std::make_unique<tessel::ClassInfo>(cls, &tessel::Entity::staticClassInfo());
            using tessel::reflect::plainField;
            plainField(*slot, "strobeMode", &StandIn::strobeMode);
            plainField(*slot, "img", &StandIn::img);
            slot->field(
                "objState", tessel::reflect::getterOf(&StandIn::objState),
                [](tessel::Object& o, const tessel::Value& v) {
                    auto& s = static_cast<StandIn&>(o);
                    tessel::reflect::setterOf(&StandIn::objState)(o, v);
                    ++s.objStateWrites;
                },
                tessel::reflect::getterOf(&StandIn::objState));
            slot->method("spriteChange", [](tessel::Object& o, const std::vector<tessel::Value>&) {
                ++static_cast<StandIn&>(o).spriteChanges;
                return tessel::Value();
            });
        }
        return *slot;
    }

    const tessel::ClassInfo& info_;
};

struct GateLevel : blockstest::BlockLevel {
    // A stand-in linked into the world at pixel (px, py).
    std::shared_ptr<StandIn> standIn(const std::string& cls, const std::string& type, double px,
                                     double py, int mode = 0, const std::string& asset = "") {
        auto s = std::make_shared<StandIn>(cls, type, mode, asset);
        s->x = px;
        s->y = py;
        s->active = false;
        return place(s);
    }
};

}  // namespace gatestest
