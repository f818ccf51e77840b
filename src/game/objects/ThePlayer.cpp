#include "game/objects/ThePlayer.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "game/DevConsole.h"
#include "game/objects/LevelPortal.h"
#include "game/StepBound.h"
#include "game/StrobeFX.h"
#include "game/TheWorld.h"
#include "gui/StrobeHud.h"
#include "platform/Lib.h"
#include "platform/convert.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"
#include "util/Interp.h"
#include "util/Picture.h"


using tessel::TSL;
using tessel::Value;
using tessel::utils::Input;

namespace {

// Solid types, in the order they are probed. A falling player is not stopped
// by a spring (the spring itself bounces it), but it stands on one and cannot
// walk into one.
const tessel::Types kGroundTypes{"wall", "MovingWall", "monsterGun", "ProjectileGun", "spring"};
const tessel::Types kVerticalTypes{"wall", "MovingWall", "monsterGun", "ProjectileGun"};
const tessel::Types kHorizontalTypes{"wall", "MovingWall", "ProjectileGun", "monsterGun", "spring"};

int signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool debugOn() { return TSL::getConsole()->getDebug(); }

// The speed the camera follows: the player walks at most the step bound's
// pixels in a step, so a speed a level object wrote far past that (a block
// that carries the player at a level file's huge speed) moves the view no
// faster than the player itself can go.
double followed(double speed) {
    constexpr double most = stepbound::kMaxPixelsPerStep;
    return speed > most ? most : (speed < -most ? -most : speed);
}

// The view moves only to a finite place: a shift that would leave the
// number line, or that is no number, leaves it where it is. False then.
bool shiftView(double& axis, double by) {
    const double to = axis + by;
    if (!std::isfinite(to)) return false;
    axis = to;
    return true;
}

// While the developer console is open the keys type into it instead.
bool consoleOpen() { return DevConsole::consoleOn; }

}  // namespace

TESSEL_DEFINE_CLASS(ThePlayer, "ThePlayer", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "hFriction", &ThePlayer::hFriction);
    plainField(info, "vFriction", &ThePlayer::vFriction);
    plainField(info, "xSpeed", &ThePlayer::xSpeed);
    plainField(info, "ySpeed", &ThePlayer::ySpeed);
    plainField(info, "cameraMoveX", &ThePlayer::cameraMoveX);
    plainField(info, "cameraMoveY", &ThePlayer::cameraMoveY);
    plainField(info, "cameraLimitLeftX", &ThePlayer::cameraLimitLeftX);
    plainField(info, "cameraLimitRightX", &ThePlayer::cameraLimitRightX);
    plainField(info, "cameraLimitTopY", &ThePlayer::cameraLimitTopY);
    plainField(info, "cameraLimitBottomY", &ThePlayer::cameraLimitBottomY);
    plainField(info, "cam_disableXScroll", &ThePlayer::cam_disableXScroll);
    plainField(info, "cam_disableYScroll", &ThePlayer::cam_disableYScroll);
    plainField(info, "cam_xScrollFactor", &ThePlayer::cam_xScrollFactor);
    plainField(info, "cam_yScrollFactor", &ThePlayer::cam_yScrollFactor);
    plainField(info, "cam_moveTime", &ThePlayer::cam_moveTime);
    plainField(info, "cam_moveXOn", &ThePlayer::cam_moveXOn);
    plainField(info, "cam_moveYOn", &ThePlayer::cam_moveYOn);
    plainField(info, "cam_targetX", &ThePlayer::cam_targetX);
    plainField(info, "cam_targetY", &ThePlayer::cam_targetY);
    plainField(info, "cam_xStore", &ThePlayer::cam_xStore);
    plainField(info, "cam_yStore", &ThePlayer::cam_yStore);
    plainField(info, "startX", &ThePlayer::startX);
    plainField(info, "startY", &ThePlayer::startY);
    plainField(info, "hasKey", &ThePlayer::hasKey);
    plainField(info, "pressed", &ThePlayer::pressed);
    plainField(info, "onPlatform", &ThePlayer::onPlatform);
    plainField(info, "onFence", &ThePlayer::onFence);
    plainField(info, "collideWithFence", &ThePlayer::collideWithFence);
    plainField(info, "onLadder", &ThePlayer::onLadder);
    plainField(info, "strobeMode", &ThePlayer::strobeMode);
    plainField(info, "strobeModeStore", &ThePlayer::strobeModeStore);
    plainField(info, "currentCheckpoint", &ThePlayer::currentCheckpoint);
    plainField(info, "strobeFreq1", &ThePlayer::strobeFreq1);
    plainField(info, "strobeFreq2", &ThePlayer::strobeFreq2);
    plainField(info, "strobeFreq3", &ThePlayer::strobeFreq3);
    plainField(info, "strobeFreq4", &ThePlayer::strobeFreq4);
    plainField(info, "img", &ThePlayer::img);
    plainField(info, "isMirror", &ThePlayer::isMirror);

    using tessel::reflect::plainMethod;
    plainMethod(info, "killPlayer", &ThePlayer::killPlayer);
    plainMethod(info, "adjustYPosition", &ThePlayer::adjustYPosition);
    plainMethod(info, "adjustXPosition", &ThePlayer::adjustXPosition);
    plainMethod(info, "collChecks", &ThePlayer::collChecks);
    plainMethod(info, "moveCamera", &ThePlayer::moveCamera);
    plainMethod(info, "cam_MoveChecks", &ThePlayer::cam_MoveChecks);
    plainMethod(info, "inputChecks", &ThePlayer::inputChecks);
    plainMethod(info, "resetValues", &ThePlayer::resetValues);
    auto arg = [](const std::vector<Value>& a, size_t i) {
        return i < a.size() ? tessel::toNumber(a[i]) : std::nan("");
    };
    info.method("cam_MoveToXPos", [arg](tessel::Object& o, const std::vector<Value>& a) -> Value {
        static_cast<ThePlayer&>(o).cam_MoveToXPos(arg(a, 0), arg(a, 1));
        return Value();
    });
    info.method("cam_MoveToYPos", [arg](tessel::Object& o, const std::vector<Value>& a) -> Value {
        static_cast<ThePlayer&>(o).cam_MoveToYPos(arg(a, 0), arg(a, 1));
        return Value();
    });
}

const char* ThePlayer::spriteFor(int mode) {
    switch (mode) {
        case 0: return "gfx/player.png";
        case 1: return "gfx/player_1.png";
        case 2: return "gfx/player_2.png";
        default: return "";
    }
}

ThePlayer::ThePlayer(int x, int y, int strobeMode, int layer, int freq1, int freq2, int freq3,
                     int freq4, const std::string& isMirror)
    : strobeFreq1(freq1), strobeFreq2(freq2), strobeFreq3(freq3), strobeFreq4(freq4) {
    width = 13;
    height = 26;
    originX = 0;
    originY = 0;
    // The product is taken in floating point: a cell far out must saturate
    // at the Int range, not overflow it.
    startX = platform::truncToInt(static_cast<double>(x) * TheWorld::tileRes);
    startY = platform::truncToInt(static_cast<double>(y) * TheWorld::tileRes);
    this->x = startX;
    this->y = startY;
    setType("player");
    setLayer(layer);
    this->strobeMode = strobeMode;
    strobeModeStore = strobeMode;
    rebuildSprite(true);
    // The picture a respawn gives, made with the level and left in the keep:
    // two, as the player may be holding one of them when it dies.
    util::keepPictures(spriteFor(strobeModeStore), 2);

    Input::define("left", {37, 97});
    Input::define("right", {39, 100});
    Input::define("down", {40, 115});
    Input::define("up", {38, 119});

    this->isMirror = isMirror == "True";

    TheWorld::strobeInterval = strobeFreq1;
    if (TheWorld::strobeHud) {
        TheWorld::strobeHud->updateIndicatorFreq(1);
        TheWorld::strobeHud->updateIndicatorState(false);
    }
}

void ThePlayer::rebuildSprite(bool smooth) {
    const char* asset = spriteFor(strobeMode);
    // Levels only use modes 0 to 2; any other mode keeps the sprite it had
    // rather than asking for a picture that does not exist.
    if (!*asset) return;
    // A respawn or a gate gives the picture again: one given up before serves.
    auto picture = util::reusablePicture(asset, smooth);
    img = picture ? picture : std::make_shared<tessel::graphics::Image>(asset);
    if (smooth) img->smooth = true;
    setGraphic(img);
}

void ThePlayer::update() {
    if (img) {
        img->setAlpha(1);
        if (strobeMode == 1 && !TheWorld::strobeState) img->setAlpha(TheWorld::fadedAlpha);
    }

    inputSteps();

    if (std::fabs(xSpeed) < 1 && !pressed) xSpeed = 0;

    const bool moves = strobeMode != 2 || TheWorld::strobeState;
    if (moves) {
        adjustXPosition();
        adjustYPosition();
    }
    collChecks();
    // The vertical friction applied here is the one chosen in the previous step.
    if (moves) ySpeed *= vFriction;

    if (onFence) {
        hFriction = 0.8;
        vFriction = 0.85;
    } else {
        hFriction = 0.9;
        vFriction = 0.99;
    }
    xSpeed *= hFriction;

    if (!isMirror) moveCamera();
    cam_MoveChecks();
    resetValues();
}

void ThePlayer::inputChecks() { inputSteps(); }

void ThePlayer::inputSteps() {
    if (!consoleOpen()) {
        if (Input::check("left") && !onLadder) {
            if (xSpeed > 0) xSpeed = 0;
            xSpeed -= power;
            pressed = true;
        }
        if (Input::check("right") && !onLadder) {
            if (xSpeed < 0) xSpeed = 0;
            xSpeed += power;
            pressed = true;
        }
        if (Input::released("left") || Input::released("right")) {
            if (ySpeed == 0) xSpeed = 0;
            cameraMoveX = 0;
        }

        if ((Input::check("down") || Input::check("up")) && collideWithFence && !onFence) {
            onFence = true;
            xSpeed = 0;
            ySpeed = 0;
        }
        if (Input::check("up") && onFence) ySpeed -= 0.25;
        if (Input::released("up") && onFence) ySpeed = 0;
        if (Input::check("down") && onFence) ySpeed += 0.25;
        if (Input::released("down") && onFence) ySpeed = 0;

        if (Input::pressed(114)) {
            if (!TheWorld::strobeMode) {
                TheWorld::strobeMode = true;
                if (TheWorld::strobeHud) TheWorld::strobeHud->updateIndicatorState(true);
            } else {
                TheWorld::strobeMode = false;
                if (TheWorld::strobe) TheWorld::strobe->visible = false;
                if (auto w = TSL::getWorld()) w->visible = true;
                TheWorld::strobeState = true;
                if (TheWorld::strobeHud) TheWorld::strobeHud->updateIndicatorState(false);
            }
        }

        if (Input::pressed(101)) {
            // Switches are found one pixel below the player, portals where it stands.
            for (const char* t : {"switch", "strobeSwitch", "ResetSwitch"}) {
                if (auto s = collide(t, x, y + 1)) s->callMember("toggleState");
            }
            auto found = collide("levelPortal", x, y);
            if (auto portal = std::dynamic_pointer_cast<LevelPortal>(found)) portal->loadLevel();
        }

        if (Input::pressed(116) && debugOn()) TheWorld::timeRate = TheWorld::timeRate >= 1 ? 0.5 : 1;

        const int freqs[4] = {strobeFreq1, strobeFreq2, strobeFreq3, strobeFreq4};
        for (int n = 1; n <= 4; ++n) {
            if (Input::pressed(48 + n)) {
                TheWorld::strobeInterval = freqs[n - 1];
                if (TheWorld::strobeHud) TheWorld::strobeHud->updateIndicatorFreq(n);
            }
        }

        if (Input::pressed(27)) TSL::setWorld(TheWorld::hubWorld);

        if (Input::check(32) && onFence) onFence = false;
    }

    if (Input::check(9) && debugOn()) {
        // Checkpoint numbers come from level files; the extremes have no
        // neighbour to step to.
        if (Input::released("left") && currentCheckpoint != INT32_MIN &&
            TheWorld::checkpointArray.get(currentCheckpoint - 1)) {
            currentCheckpoint -= 1;
            killPlayer();
        }
        if (Input::released("right") && currentCheckpoint != INT32_MAX &&
            TheWorld::checkpointArray.get(currentCheckpoint + 1)) {
            currentCheckpoint += 1;
            killPlayer();
        }
    }

    if (Input::check(18) && Input::released(115)) platform::Lib::close();
}

void ThePlayer::collChecks() {
    if (collideTypes(kGroundTypes, x, y + 1)) {
        if (Input::pressed(32) && !consoleOpen() && !onFence) {
            ySpeed -= jumpPower;
            if (TheWorld::timeRate != 1) ySpeed -= 0.4;
        }
    } else if (!onFence && (strobeMode != 2 || TheWorld::strobeState)) {
        ySpeed += gravity * TheWorld::timeRate;
    }
    if (!collide("ladder", x, y)) onFence = false;
}

void ThePlayer::adjustYPosition() {
    const int n = stepbound::walkLength(platform::truncToInt(std::fabs(ySpeed)));
    const int s = signOf(ySpeed);
    for (int i = 0; i < n; ++i) {
        if (collideTypes(kVerticalTypes, x, y + s)) {
            ySpeed = 0;
            break;
        }
        y += s * TheWorld::timeRate;
    }
}

void ThePlayer::adjustXPosition() {
    const int n = stepbound::walkLength(platform::truncToInt(std::fabs(xSpeed)));
    const int s = signOf(xSpeed);
    for (int i = 0; i < n; ++i) {
        if (collideTypes(kHorizontalTypes, x + s, y)) {
            xSpeed = 0;
            break;
        }
        x += s * TheWorld::timeRate;
    }
}

void ThePlayer::resetValues() {
    pressed = false;
    onLadder = false;
    collideWithFence = false;
    if (!collide("MovingWall", x, y)) onPlatform = false;
}

void ThePlayer::moveCamera() {
    auto& cam = *TSL::camera;
    const double d = x - cam.x;
    if (d >= cameraLimitRightX && xSpeed > 0) cameraMoveX = 2;
    else if (d <= cameraLimitLeftX && xSpeed < 0) cameraMoveX = 1;
    else if (xSpeed == 0) cameraMoveX = 0;

    const double e = y - cam.y;
    if (e <= cameraLimitTopY && ySpeed < 0) cameraMoveY = 1;
    else if (e >= cameraLimitBottomY && ySpeed > 0) cameraMoveY = 2;
    else cameraMoveY = 0;

    if (!cam_disableXScroll && (cameraMoveX == 1 || cameraMoveX == 2))
        shiftView(cam.x, cam_xScrollFactor * followed(xSpeed) * TheWorld::timeRate);
    if (!cam_disableYScroll && (cameraMoveY == 1 || cameraMoveY == 2))
        shiftView(cam.y, cam_yScrollFactor * followed(ySpeed) * TheWorld::timeRate);
}

const tessel::Types& ThePlayer::solidTypes() { return kVerticalTypes; }

bool ThePlayer::isMoveTime(double time) {
    return time == 0 || (std::isfinite(time) && time * TSL::assignedFrameRate >= 1);
}

namespace {
// A level node without a target or a time hands over NaN; such a move would
// turn the camera position into NaN for good, so it never starts.
bool startsMove(double target, double time) {
    return target != 0 && std::isfinite(target) && ThePlayer::isMoveTime(time);
}
}  // namespace

void ThePlayer::cam_MoveToXPos(double targetX, double time) {
    cam_targetX = targetX;
    cam_moveTime = time;
    cam_xStore = TSL::camera->x;
    cam_moveXOn = startsMove(targetX, time);
}

void ThePlayer::cam_MoveToYPos(double targetY, double time) {
    cam_targetY = targetY;
    cam_moveTime = time;
    cam_yStore = TSL::camera->y;
    cam_moveYOn = startsMove(targetY, time);
}

void ThePlayer::cam_MoveChecks() {
    auto& cam = *TSL::camera;
    auto floorInt = [](double v) { return platform::truncToInt(std::floor(v)); };
    // A move whose step would leave the number line (from a view already
    // far out to a target far out the other way) stops where it is.
    if (cam_moveXOn) {
        if (floorInt(cam.x) == floorInt(cam_targetX)) cam_moveXOn = false;
        if (!shiftView(cam.x, util::Interp::LerpAdd(cam_xStore, cam_targetX, cam_moveTime, cam.x)))
            cam_moveXOn = false;
    }
    if (cam_moveYOn) {
        if (floorInt(cam.y) == floorInt(cam_targetY)) cam_moveYOn = false;
        if (!shiftView(cam.y, util::Interp::LerpAdd(cam_yStore, cam_targetY, cam_moveTime, cam.y)))
            cam_moveYOn = false;
    }
}

void ThePlayer::killPlayer() {
    ++deaths;
    // A death before the first checkpoint is an ordinary event, not an
    // exception: it is told in the log and the player starts over.
    std::shared_ptr<tessel::Entity> c;
    if (currentCheckpoint > 1) c = TheWorld::checkpointArray.get(currentCheckpoint);
    if (c) {
        x = c->x;
        y = c->y;
        if (!isMirror && !cam_disableXScroll) TSL::camera->x = c->x;
    } else {
        TSL::log(currentCheckpoint <= 1 ? std::string_view("Player Death Error! No starting checkpoint!")
                                        : std::string_view("Player Death Error! No checkpoint at this index!"));
        x = startX;
        y = startY;
    }
    strobeMode = strobeModeStore;
    xSpeed = 0;
    ySpeed = 0;
    hasKey = false;
    rebuildSprite(false);
    if (img) setGraphic(img);
}
