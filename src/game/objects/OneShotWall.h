#pragma once
// The platform a wall gun sends out: two tiles wide, born still, it sets off
// on the next strobe pulse, travels once across its range and removes itself
// at its second end hit (the ends are tested on pulses only). While it exists
// it pushes and carries the player and monsters like a moving wall, with a
// reduced contact procedure (no side push).

#include <cstdint>
#include <memory>

#include "game/objects/Spares.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class OneShotWall : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells, possibly fractional (a moving gun's position
    // divided by the tile size); dirX, dirY nonzero start the wall at the far
    // end of that axis. The wall sits one pixel below its row.
    OneShotWall(double x, double y, int rangeX, double speedX, int rangeY, double speedY, int dirX,
                int dirY, int strobeMode, int layer);
    // What a gun sends: a wall as the constructor makes it, which is a spent
    // one set up again when there is one.
    static std::shared_ptr<OneShotWall> send(double x, double y, int rangeX, double speedX, int rangeY,
                                             double speedY, int dirX, int dirY, int strobeMode, int layer);
    static Spares<OneShotWall>& spares();
    // Spent walls made ahead, with the level, for a gun that has up to
    // `inFlight` of these walls out at once.
    static void stock(std::size_t inFlight, int rangeX, double speedX, int rangeY, double speedY, int strobeMode,
                      int layer);
    // Tops the keep up, once the level is made, to what all its guns have
    // out at once together (see Spares::want).
    static void stockLevel();

    void update() override;
    virtual void monsterCollisionCheck();
    virtual void collisionCheck();

    // The sprite asset of a strobe mode, or empty for a mode without one.
    static const char* spriteFor(int mode);

    int moveRangeX = 0;
    double moveSpeedX = 0;
    int moveRangeY = 0;
    double moveSpeedY = 0;
    // The signed speed chosen at the last end hit; 0 until the first.
    double speedHoldX = 0;
    double speedHoldY = 0;
    // This step's move (the held speed scaled by the time rate).
    double moveX = 0;
    double moveY = 0;
    // The near end of the range, in pixels.
    int initPosX = 0;
    int initPosY = 0;
    // End hits counted; removed at 2.
    int toDestroy = 0;
    int strobeMode = 0;
    // Null for a mode without a picture.
    std::shared_ptr<tessel::graphics::Image> img;
    // The gun that sent it last tells it by this (see SentOut).
    std::uint64_t sentNo = 0;

private:
    // The constructor's work again, on a wall that has left its world.
    void restart(double x, double y, int rangeX, double speedX, int rangeY, double speedY, int dirX, int dirY,
                 int strobeMode, int layer);
    // Pushes and carries are made only when this holds.
    bool gateOpen() const;
    // What the wall really moved this step (whole pixels, fractions
    // carried); the step itself between pulses, when a wall that moves only
    // on them stands. The vertical push moves a body inside by movedY_, so
    // that a slow wall leaves no body a fraction inside it; both tell the
    // axes of its push.
    double movedX_ = 0;
    double movedY_ = 0;
};
