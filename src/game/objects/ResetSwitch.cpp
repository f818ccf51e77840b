/*
 * Builds the reset switch: its reflected fields and method, its placement on a tile, and its
 * press. On each press it moves every target that switchtargets::walk finds for its switch-ID
 * range to that target's initPosX and initPosY.
 */
#include "game/objects/ResetSwitch.h"

#include "game/TheWorld.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(ResetSwitch, "ResetSwitch", tessel::Entity) {
    using tessel::reflect::plainField;
    // These strings, not the C++ member names, are the names reflection finds the members by.
    plainField(info, "switchIDstart", &ResetSwitch::switchIDstart);
    plainField(info, "switchIDend", &ResetSwitch::switchIDend);
    tessel::reflect::plainMethod(info, "toggleState", &ResetSwitch::toggleState);
}

ResetSwitch::ResetSwitch(int x, int y, int switchIDstart, int switchIDend, int layer) {
    setGraphic(util::loadPicture("gfx/switch.png"));
    placeOnTile(*this, x, y, TheWorld::tileRes, TheWorld::tileRes);
    setType("ResetSwitch");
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
        // Both positions are set through members by name, so this needs no knowledge of the
        // target's class.
        target.setMember("x", tessel::Value(home("initPosX")));
        target.setMember("y", tessel::Value(home("initPosY")));
    });
}
