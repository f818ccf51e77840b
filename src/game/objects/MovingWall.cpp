#include "game/objects/MovingWall.h"

#include <cmath>

#include "game/TheWorld.h"
#include "game/objects/PushedBody.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(MovingWall, "MovingWall", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "moveRangeX", &MovingWall::moveRangeX);
    plainField(info, "moveSpeedX", &MovingWall::moveSpeedX);
    plainField(info, "moveRangeY", &MovingWall::moveRangeY);
    plainField(info, "moveSpeedY", &MovingWall::moveSpeedY);
    plainField(info, "moveX", &MovingWall::moveX);
    plainField(info, "moveY", &MovingWall::moveY);
    plainField(info, "initPosX", &MovingWall::initPosX);
    plainField(info, "initPosY", &MovingWall::initPosY);
    plainField(info, "strobeMode", &MovingWall::strobeMode);
    plainField(info, "objState", &MovingWall::objState);
    plainField(info, "img", &MovingWall::img);

    using tessel::reflect::plainMethod;
    plainMethod(info, "monsterCollisionCheck", &MovingWall::monsterCollisionCheck);
    plainMethod(info, "collisionCheck", &MovingWall::collisionCheck);
    plainMethod(info, "toggleObj", &MovingWall::toggleObj);
    plainMethod(info, "changeSprite", &MovingWall::changeSprite);
}

std::string MovingWall::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/wall.png";
        case 1: return "gfx/wall_1.png";
        case 2: return "gfx/wall_2.png";
        default: return "";
    }
}

MovingWall::MovingWall(int x, int y, int rangeX, double speedX, int rangeY, double speedY,
                       int dirX, int dirY, int strobeMode, int layer) {
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("MovingWall");
    // In floating point: a cell far out saturates instead of overflowing.
    initPosX = platform::truncToInt(static_cast<double>(x) * tile);
    initPosY = platform::truncToInt(static_cast<double>(y) * tile);
    setLayer(layer);

    moveRangeX = rangeX;
    moveSpeedX = platform::finiteOrZero(speedX);
    moveRangeY = rangeY;
    moveSpeedY = platform::finiteOrZero(speedY);
    this->strobeMode = strobeMode;

    const std::string asset = spriteFor(strobeMode);
    if (!asset.empty()) img = util::loadPicture(asset);
    setGraphic(img);

    this->x = dirX == 0 ? initPosX : initPosX + static_cast<double>(moveRangeX) * tile;
    this->y = dirY == 0 ? initPosY : initPosY + static_cast<double>(moveRangeY) * tile;
}

double MovingWall::stepAlong(double pos, int nearEnd, int rangeTiles, double speed, double current) {
    // The far end in floating point: a range from a level file may be huge.
    const double farEnd = nearEnd + static_cast<double>(rangeTiles) * TheWorld::tileRes;
    const double step = speed / (1.0 / TheWorld::timeRate);
    if (nearEnd >= pos) return step;
    if (farEnd <= pos) return -step;
    return current;
}

void MovingWall::update() {
    Entity::update();
    showByStrobe();
    chooseDirection();
    moveAlong();
    collisionCheck();
    monsterCollisionCheck();
}

void MovingWall::showByStrobe() { visible = !(strobeMode == 1 && !TheWorld::strobeState); }

void MovingWall::chooseDirection() {
    moveX = stepAlong(x, initPosX, moveRangeX, moveSpeedX, moveX);
    moveY = stepAlong(y, initPosY, moveRangeY, moveSpeedY, moveY);
}

bool MovingWall::movesNow() const {
    return (strobeMode != 2 && strobeMode != 3) || TheWorld::strobeState;
}

bool MovingWall::pulseGateOpen() const { return strobeMode != 2 || TheWorld::strobeState; }

void MovingWall::moveAlong() {
    movedNow_ = objState && movesNow();
    // No solid type: nothing stops the block, so no pixel walk happens here.
    moved_ = movedNow_ ? pushed::moveBlock(*this, moveX, moveY) : pushed::Moved{};
}

double MovingWall::pushX() const { return movedNow_ ? moved_.x : moveX; }

double MovingWall::pushY() const { return movedNow_ ? moved_.y : moveY; }

MovingWall::Body MovingWall::bodyOf(const tessel::EntityPtr& hit) {
    Body b;
    if (auto* p = dynamic_cast<ThePlayer*>(hit.get())) {
        b = {p, &p->xSpeed, &p->ySpeed, &p->onPlatform, !p->pressed};
    } else if (auto* m = dynamic_cast<TheMonster*>(hit.get())) {
        b = {m, &m->xSpeed, &m->ySpeed, &m->onPlatform, m->xSpeed == 0};
    }
    return b;
}

void MovingWall::collisionCheck() { contactProcedure("player", moveSpeedX + 0.5); }

void MovingWall::monsterCollisionCheck() {
    contactProcedure("monster", moveSpeedX / (1.0 / TheWorld::timeRate) + 0.5);
}

void MovingWall::verticalPush(const std::string& type, pushed::Bodies& moved) {
    Body b = bodyOf(collide(type, x, y));
    if (!b) return;
    tessel::Entity& p = *b.entity;
    moved.hold(&p);
    if (moveY < 0 && y > p.y && pulseGateOpen()) p.y += pushY();
    if (y < p.y && moveY > 0 && pulseGateOpen()) p.y += pushY();
}

void MovingWall::carryRider(const std::string& type, pushed::Bodies& moved) {
    Body b = bodyOf(collide(type, x, y - 1));
    if (b && b.carryable && moveX != 0 && !*b.onPlatform && pulseGateOpen()) {
        moved.hold(b.entity);
        b.entity->x += moveX;
        *b.onPlatform = true;
    }
}

void MovingWall::contactProcedure(const std::string& type, double sidePush) {
    // 1: a body on a block that sinks falls with it.
    if (moveY > 0) {
        Body b = bodyOf(collide(type, x, y - moveY - 1));
        if (b && pulseGateOpen()) *b.ySpeed += moveY;
    }
    // 2: a body inside moves with the vertical step. Every body a step may
    // move is held from where it stood, and settled once the block is done
    // with it.
    pushed::Bodies moved(*this, pushed::pushAlong(pushX(), moveX), pushed::pushAlong(pushY(), moveY));
    verticalPush(type, moved);

    // 3: the rest only for a body standing on the block.
    Body rider = bodyOf(collide(type, x, y - 1));
    if (!rider) {
        moved.settle();
        pushed::leaveNoneInside(*this, type, pushed::pushAlong(pushX(), moveX), pushed::pushAlong(pushY(), moveY), moved_.y);
        return;
    }
    // 4: the sinking test again, applied to the body found on top.
    if (moveY > 0 && collide(type, x, y - moveY - 1) && pulseGateOpen()) *rider.ySpeed += moveY;
    // 5
    verticalPush(type, moved);
    // 6
    carryRider(type, moved);

    // 7: a body inside is pushed out sideways (whatever the pulse), then
    // moved along with the block when it touches one of its sides or its top.
    if (Body b = bodyOf(collide(type, x, y))) {
        tessel::Entity& p = *b.entity;
        moved.hold(&p);
        if (x >= p.x && *b.ySpeed <= *b.xSpeed) p.x -= sidePush;
        else if (x <= p.x && *b.ySpeed <= *b.xSpeed) p.x += sidePush;

        const double left = getLeft(), right = getRight(), top = getTop(), bottom = getBottom();
        const double pLeft = p.getLeft(), pRight = p.getRight(), pTop = p.getTop(),
                     pBottom = p.getBottom();
        const bool rowOverlap = pBottom >= top && bottom >= pTop;
        const bool touches = (left >= pRight && rowOverlap) || (right >= pLeft && rowOverlap) ||
                             (top >= pBottom && pRight >= left && right >= pLeft);
        if (touches && pulseGateOpen()) p.x += pushX();
    }
    // 8
    if (Body b = bodyOf(collide(type, x, y)); b && pulseGateOpen()) {
        moved.hold(b.entity);
        b.entity->x += pushX();
    }
    moved.settle();
    // A body the block ended over (a pixel into its top or bottom, where
    // the steps above do not look) is put out of it as the step ends.
    pushed::leaveNoneInside(*this, type, pushed::pushAlong(pushX(), moveX), pushed::pushAlong(pushY(), moveY), moved_.y);
}

void MovingWall::toggleObj() { objState = !objState; }

void MovingWall::changeSprite() {
    const std::string asset = spriteFor(strobeMode);
    if (!asset.empty()) img = util::loadPicture(asset);
    setGraphic(img);
}
