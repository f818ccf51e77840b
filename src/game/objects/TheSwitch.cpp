/*
 * Places a lever on its tile with an off and an on picture and stores its switch-id range. The
 * interact key reaches it through the reflected toggleState. Each toggle flips switchState, swaps
 * the picture and calls toggleObj on every target in the range that offers it. A lever that starts
 * on toggles its targets once in the constructor but keeps the off picture.
 */
#include "game/objects/TheSwitch.h"

#include "game/TheWorld.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(TheSwitch, "TheSwitch", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "switchIDstart", &TheSwitch::switchIDstart);
    plainField(info, "switchIDend", &TheSwitch::switchIDend);
    plainField(info, "switchState", &TheSwitch::switchState);
    plainField(info, "defaultState", &TheSwitch::defaultState);
    plainField(info, "img_off", &TheSwitch::img_off);
    plainField(info, "img_on", &TheSwitch::img_on);
    // Registered by name, so callers can invoke toggleState without knowing the class.
    tessel::reflect::plainMethod(info, "toggleState", &TheSwitch::toggleState);
}

TheSwitch::TheSwitch(int x, int y, int switchIDstart, int switchIDend, int layer,
                     const std::string& defaultState) {
    img_off = util::loadPicture("gfx/switch.png");
    img_on = util::loadPicture("gfx/switch_on.png");
    setGraphic(img_off);
    placeOnTile(*this, x, y, TheWorld::tileRes, TheWorld::tileRes);
    setType("switch");

    this->switchIDstart = switchIDstart;
    this->switchIDend = switchIDend;
    setLayer(layer);
    // A lever wired to nothing returns before reading defaultState, so it stays off even when the
    // level says "True".
    if (unwired()) return;
    this->defaultState = defaultState == "True";
    if (this->defaultState) {
        // Starts on: the targets take their "on" state now; the picture stays off.
        switchState = true;
        toggleTargets();
    }
}

void TheSwitch::toggleTargets() {
    switchtargets::walk(switchIDstart, switchIDend, [](tessel::Entity& target) {
        // Targets in the range without a toggleObj member are skipped rather than failing.
        if (switchtargets::answers(target, {"toggleObj"})) target.callMember("toggleObj");
    });
}

void TheSwitch::toggleState() {
    if (unwired()) return;
    switchState = !switchState;
    // The swap follows the shown picture, not switchState. After a default-on start, switchState
    // true shows img_off.
    setGraphic(getGraphic() == img_on ? img_off : img_on);
    toggleTargets();
}
