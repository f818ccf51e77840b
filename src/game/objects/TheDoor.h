#pragma once
// A door one tile wide and two high: solid and shown while closed, hidden
// and passable while open. A lever or a pressure plate opens and closes it;
// a key that reaches it takes it and the key out of the level for good.

#include "tessel/Entity.h"

class TheDoor : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    TheDoor(int x, int y, int layer);

    void update() override;
    // Opens a closed door or closes an open one; switches reach it by name.
    virtual void toggleObj();

    // Closed.
    bool objState = true;

    // One step of a door of either shape: a key takes it, or it shows its
    // state. Shared with the horizontal door, which is not a TheDoor.
    static void doorStep(tessel::Entity& door, bool objState);
};
