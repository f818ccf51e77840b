#pragma once
// A key lying in the level. Either player picks it up by touching it, for
// the main player (TheWorld::player), which it then follows; it drops where
// it is when that player no longer has a key (a death, or a door that took
// another key).

#include "tessel/Entity.h"

class TheKey : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells; the box is the lower half of the tile.
    TheKey(int x, int y, int layer);

    void update() override;

    bool pickedUp = false;
};
