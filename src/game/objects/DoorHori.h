#pragma once
// A door two tiles wide and one high (a hatch); otherwise a TheDoor in all
// it does, though not one by class.

#include "tessel/Entity.h"

class DoorHori : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    DoorHori(int x, int y, int layer);

    void update() override;
    virtual void toggleObj();

    // Closed.
    bool objState = true;
};
