#pragma once
// A fixed one-tile gun that sends out a one-shot platform every so many
// steps. Solid like a wall (type "wall"); gates leave it alone.
//
// Switches reach it by name: toggleObj, objState, strobeMode (its own mode:
// visibility, timer and sprite), changeSprite, projectileStrobeMode (the
// mode of the walls made afterwards), initPosX, initPosY.

#include <memory>
#include <string>

#include "game/objects/LeverStock.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/SentOut.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class WallGun : public tessel::Entity, public LeverStock {
public:
    TESSEL_REFLECT()

    // x and y are tile cells. spawnDir 0 sends walls towards -x, 1 towards
    // -y, anything else towards +x. strobe is the walls' mode, platformStrobe
    // the gun's own; isOff "True" (exactly) starts the gun off.
    WallGun(int x, int y, int spawnRate, int spawnDir, int rangeX, double speedX, int rangeY,
            double speedY, int strobe, int platformStrobe, int layer, int initialTimer,
            const std::string& isOff);

    void update() override;
    virtual void toggleObj();
    virtual void changeSprite();
    void stockForLever(int mode, int sentMode, HeldPictures& held) override;

    // The gun picture of a mode 0 to 4, shared by every gun; empty otherwise.
    static const char* spriteFor(int mode);

    // Sends a wall from a gun standing at pixel (gunX, gunY) into `world`:
    // with a spawn direction it starts at the far end of its range, behind
    // the gun, else at the gun. The moving wall gun sends the same way.
    // Gives the wall it sent.
    static std::shared_ptr<OneShotWall> sendWall(tessel::World& world, double gunX, double gunY, int rangeX,
                                                 double speedX, int rangeY, double speedY, int dirX, int dirY,
                                                 int strobeMode, int layer);
    // Makes, with the level, the walls such a gun has out at once.
    static void stockWalls(int rangeX, double speedX, int rangeY, double speedY, int spawnInterval, int strobeMode,
                           int layer);

    // Steps between two walls; 0 never fires.
    int spawnInterval = 60;
    // What each wall is given.
    int moveRangeX = 0;
    double moveSpeedX = 0;
    int moveRangeY = 0;
    double moveSpeedY = 0;
    // The gun's pixel position as placed.
    int initPosX = 0;
    int initPosY = 0;
    // The walls start at the far end of their range along this axis.
    int moveDirX = 0;
    int moveDirY = 0;
    int projectileStrobeMode = 0;
    int strobeMode = 0;
    bool objState = true;
    // The spawn timer, in steps.
    double frameCounter = 0;
    // Null for a mode without a picture.
    std::shared_ptr<tessel::graphics::Image> img;
    // Its walls still about.
    SentOut<OneShotWall> sent;
};
