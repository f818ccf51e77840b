/*
 * A climbable tile, built and updated entirely through TheLadder's shared helpers.
 */
#include "game/objects/TheFence.h"

#include "game/objects/TheLadder.h"

TESSEL_DEFINE_CLASS(TheFence, "TheFence", tessel::Entity) {}

TheFence::TheFence(int x, int y, int layer) { TheLadder::setUpClimbable(*this, x, y, layer); }

void TheFence::update() {
    Entity::update();
    TheLadder::markClimbers(*this);
}
