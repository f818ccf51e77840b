#pragma once
// A solid one-tile block that slides back and forth along its range and
// pushes and carries the player and monsters that stand on it or press
// against it. It turns at an end only on the step after it reached or passed
// it, so it overshoots an end by less than one step; it is never clamped.
//
// It is also the body of the moving guns: they derive from it, call its
// update first in their own, keep its contact procedure and toggleObj, and
// replace changeSprite, the collision type and the sprite after this
// constructor has run. The pieces of update are protected so a gun can run
// them in its own order if it must.

#include <memory>
#include <string>

#include "game/objects/PushedBody.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class MovingWall : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x, y are tile cells and rangeX, rangeY tiles; speeds are pixels per
    // step; dirX, dirY 0 start at the near end of the range, anything else at
    // the far end.
    MovingWall(int x, int y, int rangeX, double speedX, int rangeY, double speedY, int dirX,
               int dirY, int strobeMode, int layer);

    // Direction, move, then the contact procedure for players and monsters.
    void update() override;
    virtual void monsterCollisionCheck();
    virtual void collisionCheck();
    // Starts or stops the block; switches reach it by name.
    virtual void toggleObj();
    // A fresh picture for the current strobe mode; a mode without one keeps
    // the picture the block has.
    virtual void changeSprite();

    int moveRangeX = 0;
    double moveSpeedX = 0;
    int moveRangeY = 0;
    double moveSpeedY = 0;
    // The signed step of the current direction; 0 until the first update.
    double moveX = 0;
    double moveY = 0;
    // The near end of the range, in pixels.
    int initPosX = 0;
    int initPosY = 0;
    int strobeMode = 0;
    // Moving or stopped.
    bool objState = true;
    // The picture, also the graphic; null in a strobe mode without one.
    std::shared_ptr<tessel::graphics::Image> img;

    // The wall picture of a strobe mode, or empty for a mode without one.
    static std::string spriteFor(int mode);

    // The direction rule along one axis: the step to take from `pos`, given
    // the near end, the range in tiles, the unsigned speed and the step taken
    // so far. Between the ends the step is kept.
    static double stepAlong(double pos, int nearEnd, int rangeTiles, double speed, double current);

protected:
    // What update does, in its order.
    void showByStrobe();
    void chooseDirection();
    void moveAlong();

    // Whether the block moves in this step while switched on: modes 2 and 3
    // only on a pulse.
    bool movesNow() const;
    // What a push of a body inside the block moves it by: what the block
    // really moved this step (whole pixels, its fractions carried), so that
    // a slow block leaves no body a fraction inside it; the current step
    // when the block stood still this step (stopped, or between pulses).
    double pushX() const;
    double pushY() const;
    // Pushes and carries are made only when this holds (mode 2 only on a pulse).
    bool pulseGateOpen() const;

    // The members of a player or a monster that the contact procedure moves.
    struct Body {
        tessel::Entity* entity = nullptr;
        double* xSpeed = nullptr;
        double* ySpeed = nullptr;
        bool* onPlatform = nullptr;
        // The extra condition of the carry: a player not walking this step, a
        // monster standing still.
        bool carryable = false;
        explicit operator bool() const { return entity != nullptr; }
    };
    // The player or monster behind a hit; empty for anything else.
    static Body bodyOf(const tessel::EntityPtr& hit);

    // The eight-step contact procedure against bodies of `type`; `sidePush`
    // is the distance the ungated side push moves a body out of the block.
    void contactProcedure(const std::string& type, double sidePush);
    // Step 2 of the procedure: a body of `type` inside the block is moved
    // along with the block's vertical step. The body is held in `moved`.
    void verticalPush(const std::string& type, pushed::Bodies& moved);
    // Step 6: a body of `type` on top that is not already riding something is
    // carried by the last horizontal step. The body is held in `moved`.
    void carryRider(const std::string& type, pushed::Bodies& moved);

private:
    // Whether moveAlong moved the block this step, and by how much (nothing
    // when it did not).
    bool movedNow_ = false;
    pushed::Moved moved_;
};
