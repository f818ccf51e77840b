#pragma once
// A spiked block of one tile that slides back and forth like a moving wall
// (its own copy of those movement rules) and kills the player and monsters
// that touch it anywhere but its blunt side; on the blunt side it pushes and
// carries them like a moving wall. Solid like one too (type "MovingWall").
//
// The spike's direction lives only in its picture's angle: 90 points left
// (blunt right), 0 up (blunt bottom), 270 right (blunt left), 180 down (blunt
// top). A spike without a picture (a mode past 2) reads as angle 0.

#include <memory>

#include "game/objects/LeverStock.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class ThePlayer;

class MovingSpike : public tessel::Entity, public LeverStock {
public:
    TESSEL_REFLECT()

    // x, y and the ranges in tiles, speeds in pixels per step; dirX, dirY
    // nonzero start at the far end of that axis; spikeDir 0, 1, 2, 3 turn the
    // picture by 90, 0, 270, 180 degrees (any other value as 1).
    MovingSpike(int x, int y, int rangeX, double speedX, int rangeY, double speedY, int dirX, int dirY,
                int strobeMode, int spikeDir, int layer);

    void update() override;
    // The contact and kill procedure, players first, then monsters.
    virtual void collisionCheck();
    // Carries the player by this step's moveX (behind the pulse gate).
    virtual void xMovementCheck(ThePlayer& player);
    virtual void toggleObj();
    // A new picture for the current mode keeps the old one's turn and pivot.
    virtual void changeSprite();
    void stockForLever(int mode, int sentMode, HeldPictures& held) override;

    // The angle the kill rules read: the current picture's, 0 without one.
    double spikeAngle() const;
    static const char* spriteFor(int mode);

    int moveRangeX = 0;
    double moveSpeedX = 0;
    int moveRangeY = 0;
    double moveSpeedY = 0;
    // The current signed step; 0 until the first update sets it.
    double moveX = 0;
    double moveY = 0;
    // The near end of the range, in pixels.
    int initPosX = 0;
    int initPosY = 0;
    int strobeMode = 0;
    bool objState = true;
    // Null for a mode without a picture.
    std::shared_ptr<tessel::graphics::Image> img;

private:
    bool gateOpen() const;
    // What the spike really moved this step (whole pixels, fractions
    // carried); the step itself when it stood still this step. The vertical
    // push moves a body by movedY_; both tell the axes of its push.
    double movedX_ = 0;
    double movedY_ = 0;
};
