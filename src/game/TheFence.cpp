/*
 * A climbable tile that borrows the ladder's setup and, each step after the base update, the
 * ladder's climber marking.
 */
#include "game/TheFence.h"

#include "game/TheLadder.h"

TESSEL_DEFINE_CLASS(TheFence, "TheFence", tessel::Entity) {}

TheFence::TheFence(int x, int y, int layer) { TheLadder::setUpClimbable(*this, x, y, layer); }

void TheFence::update() {
    Entity::update();
    TheLadder::markClimbers(*this);
}
