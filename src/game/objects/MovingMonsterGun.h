#pragma once
// A gun on a moving wall body that releases monsters every so many steps
// while the level holds fewer than its limit (0: no limit). Its type,
// "monsterGun", is solid for the player but not for monsters, so they walk
// out of it. The body (strobeMode) is the moving wall's; platformStrobeMode
// keeps the sprite and the timer, and no switch changes it.
//
// Switches reach it by name: toggleObj, objState, strobeMode, changeSprite,
// projectileStrobeMode (the monsters released afterwards), initPosX, initPosY.

#include <string>

#include "game/objects/MovingWall.h"
#include "game/objects/SentOut.h"
#include "game/objects/TheMonster.h"

class MovingMonsterGun : public MovingWall {
public:
    TESSEL_REFLECT()

    // x, y in tiles; the body as for MovingWallGun. spawnDir is each
    // monster's walking direction (0 left, else right). The timer starts at
    // -initialTimer.
    MovingMonsterGun(int x, int y, int spawnRate, int spawnDir, double monsterSpeed, int strobe,
                     int platformStrobe, int layer, int gunEndX, int gunEndY, double gunSpeed,
                     int monsterLimit, int initialTimer, const std::string& isOff);

    void update() override;
    void changeSprite() override;

    int platformStrobeMode = 0;
    int projectileStrobeMode = 0;
    double frameCounter = 0;
    int gunEndX = 0;
    int gunEndY = 0;
    double gunSpeedX = 0;
    double gunSpeedY = 0;
    // Steps between two monsters; 0 never releases.
    int spawnInterval = 60;
    int gunDirX = 0;
    int gunDirY = 0;
    int startDir = 0;
    double monsterSpeed = 0;
    // The level-wide monster count below which it releases; 0: no limit.
    int maxLimit = 1;
    // Its monsters still alive: at most kMostOutPerGun, a gun without a
    // limit included.
    SentOut<TheMonster> sent;
};
