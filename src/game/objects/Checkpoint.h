#pragma once
// An invisible tile that records its number and strobe mode in any player
// touching it; the ones a level marks as spawn points are where killPlayer
// sends the player back.

#include "tessel/Entity.h"

class Checkpoint : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells.
    Checkpoint(int x, int y, int checkpointNo, int strobeModeStore);

    void update() override;

    int checkpointNo = 0;
    // The strobe mode a player respawning here gets.
    int strobeModeStore = 0;
};
