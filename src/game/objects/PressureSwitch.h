#pragma once
// A pressure plate: a solid block ("wall") two tiles wide and one high that
// holds its switch targets pressed (the opposite of its default state) while
// the player or a monster stands on it, and writes the default back in every
// step in which nothing presses it. Its targets are the switch ids of its
// range; it writes their `objState` by name and asks the gate classes among
// them to redraw. Like a wall tile it puts a player whose position point got
// inside it back at a fixed place.

#include <memory>
#include <string>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class PressureSwitch : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells; `defaultState` is the level's text, on only
    // for exactly "True".
    PressureSwitch(int x, int y, int switchIDstart, int switchIDend, int layer,
                   const std::string& defaultState, int strobeMode);

    void update() override;

    // `switchState` back to the default, which is written to the targets.
    virtual void returnDefault();

    int switchIDstart = -1;
    int switchIDend = -1;
    // The state last written to the targets.
    bool switchState = false;
    // 0 always pressable; 1 pressable and shown only on a pulse; any other
    // mode is never pressed.
    int strobeMode = 0;
    // The targets' state while nothing presses the plate.
    bool defaultState = false;
    std::shared_ptr<tessel::graphics::Image> img;

    // Where a stuck player is put, in world pixels.
    static constexpr double unstickX = 305;
    static constexpr double unstickY = 225;

    // Whether the targets of a class are asked to redraw after a write.
    static bool isGate(const std::string& cls);

private:
    bool hasRange() const { return !(switchIDstart == -1 && switchIDend == -1); }
    // Sets every target's `objState` to `state`; gates redraw when `redraw`.
    void writeTargets(bool state, bool redraw);
    void press();
    void unstick(tessel::Entity* p);
};
