#pragma once
// A fixed one-tile gun that fires a projectile every so many steps at a fixed
// destination tile. Solid for the player and monsters (type "ProjectileGun");
// gates leave it alone, and its own shots are not killed by walls while they
// are still inside a gun.
//
// Switches reach it by name: toggleObj, objState, strobeMode (its own mode:
// visibility, timer and sprite), changeSprite, projectileStrobeMode (the
// mode of the shots fired afterwards). It has no home position.

#include <memory>
#include <string>

#include "game/objects/LeverStock.h"
#include "game/objects/Projectile.h"
#include "game/objects/SentOut.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class ProjectileGun : public tessel::Entity, public LeverStock {
public:
    TESSEL_REFLECT()

    // x, y, endX and endY in tiles; the destination is the gun's tile plus
    // (endX, endY). The timer starts at -initialTimer.
    ProjectileGun(int x, int y, int spawnRate, int endX, int endY, double speed, int strobe,
                  int platformStrobe, int layer, int initialTimer, const std::string& isOff);

    void update() override;
    virtual void toggleObj();
    virtual void changeSprite();
    void stockForLever(int mode, int sentMode, HeldPictures& held) override;

    // Steps between two shots. Unlike the other guns, 0 fires every step.
    int spawnInterval = 60;
    double moveSpeed = 0;
    // The destination tile.
    int destX = 0;
    int destY = 0;
    int projectileStrobeMode = 0;
    int strobeMode = 0;
    bool objState = true;
    // The shot timer, in steps.
    double frameCounter = 0;
    // Null for a mode without a picture.
    std::shared_ptr<tessel::graphics::Image> img;
    // Its shots still in flight.
    SentOut<Projectile> sent;

private:
    // Makes, with the level, the shots of `mode` it has out at once.
    void stockShots(int mode);
};
