#pragma once
// The last reported state of one game controller. Input keeps one record per
// device number and fills it from the platform's joystick events.

#include <vector>

#include "platform/geom.h"

namespace tessel::utils {

class Joystick {
public:
    Joystick() = default;

    // Held flags by button id; only ids 0 to 7 are ever recorded.
    std::vector<bool> buttons;
    // Last positions after the dead zone.
    platform::Point axis;
    platform::Point hat;
    platform::Point ball;
    // Set by the first event of this device; never cleared.
    bool connected = false;
};

}  // namespace tessel::utils
