/*
 * A lever entity that flips its on/off state on each toggleState call and swaps its own sprite to
 * match. It then writes the matching strobe mode to every target in its switch-id range that
 * answers the needed members, and has each one redraw. When both platform strobes differ from -1,
 * targets must also answer projectileStrobeMode and are given the matching gun mode. stockTargets
 * applies the same target filter over TheWorld::switchArray, but only prepares, through
 * LeverStock, what both lever positions will need.
 */
#include "game/objects/StrobeSwitch.h"

#include "game/TheWorld.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/TilePlacement.h"
#include "util/Picture.h"

// Registered by name so that other code can read these fields and call toggleState without knowing
// the C++ type, as the player does with callMember("toggleState").
TESSEL_DEFINE_CLASS(StrobeSwitch, "StrobeSwitch", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "switchIDstart", &StrobeSwitch::switchIDstart);
    plainField(info, "switchIDend", &StrobeSwitch::switchIDend);
    plainField(info, "switchState", &StrobeSwitch::switchState);
    plainField(info, "strobeOn", &StrobeSwitch::strobeOn);
    plainField(info, "strobeOff", &StrobeSwitch::strobeOff);
    plainField(info, "platformStrobeOn", &StrobeSwitch::platformStrobeOn);
    plainField(info, "platformStrobeOff", &StrobeSwitch::platformStrobeOff);
    plainField(info, "img_off", &StrobeSwitch::img_off);
    plainField(info, "img_on", &StrobeSwitch::img_on);
    tessel::reflect::plainMethod(info, "toggleState", &StrobeSwitch::toggleState);
}

StrobeSwitch::StrobeSwitch(int x, int y, int switchIDstart, int switchIDend, int layer,
                           int strobeOn, int strobeOff, int platformStrobeOn, int platformStrobeOff) {
    img_off = util::loadPicture("gfx/switch.png");
    img_on = util::loadPicture("gfx/switch_on.png");
    setGraphic(img_off);
    placeOnTile(*this, x, y, TheWorld::tileRes, TheWorld::tileRes);
    setType("strobeSwitch");
    setLayer(layer);
    this->switchIDstart = switchIDstart;
    this->switchIDend = switchIDend;
    this->strobeOn = strobeOn;
    this->strobeOff = strobeOff;
    this->platformStrobeOn = platformStrobeOn;
    this->platformStrobeOff = platformStrobeOff;
}

namespace {

// A target missing any required member is skipped entirely, so it is never left with a new mode
// but an old sprite.
bool fitsThrow(const tessel::Entity& target, bool gunModes) {
    return gunModes ? switchtargets::answers(target, {"strobeMode", "changeSprite", "projectileStrobeMode"})
                    : switchtargets::answers(target, {"strobeMode", "changeSprite"});
}

}  // namespace

void StrobeSwitch::stockTargets(HeldPictures& held) const {
    // A -1 in either platform value drops projectileStrobeMode from the required members and
    // passes -1 to stockForLever.
    const bool gunModes = platformStrobeOn != -1 && platformStrobeOff != -1;
    // This visits through forEachIn rather than switchtargets::walk, so unused ids are not
    // reported here.
    TheWorld::switchArray.forEachIn(switchIDstart, switchIDend, [&](tessel::Entity& target) {
        if (!fitsThrow(target, gunModes)) return;
        auto* stock = dynamic_cast<LeverStock*>(&target);
        if (!stock) return;
        // Both positions are stocked, since either state may be the next one the lever gives.
        stock->stockForLever(strobeOn, gunModes ? platformStrobeOn : -1, held);
        stock->stockForLever(strobeOff, gunModes ? platformStrobeOff : -1, held);
    });
}

void StrobeSwitch::toggleState() {
    // No test for an unwired switch here: both ids -1 walk id -1 and report it.
    switchState = !switchState;
    const bool on = switchState;
    const bool gunModes = platformStrobeOn != -1 && platformStrobeOff != -1;
    switchtargets::walk(switchIDstart, switchIDend, [&](tessel::Entity& target) {
        if (!fitsThrow(target, gunModes)) return;
        // For example, with strobeOn 1 and strobeOff 0, pressing an off switch sets switchState
        // true and each target receives strobeMode 1.
        target.setMember("strobeMode", tessel::Value(on ? strobeOn : strobeOff));
        target.callMember("changeSprite");
        if (gunModes)
            target.setMember("projectileStrobeMode",
                             tessel::Value(on ? platformStrobeOn : platformStrobeOff));
    });
    // The sprite is swapped by comparing the current graphic with img_on, not by reading
    // switchState.
    setGraphic(getGraphic() == img_on ? img_off : img_on);
}
