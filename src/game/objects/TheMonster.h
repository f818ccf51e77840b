#pragma once
// The game's enemy: walks left or right at a fixed speed, falls, is stopped by
// solids, turns back at monster nodes and kills the player it touches.
//
// Level objects act on a monster by writing its members directly (position,
// speeds, onPlatform, strobe mode, sprite) and kill it through killMonster()
// or the world's remove. TheWorld::monsterCount counts the living ones so the
// monster guns can keep to their limits.

#include <cstdint>
#include <memory>
#include <string>

#include "game/objects/Spares.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class TheMonster : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y are tile cells (fractional when a moving gun releases the monster);
    // initDir 0 walks left, anything else right.
    TheMonster(double x, double y, int strobeMode, int layer, int initDir, double defSpeed);
    // A monster as the constructor makes it; a spent one (out of its world,
    // held by nothing else) is set up again when there is one, so that a
    // monster gun spends no memory once its first monsters have died.
    static std::shared_ptr<TheMonster> release(double x, double y, int strobeMode, int layer, int initDir,
                                               double defSpeed);
    static Spares<TheMonster>& spares();
    // Makes, with the level, `atOnce` spent monsters of `strobeMode` (those a
    // gun may have out at once), unless the keep has them already.
    static void stock(std::size_t atOnce, int strobeMode, int layer, int initDir, double defSpeed);
    // Tops the keep up, once the level is made, to what all its guns have
    // out at once together (see Spares::want).
    static void stockLevel();
    // Sets everything the constructor sets, and what a life may have changed.
    void restart(double x, double y, int strobeMode, int layer, int initDir, double defSpeed);

    void update() override;

    // Takes the monster out of its world and out of TheWorld::monsterCount,
    // unless it is in mode 1 between pulses.
    virtual void killMonster();
    virtual void adjustYPosition();
    virtual void adjustXPosition();
    // Ground and gravity, turning at nodes, killing the player.
    virtual void collChecks();
    virtual void resetValues();

    // Not used by the monster itself.
    double power = 0.2;
    double jumpPower = 8;
    // This step's horizontal speed; taken from currSpeed at the start of each step.
    double xSpeed = 0;
    double ySpeed = 0;
    double gravity = 0.3;
    // Start position in pixels.
    int startX = 0;
    int startY = 0;
    bool hasKey = false;
    // Riding a moving platform; set by the platforms.
    bool onPlatform = false;
    int strobeMode = 0;
    // Walking speed without direction.
    double defSpeed = 0;
    // Walking speed with direction: +defSpeed right, -defSpeed left.
    double currSpeed = 0;
    int initDir = 0;
    // The sprite, also the entity's graphic; null only when the monster was
    // made with a strobe mode that has no picture.
    std::shared_ptr<tessel::graphics::Image> img;
    // The gun that sent it last tells it by this (see SentOut).
    std::uint64_t sentNo = 0;

    // The sprite asset of a strobe mode, or empty for a mode without one.
    static const char* spriteFor(int mode);
    // What stops the monster's moves up and down: what it cannot be inside.
    static const tessel::Types& solidTypes();
};
