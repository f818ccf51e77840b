#include "game/objects/MovingSpike.h"

#include <cmath>
#include <string>

#include "game/TheWorld.h"
#include "game/objects/PushedBody.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "tessel/World.h"
#include "util/Picture.h"

TESSEL_DEFINE_CLASS(MovingSpike, "MovingSpike", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "moveRangeX", &MovingSpike::moveRangeX);
    plainField(info, "moveSpeedX", &MovingSpike::moveSpeedX);
    plainField(info, "moveRangeY", &MovingSpike::moveRangeY);
    plainField(info, "moveSpeedY", &MovingSpike::moveSpeedY);
    plainField(info, "moveX", &MovingSpike::moveX);
    plainField(info, "moveY", &MovingSpike::moveY);
    plainField(info, "initPosX", &MovingSpike::initPosX);
    plainField(info, "initPosY", &MovingSpike::initPosY);
    plainField(info, "strobeMode", &MovingSpike::strobeMode);
    plainField(info, "objState", &MovingSpike::objState);
    plainField(info, "img", &MovingSpike::img);
    using tessel::reflect::plainMethod;
    plainMethod(info, "collisionCheck", &MovingSpike::collisionCheck);
    plainMethod(info, "toggleObj", &MovingSpike::toggleObj);
    plainMethod(info, "changeSprite", &MovingSpike::changeSprite);
}

const char* MovingSpike::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/spike.png";
        case 1: return "gfx/spike_1.png";
        case 2: return "gfx/spike_2.png";
        default: return "";
    }
}

MovingSpike::MovingSpike(int x, int y, int rangeX, double speedX, int rangeY, double speedY, int dirX,
                         int dirY, int strobeMode, int spikeDir, int layer) {
    const int tile = TheWorld::tileRes;
    width = tile;
    height = tile;
    originX = 0;
    originY = 0;
    setType("MovingWall");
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
    if (img) {
        // Turned about its centre so that every direction fills the tile.
        img->originX = platform::truncToInt(img->getWidth() * 0.5);
        img->originY = platform::truncToInt(img->getHeight() * 0.5);
        switch (spikeDir) {
            case 0: img->angle = 90; break;
            case 2: img->angle = 270; break;
            case 3: img->angle = 180; break;
            default: img->angle = 0; break;
        }
    }
    // The far end in floating point: a range from a level file may be huge.
    this->x = dirX == 0 ? initPosX : initPosX + static_cast<double>(moveRangeX) * tile;
    this->y = dirY == 0 ? initPosY : initPosY + static_cast<double>(moveRangeY) * tile;
}

double MovingSpike::spikeAngle() const { return img ? img->angle : 0; }

bool MovingSpike::gateOpen() const { return strobeMode != 2 || TheWorld::strobeState; }

void MovingSpike::update() {
    Entity::update();
    const bool pulse = TheWorld::strobeState;
    visible = !(strobeMode == 1 && !pulse);

    // The direction comes from where the last step ended: past an end by less
    // than a step, the spike turns on the next one.
    const double tile = TheWorld::tileRes;
    const double scale = 1.0 / TheWorld::timeRate;
    if (initPosX >= x) moveX = moveSpeedX / scale;
    else if (initPosX + moveRangeX * tile <= x) moveX = -(moveSpeedX / scale);
    if (initPosY >= y) moveY = moveSpeedY / scale;
    else if (initPosY + moveRangeY * tile <= y) moveY = -(moveSpeedY / scale);

    const pushed::Moved moved = objState && (strobeMode != 2 || pulse) ? pushed::moveBlock(*this, moveX, moveY) : pushed::Moved{moveX, moveY};
    movedX_ = moved.x;
    movedY_ = moved.y;

    // A mode-2 spike, frozen between pulses, acts on the pulse as a static
    // mode-2 spike does; modes past 2 never act.
    if (strobeMode == 0 || ((strobeMode == 1 || strobeMode == 2) && pulse)) collisionCheck();
}

namespace {

bool verticalTouch(const tessel::Entity& s, const tessel::Entity& b) {
    return b.getBottom() >= s.getTop() && s.getBottom() >= b.getTop();
}

bool horizontalTouch(const tessel::Entity& s, const tessel::Entity& b) {
    return b.getRight() >= s.getLeft() && s.getRight() >= b.getLeft();
}

// True when the player died (and so already stands on its spawn point).
bool kill(ThePlayer& p) {
    if (TheWorld::spared(p.strobeMode)) return false;
    p.killPlayer();
    return true;
}

void kill(TheMonster& m) {
    if (!TheWorld::spared(m.strobeMode)) m.killMonster();
}

}  // namespace

void MovingSpike::collisionCheck() {
    const bool gate = gateOpen();
    // Every body a push may move is held from where it stood, and settled
    // once the spike is done with it. A player the spike kills stands on its
    // spawn point at once: the spike's later pushes this step were aimed at
    // where it died, so they leave it be.
    pushed::Bodies moved(*this, pushed::pushAlong(movedX_, moveX), pushed::pushAlong(movedY_, moveY));
    auto playerAt = [this, &moved](double px, double py) {
        auto p = std::dynamic_pointer_cast<ThePlayer>(collide("player", px, py));
        moved.hold(p.get());
        return moved.diedMeanwhile(p.get()) ? nullptr : p;
    };
    auto monsterAt = [this](double px, double py) {
        return std::dynamic_pointer_cast<TheMonster>(collide("monster", px, py));
    };

    // Sinking: a player standing on a spike that goes down falls with it.
    if (auto p = playerAt(x, y - moveY - 1); p && moveY > 0 && gate) p->ySpeed += moveY;

    // From above and below.
    if (auto p = playerAt(x, y)) {
        if (moveY < 0 && y > p->y && gate) p->y += movedY_;
        if (y < p->y && moveY > 0) {
            if (spikeAngle() != 180 && gate) p->y += movedY_;
            if (spikeAngle() != 0) kill(*p);
        }
    }

    // The sides of a spike that does not travel along x.
    if (moveSpeedX == 0 || !objState) {
        auto p = playerAt(x - 1, y);
        if (!p) p = playerAt(x + 1, y);
        if (p) {
            if (getLeft() >= p->getLeft() && getRight() >= p->getLeft() && verticalTouch(*this, *p)) {
                if (spikeAngle() != 270) kill(*p);
            } else if (getRight() <= p->getRight() && getLeft() <= p->getRight() && verticalTouch(*this, *p)) {
                if (spikeAngle() != 90) kill(*p);
            }
        }
    }

    // Overlap: pushed out by the speed and one pixel, then judged by side.
    if (auto p = playerAt(x, y)) {
        const double push = moveSpeedX / (1.0 / TheWorld::timeRate) + 1;
        if (x >= p->x) p->x -= push;
        else if (x <= p->x) p->x += push;
        if (getLeft() >= p->getLeft() && verticalTouch(*this, *p)) {
            if (spikeAngle() != 270) kill(*p);
        } else if (getRight() <= p->getRight() && verticalTouch(*this, *p)) {
            if (spikeAngle() != 90) kill(*p);
        } else if (getTop() >= p->getBottom() && horizontalTouch(*this, *p)) {
            xMovementCheck(*p);
        }
    }

    // On top: carried along unless it dies there.
    if (auto p = playerAt(x, y - 1)) {
        const bool died =
            getTop() >= p->getBottom() && horizontalTouch(*this, *p) && spikeAngle() != 180 && kill(*p);
        if (!died && !p->pressed && moveX != 0) xMovementCheck(*p);
    }

    // Below.
    if (auto p = playerAt(x, y + 1)) {
        if (getBottom() <= p->getTop() && horizontalTouch(*this, *p) && spikeAngle() != 0) kill(*p);
    }

    if (auto p = playerAt(x, y)) xMovementCheck(*p);

    // Monsters die only from above and under a spike coming down onto them.
    if (auto m = monsterAt(x, y - 1)) {
        if (getTop() >= m->getBottom() && horizontalTouch(*this, *m) && spikeAngle() != 180) kill(*m);
    }
    if (auto m = monsterAt(x, y - moveY - 1); m && moveY > 0 && gate) m->ySpeed += moveY;
    if (auto m = monsterAt(x, y)) {
        moved.hold(m.get());
        if (moveY < 0 && y > m->y && gate) m->y += movedY_;
        if (y < m->y && moveY > 0) {
            if (spikeAngle() != 180 && gate) m->y += movedY_;
            if (spikeAngle() != 0) kill(*m);
        }
    }
    moved.settle();
}

void MovingSpike::xMovementCheck(ThePlayer& player) {
    if (gateOpen()) player.x += moveX;
}

void MovingSpike::toggleObj() { objState = !objState; }

void MovingSpike::stockForLever(int mode, int, HeldPictures& held) {
    // Taken as changeSprite takes it.
    if (const char* asset = spriteFor(mode); *asset) {
        if (auto picture = util::reusablePicture(asset, false, true)) held.push_back(std::move(picture));
    }
}

void MovingSpike::changeSprite() {
    const char* asset = spriteFor(strobeMode);
    if (!*asset) return;
    // A lever throws a spike back and forth: a picture given up before
    // serves, centred and turned below as a new one would be.
    auto next = util::reusablePicture(asset, false, true);
    if (!next) return;
    if (img) {
        next->originX = img->originX;
        next->originY = img->originY;
        next->angle = img->angle;
    } else {
        // Built in a mode without a picture: centred, unturned.
        next->originX = platform::truncToInt(next->getWidth() * 0.5);
        next->originY = platform::truncToInt(next->getHeight() * 0.5);
        next->angle = 0;
    }
    img = next;
    setGraphic(img);
}
