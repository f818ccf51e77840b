#pragma once
// A small shot that flies in a straight line to its destination. It kills the
// player and removes monsters it touches, dies on walls, moving walls and
// crossing shots, and removes itself at its destination. It never hides: a
// mode-1 shot fades between pulses instead.

#include <cstdint>
#include <memory>

#include "game/objects/Spares.h"
#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class Projectile : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // x and y in pixels (the gun's position), endX and endY in tiles.
    Projectile(int x, int y, int endX, int endY, double moveSpeed, int strobeMode, int layer);
    // What a gun fires: a projectile as the constructor makes it, which is a
    // spent one set up again when there is one.
    static std::shared_ptr<Projectile> fire(int x, int y, int endX, int endY, double moveSpeed,
                                            int strobeMode, int layer);
    static Spares<Projectile>& spares();
    // Spent shots made ahead, with the level, for a gun that has up to
    // `inFlight` of these shots out at once.
    static void stock(std::size_t inFlight, int x, int y, int endX, int endY, double moveSpeed, int strobeMode,
                      int layer);
    // Tops the keep up, once the level is made, to what all its guns have
    // out at once together (see Spares::want).
    static void stockLevel();

    void update() override;
    // Asks the world to take the shot away, once.
    virtual void killCheck();

    // The sprite asset of a strobe mode, or empty for a mode without one.
    static const char* spriteFor(int mode);

    int strobeMode = 0;
    // Pixels per step before the time rate.
    double moveSpeed = 0;
    // The destination and the firing point, in pixels.
    int endX = 0;
    int endY = 0;
    int startX = 0;
    int startY = 0;
    // The destination was reached along that axis; stays set.
    bool reachX = false;
    bool reachY = false;
    // Null for a mode without a picture.
    std::shared_ptr<tessel::graphics::Image> img;
    bool isRemoved = false;
    // The gun that sent it last tells it by this (see SentOut).
    std::uint64_t sentNo = 0;

private:
    // The constructor's work again, on a projectile that has left its world.
    void restart(int x, int y, int endX, int endY, double moveSpeed, int strobeMode, int layer);
    // Not in mode 1, or on a pulse.
    bool pulseTest() const;
};
