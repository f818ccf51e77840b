#pragma once
// A hand lever: the player's interact key flips it, and each flip toggles
// every target in its switch-id range. A lever the level starts "on" toggles
// its targets once while the level loads. Its picture alternates with every
// press, whatever its state.

#include <memory>
#include <string>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class TheSwitch : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells; defaultState "True" (exactly) starts the lever on.
    TheSwitch(int x, int y, int switchIDstart, int switchIDend, int layer,
              const std::string& defaultState);

    // One press of the interact key.
    virtual void toggleState();

    int switchIDstart = -1;
    int switchIDend = -1;
    bool switchState = false;
    bool defaultState = false;
    std::shared_ptr<tessel::graphics::Image> img_off;
    std::shared_ptr<tessel::graphics::Image> img_on;

private:
    // Both ids -1: a lever wired to nothing.
    bool unwired() const { return switchIDstart == -1 && switchIDend == -1; }
    void toggleTargets();
};
