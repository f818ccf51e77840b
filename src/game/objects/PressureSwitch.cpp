/*
 * A pressure plate that sets the objState of every switch target in its id range by name. The
 * targets are pressed while the player or a monster stands on its top, and set to the default
 * whenever a step finds nothing pressing it. The constructor writes the default once, and update
 * chooses each step between press and returnDefault. A press also moves a player whose position
 * point is inside the plate to a fixed spot.
 */
#include "game/objects/PressureSwitch.h"

#include <vector>

#include "game/TheWorld.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TilePlacement.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "util/Picture.h"

using tessel::TSL;
using tessel::Value;

TESSEL_DEFINE_CLASS(PressureSwitch, "PressureSwitch", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "switchIDstart", &PressureSwitch::switchIDstart);
    plainField(info, "switchIDend", &PressureSwitch::switchIDend);
    plainField(info, "switchState", &PressureSwitch::switchState);
    plainField(info, "strobeMode", &PressureSwitch::strobeMode);
    plainField(info, "defaultState", &PressureSwitch::defaultState);
    plainField(info, "img", &PressureSwitch::img);
    tessel::reflect::plainMethod(info, "returnDefault", &PressureSwitch::returnDefault);
}

PressureSwitch::PressureSwitch(int x, int y, int switchIDstart, int switchIDend, int layer,
                               const std::string& defaultState, int strobeMode) {
    img = util::loadPicture("gfx/pressureSwitch.png");
    setGraphic(img);
    placeOnTile(*this, x, y, 2 * TheWorld::tileRes, TheWorld::tileRes);
    setType("wall");
    setLayer(layer);
    this->switchIDstart = switchIDstart;
    this->switchIDend = switchIDend;
    this->strobeMode = strobeMode;
    // With both ids at -1 there are no targets: nothing is written, and update only sets
    // visibility.
    if (!hasRange()) return;
    if (defaultState == "True") {
        TSL::getConsole()->log("Default State is on");
        this->defaultState = true;
        switchState = true;
        // The on default is written without asking gates to redraw; the off default asks them to
        // redraw.
        writeTargets(true, false);
    } else {
        this->defaultState = false;
        switchState = false;
        writeTargets(false, true);
    }
}

bool PressureSwitch::isGate(const std::string& cls) {
    return cls == "FilterGateHori" || cls == "FilterGate" || cls == "CheckGate" ||
           cls == "CheckGateHori" || cls == "LaserGate" || cls == "LaserGateHori";
}

void PressureSwitch::writeTargets(bool state, bool redraw) {
    switchtargets::walk(switchIDstart, switchIDend, [state, redraw](tessel::Entity& target) {
        // A target without an on/off state (a monster node) is passed over.
        if (!target.setMember("objState", Value(state))) return;
        if (redraw && isGate(target.className())) target.callMember("spriteChange");
    });
}

void PressureSwitch::returnDefault() {
    switchState = defaultState;
    writeTargets(defaultState, true);
}

void PressureSwitch::unstick(tessel::Entity* p) {
    // Only the position point counts, so a player that merely overlaps the box stays where it is.
    if (p && collidePoint(x, y, p->x, p->y)) {
        p->x = unstickX;
        p->y = unstickY;
    }
}

void PressureSwitch::press() {
    switchState = !defaultState;
    writeTargets(switchState, true);
}

void PressureSwitch::update() {
    Entity::update();
    const bool pulse = TheWorld::strobeState;
    visible = !(strobeMode == 1 && !pulse);
    if (!hasRange()) return;
    // Mode 0 can be pressed every step and mode 1 only on pulses; any other mode is never pressed.
    const bool active = strobeMode == 0 || (strobeMode == 1 && pulse);

    // The box raised by one pixel: a body standing on the top counts.
    if (auto hit = collide("player", x, y - 1)) {
        // The main player's mode decides even when the mirror stands there;
        // without a main player the one found decides.
        const ThePlayer* main = TheWorld::player.get();
        const int mode = main ? main->strobeMode
                              : tessel::reflect::valueToInt(hit->getMember("strobeMode"));
        // A player counts unless its mode is 1 between pulses. Such a player falls through to the
        // monster test as if it were absent.
        if (!(mode == 1 && !pulse)) {
            // Not active: the targets keep what they were last given.
            if (!active) return;
            TSL::getConsole()->logItems("Player triggering pressure switch", switchState);
            press();
            unstick(TheWorld::player.get());
            return;
        }
    }

    // This is reached only when no player presses. No monster, an inactive plate, or a mode-1
    // monster between pulses all bring the default back. A pressing player returns earlier, so
    // monsters are not tested then.
    auto monster = collide("monster", x, y - 1);
    const bool monsterSpared =
        monster && tessel::reflect::valueToInt(monster->getMember("strobeMode")) == 1 && !pulse;
    if (!monster || !active || monsterSpared) {
        returnDefault();
        return;
    }
    press();
    // A monster's press moves both the player and its mirror back if they are stuck; a player's
    // press moves only the main player.
    unstick(TheWorld::player.get());
    unstick(TheWorld::playerMirror.get());
}
