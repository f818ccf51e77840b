#pragma once
// A hand switch that puts its targets back at their home position (a mover's
// near end); their own rules carry on from there. It keeps no state and its
// picture never changes.

#include "tessel/Entity.h"

class ResetSwitch : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    ResetSwitch(int x, int y, int switchIDstart, int switchIDend, int layer);

    // One press of the interact key.
    virtual void toggleState();

    int switchIDstart = -1;
    int switchIDend = -1;
};
