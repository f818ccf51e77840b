/*
 * A platform the wall guns send out, kept in a shared stock of spent walls. send sets a spent wall
 * up again through restart or makes a new one, and stock and stockLevel fill the stock ahead of
 * time with the level. Each update lets LevelArea take the wall out, tests the ends on a strobe
 * pulse to pick the held speed and count end hits, and removes the wall at two. Otherwise it moves
 * the wall by the held speed scaled to the time rate, then runs the contact checks, which push by
 * the move recorded in movedX_ and movedY_.
 */
#include "game/objects/OneShotWall.h"

#include <cmath>

#include "game/TheWorld.h"
#include "game/objects/LevelArea.h"
#include "game/objects/TheMonster.h"
#include "game/objects/PushedBody.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(OneShotWall, "OneShotWall", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "moveRangeX", &OneShotWall::moveRangeX);
    plainField(info, "moveSpeedX", &OneShotWall::moveSpeedX);
    plainField(info, "moveRangeY", &OneShotWall::moveRangeY);
    plainField(info, "moveSpeedY", &OneShotWall::moveSpeedY);
    plainField(info, "speedHoldX", &OneShotWall::speedHoldX);
    plainField(info, "speedHoldY", &OneShotWall::speedHoldY);
    plainField(info, "moveX", &OneShotWall::moveX);
    plainField(info, "moveY", &OneShotWall::moveY);
    plainField(info, "initPosX", &OneShotWall::initPosX);
    plainField(info, "initPosY", &OneShotWall::initPosY);
    plainField(info, "toDestroy", &OneShotWall::toDestroy);
    plainField(info, "strobeMode", &OneShotWall::strobeMode);
    plainField(info, "img", &OneShotWall::img);
    using tessel::reflect::plainMethod;
    plainMethod(info, "monsterCollisionCheck", &OneShotWall::monsterCollisionCheck);
    plainMethod(info, "collisionCheck", &OneShotWall::collisionCheck);
}

const char* OneShotWall::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/oneShotWall.png";
        case 1: return "gfx/oneShotWall_1.png";
        case 2: return "gfx/oneShotWall_2.png";
        default: return "";
    }
}

OneShotWall::OneShotWall(double x, double y, int rangeX, double speedX, int rangeY, double speedY,
                         int dirX, int dirY, int strobeMode, int layer) {
    restart(x, y, rangeX, speedX, rangeY, speedY, dirX, dirY, strobeMode, layer);
}

void OneShotWall::restart(double x, double y, int rangeX, double speedX, int rangeY, double speedY, int dirX,
                          int dirY, int strobeMode, int layer) {
    // What a wall's life may have changed of the entity and of its own state.
    resetSpentEntity(*this);
    // These are cleared so a reused wall stands still until its first end test, just like a new
    // one.
    speedHoldX = 0;
    speedHoldY = 0;
    moveX = 0;
    moveY = 0;
    // A wall made at another time rate needs a third end hit.
    toDestroy = TheWorld::timeRate == 1 ? 0 : -1;
    const int tile = TheWorld::tileRes;
    width = 2 * tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("MovingWall");
    // The position is truncated to pixels: with a 32-pixel tile, cell 2.5 gives 80.
    initPosX = platform::truncToInt(tile * x);
    initPosY = platform::truncToInt(tile * y);
    setLayer(layer);
    moveSpeedX = platform::finiteOrZero(speedX);
    moveRangeX = rangeX;
    moveSpeedY = platform::finiteOrZero(speedY);
    moveRangeY = rangeY;
    this->strobeMode = strobeMode;
    const char* asset = spriteFor(strobeMode);
    // An empty asset clears the picture. A picture already loaded from this asset is kept and made
    // opaque again; otherwise a reusable one is fetched.
    if (!*asset) img = nullptr;
    else if (img && util::asLoaded(*img, asset)) img->setAlpha(1);
    else img = util::reusablePicture(asset);
    setGraphic(img);
    // The far end in floating point: a range from a level file may be huge.
    this->x = dirX == 0 ? initPosX : initPosX + static_cast<double>(moveRangeX) * tile;
    this->y = (dirY == 0 ? initPosY : initPosY + static_cast<double>(moveRangeY) * tile) + 1;
}

Spares<OneShotWall>& OneShotWall::spares() {
    static Spares<OneShotWall> spent;
    return spent;
}

void OneShotWall::stock(std::size_t inFlight, int rangeX, double speedX, int rangeY, double speedY, int strobeMode,
                        int layer) {
    spares().stock(
        inFlight,
        [&] { return std::make_shared<OneShotWall>(0, 0, rangeX, speedX, rangeY, speedY, 0, 0, strobeMode, layer); },
        [&](const OneShotWall& w) { return spares().showsAsLoaded(w, strobeMode); });
    spares().want(strobeMode, inFlight);
}

void OneShotWall::stockLevel() {
    spares().stockLevel(
        [](int mode) { return std::make_shared<OneShotWall>(0, 0, 0, 0, 0, 0, 0, 0, mode, 0); });
}

// Spares::get is given a maker for a new wall, restart to set up a spent one with these arguments,
// and the picture test for this mode.
std::shared_ptr<OneShotWall> OneShotWall::send(double x, double y, int rangeX, double speedX, int rangeY,
                                               double speedY, int dirX, int dirY, int strobeMode, int layer) {
    return spares().get(
        [&] {
            return std::make_shared<OneShotWall>(x, y, rangeX, speedX, rangeY, speedY, dirX, dirY, strobeMode,
                                                 layer);
        },
        [&](OneShotWall& w) { w.restart(x, y, rangeX, speedX, rangeY, speedY, dirX, dirY, strobeMode, layer); },
        [&](const OneShotWall& w) { return spares().showsAsLoaded(w, strobeMode); });
}

bool OneShotWall::gateOpen() const { return strobeMode != 2 || TheWorld::strobeState; }

void OneShotWall::update() {
    Entity::update();
    if (LevelArea::takeOutIfLeft(*this)) return;
    const bool pulse = TheWorld::strobeState;
    visible = !(strobeMode == 1 && !pulse);

    // Ends are tested only on pulses, so a wall may pass an end before the next pulse. The near
    // end makes the held speed positive and the far end makes it negative; each hit with a nonzero
    // speed on its axis counts. A wall moving along x only, born at its near end with toDestroy 0,
    // counts 1 on its first pulse. It counts 2 on the first pulse at or past the far end, which
    // removes it.
    if (pulse) {
        const double tile = TheWorld::tileRes;
        if (x <= initPosX) {
            speedHoldX = moveSpeedX;
            if (moveSpeedX != 0) toDestroy += 1;
        } else if (initPosX + moveRangeX * tile <= x) {
            speedHoldX = -moveSpeedX;
            if (moveSpeedX != 0) toDestroy += 1;
        }
        if (y <= initPosY) {
            speedHoldY = moveSpeedY;
            if (moveSpeedY != 0) toDestroy += 1;
        } else if (initPosY + moveRangeY * tile <= y) {
            speedHoldY = -moveSpeedY;
            if (moveSpeedY != 0) toDestroy += 1;
        }
    }

    if (toDestroy >= 2) {
        // Gone at the end of the step; it neither moves nor carries any more.
        if (tessel::World* w = getWorld()) w->remove(std::static_pointer_cast<tessel::Entity>(shared_from_this()));
        return;
    }

    // For example, speed 2 at timeRate 0.5 moves the wall 1 pixel per step.
    const double scale = 1.0 / TheWorld::timeRate;
    moveX = speedHoldX / scale;
    moveY = speedHoldY / scale;
    // Mode 2 moves only on pulses. Between pulses the wall stands still, and the step itself is
    // recorded as its move.
    const pushed::Moved moved = strobeMode != 2 || pulse ? pushed::moveBlock(*this, moveX, moveY) : pushed::Moved{moveX, moveY};
    movedX_ = moved.x;
    movedY_ = moved.y;

    // Contact runs every step in modes 0 and 2, and only on pulses in mode 1.
    if (strobeMode == 0 || strobeMode == 2 || (strobeMode == 1 && pulse)) {
        collisionCheck();
        monsterCollisionCheck();
    }
}

namespace {

// Touching edges count: the body sits beside or on top of the wall.
bool besideOrOnTop(const tessel::Entity& wall, const tessel::Entity& b) {
    const bool vertical = b.getBottom() >= wall.getTop() && wall.getBottom() >= b.getTop();
    const bool horizontal = b.getRight() >= wall.getLeft() && wall.getRight() >= b.getLeft();
    return (wall.getLeft() >= b.getRight() && vertical) || (wall.getRight() >= b.getLeft() && vertical) ||
           (wall.getTop() >= b.getBottom() && horizontal);
}

}  // namespace

// The order is sinking, vertical push, carry on top, then two sideways pushes. Each body moved is
// held, and all are settled once at the end.
void OneShotWall::collisionCheck() {
    const bool gate = gateOpen();
    auto playerAt = [this](double px, double py) {
        return std::dynamic_pointer_cast<ThePlayer>(collide("player", px, py));
    };
    pushed::Bodies moved(*this, pushed::pushAlong(movedX_, moveX), pushed::pushAlong(movedY_, moveY));

    // Sinking: a player standing on a wall that goes down falls with it.
    if (auto p = playerAt(x, y - moveY - 1); p && moveY > 0 && gate) p->ySpeed += moveY;

    if (auto p = playerAt(x, y)) {
        moved.hold(p.get());
        // A wall rising from below the player's origin lifts the player, and one sinking from
        // above presses the player down. Each moves the player by movedY_, the whole pixels the
        // wall really moved.
        if (moveY < 0 && y > p->y && gate) p->y += movedY_;
        if (y < p->y && moveY > 0 && gate) p->y += movedY_;
    }

    if (auto p = playerAt(x, y - 1)) {
        // Setting onPlatform stops any later carry that tests it from moving the player again.
        if (!p->pressed && moveX != 0 && !p->onPlatform && gate) {
            moved.hold(p.get());
            p->x += moveX;
            p->onPlatform = true;
        }
    }

    if (auto p = playerAt(x, y)) {
        moved.hold(p.get());
        // A player still overlapping and beside or on top of the wall is pushed sideways by the
        // step.
        if (besideOrOnTop(*this, *p) && gate) p->x += moveX;
    }

    if (auto p = playerAt(x, y); p && gate) {
        moved.hold(p.get());
        p->x += moveX;
    }
    moved.settle();
}

// This follows the player's check, with xSpeed 0 standing in for not pressing.
void OneShotWall::monsterCollisionCheck() {
    const bool gate = gateOpen();
    pushed::Bodies moved(*this, pushed::pushAlong(movedX_, moveX), pushed::pushAlong(movedY_, moveY));
    auto monsterAt = [this](double px, double py) {
        return std::dynamic_pointer_cast<TheMonster>(collide("monster", px, py));
    };
    auto verticalPush = [&] {
        if (auto m = monsterAt(x, y)) {
            moved.hold(m.get());
            if (moveY < 0 && y > m->y && gate) m->y += movedY_;
            if (y < m->y && moveY > 0 && gate) m->y += movedY_;
        }
    };

    if (auto m = monsterAt(x, y - moveY - 1); m && moveY > 0 && gate) m->ySpeed += moveY;
    verticalPush();

    // Nothing more unless a monster stands on the wall.
    auto q = monsterAt(x, y - 1);
    // Without a monster on top, only the sinking and one vertical push are made.
    if (!q) {
        moved.settle();
        return;
    }
    // With a monster on top, the sinking and the vertical push run again before the carry.
    if (monsterAt(x, y - moveY - 1) && moveY > 0 && gate) q->ySpeed += moveY;
    verticalPush();

    if (auto m = monsterAt(x, y - 1)) {
        if (m->xSpeed == 0 && moveX != 0 && !m->onPlatform && gate) {
            moved.hold(m.get());
            m->x += moveX;
            m->onPlatform = true;
        }
    }

    if (auto m = monsterAt(x, y)) {
        moved.hold(m.get());
        if (besideOrOnTop(*this, *m) && gate) m->x += moveX;
    }

    if (auto m = monsterAt(x, y); m && gate) {
        moved.hold(m.get());
        m->x += moveX;
    }
    moved.settle();
}
