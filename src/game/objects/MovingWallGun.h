#pragma once
// A wall gun mounted on a moving wall body that travels its own range. The
// body (strobeMode: visibility, movement, contact) is the moving wall's; the
// gun's platformStrobeMode keeps the sprite and the spawn timer, and no
// switch changes it. Its walls start from where the body stands.
//
// Switches reach it by name: toggleObj, objState, strobeMode, changeSprite,
// projectileStrobeMode (the walls made afterwards), initPosX, initPosY.

#include <string>

#include "game/objects/MovingWall.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/SentOut.h"

class MovingWallGun : public MovingWall {
public:
    TESSEL_REFLECT()

    // x, y in tiles. The body ranges from the node's tile towards +x and +y
    // over |gunEndX| and |gunEndY| tiles at gunSpeed, starting at the far end
    // on an axis whose gunEnd is positive. The rest is as for WallGun, except
    // that the timer starts at +initialTimer and counts only up to the interval.
    MovingWallGun(int x, int y, int spawnRate, int spawnDir, int rangeX, double speedX, int rangeY,
                  double speedY, int strobe, int platformStrobe, int layer, int gunEndX, int gunEndY,
                  double gunSpeed, int initialTimer, const std::string& isOff);

    void update() override;
    void changeSprite() override;

    int platformStrobeMode = 0;
    int projectileStrobeMode = 0;
    // The spawn timer, in steps.
    double frameCounter = 0;
    // The body's ranges in tiles, signed as the level gives them.
    int gunEndX = 0;
    int gunEndY = 0;
    double gunSpeedX = 0;
    double gunSpeedY = 0;
    // Steps between two walls; 0 never fires.
    int spawnInterval = 60;
    int moveDirX = 0;
    int moveDirY = 0;
    int gunDirX = 0;
    int gunDirY = 0;
    // What each wall is given.
    int gunMoveRangeX = 0;
    int gunMoveRangeY = 0;
    double gunMoveSpeedX = 0;
    double gunMoveSpeedY = 0;
    // Its walls still about.
    SentOut<OneShotWall> sent;
};
