#pragma once
// An invisible marker square at which monsters turn back. It reaches 2 pixels
// into each neighbouring cell, so a monster walking along the row meets it
// before its box is wholly inside the marker's cell.

#include "tessel/Entity.h"

class MonsterNode : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    MonsterNode(int x, int y);

    // Switched off, the node is not found by collide and monsters walk past it;
    // switches reach this by name through their target ids.
    virtual void toggleObj();
};
