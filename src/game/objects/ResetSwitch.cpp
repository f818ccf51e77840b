#include "game/objects/ResetSwitch.h"

#include "game/TheWorld.h"
#include "game/objects/SwitchTargets.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(ResetSwitch, "ResetSwitch", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "switchIDstart", &ResetSwitch::switchIDstart);
    plainField(info, "switchIDend", &ResetSwitch::switchIDend);
    tessel::reflect::plainMethod(info, "toggleState", &ResetSwitch::toggleState);
}

ResetSwitch::ResetSwitch(int x, int y, int switchIDstart, int switchIDend, int layer) {
    setGraphic(util::loadPicture("gfx/switch.png"));
    width = TheWorld::tileRes;
    height = TheWorld::tileRes;
    originX = 0;
    originY = 0;
    setType("ResetSwitch");
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    setLayer(layer);
    this->switchIDstart = switchIDstart;
    this->switchIDend = switchIDend;
}

void ResetSwitch::toggleState() {
    switchtargets::walk(switchIDstart, switchIDend, [](tessel::Entity& target) {
        // A target without a home position reads it as 0 and goes to (0, 0),
        // as levels have always had it.
        auto home = [&target](const char* name) {
            const tessel::Value v = target.getMember(name);
            return tessel::isNull(v) ? 0.0 : tessel::toNumber(v);
        };
        target.setMember("x", tessel::Value(home("initPosX")));
        target.setMember("y", tessel::Value(home("initPosY")));
    });
}
