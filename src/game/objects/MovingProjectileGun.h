#pragma once
// A projectile gun mounted on a moving wall body; its destination moves with
// it. The body (strobeMode: visibility, movement, contact) is the moving
// wall's, with the type "ProjectileGun"; platformStrobeMode keeps the sprite
// and the shot timer, and no switch changes it.
//
// Switches reach it by name: toggleObj, objState, strobeMode, changeSprite,
// projectileStrobeMode (the shots fired afterwards), initPosX, initPosY.

#include <string>

#include "game/objects/MovingWall.h"
#include "game/objects/Projectile.h"
#include "game/objects/SentOut.h"

class MovingProjectileGun : public MovingWall {
public:
    TESSEL_REFLECT()

    // x, y, endX, endY in tiles; the body as for MovingWallGun. The timer
    // starts at +initialTimer (a fixed projectile gun's starts at minus it).
    MovingProjectileGun(int x, int y, int spawnRate, int endX, int endY, double speed, int strobe,
                        int platformStrobe, int layer, int gunEndX, int gunEndY, double gunSpeed,
                        int initialTimer, const std::string& isOff);

    void update() override;
    void changeSprite() override;

    int platformStrobeMode = 0;
    int projectileStrobeMode = 0;
    double frameCounter = 0;
    int gunEndX = 0;
    int gunEndY = 0;
    double gunSpeedX = 0;
    double gunSpeedY = 0;
    // Steps between two shots; 0 never fires.
    int spawnInterval = 60;
    int gunDirX = 0;
    int gunDirY = 0;
    double moveSpeed = 0;
    // The destination tile, from where the body stands.
    int destX = 0;
    int destY = 0;
    // The destination's offset from the gun, in tiles.
    int endX = 0;
    int endY = 0;
    // Its shots still in flight.
    SentOut<Projectile> sent;

private:
    void aim();
};
