#pragma once
// The character the user steers. Every step it reads the keys, walks, climbs
// ladders and fences, jumps and falls, moves pixel by pixel against the solid
// collision types, pushes the camera and handles the game's global keys.
//
// Level objects act on the player by writing its members directly (speeds,
// strobe mode, sprite, key, the per-step flags) and kill it through
// killPlayer(). A level's mirror player is the same class on the same keys; it
// only never moves the camera.

#include <memory>
#include <string>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"

class ThePlayer : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // Walking acceleration, gravity and jump impulse, per step.
    static constexpr double power = 0.3;
    static constexpr double gravity = 0.3;
    static constexpr double jumpPower = 6.5;

    // x and y are tile cells; isMirror is "True" for a level's mirror player.
    ThePlayer(int x, int y, int strobeMode, int layer, int freq1 = 5, int freq2 = 6,
              int freq3 = 10, int freq4 = 14, const std::string& isMirror = "false");

    void update() override;

    // Back to the spawn checkpoint of `currentCheckpoint`, or to the start
    // position when there is none; speeds, key and strobe mode are reset.
    virtual void killPlayer();
    virtual void adjustYPosition();
    virtual void adjustXPosition();
    virtual void collChecks();
    // The camera push: follows the player once it leaves the central zone,
    // never faster than the player can move in a step. Neither the push nor
    // a timed move ever takes the view to a place that is not a finite
    // number: such a shift is not made (and the timed move stops).
    virtual void moveCamera();
    // Whether `time` (seconds) can time a camera move: 0 (the move is made
    // at once) or at least one step's length, finite. A negative time would
    // send the camera away from its target for good, and a time shorter than
    // a step overshoots the target by more than the whole distance (by
    // infinitely much for the smallest numbers above 0).
    static bool isMoveTime(double time);
    // What stops the player's moves up and down: what it cannot be inside.
    // Springs are not among them (a falling player sinks into one).
    static const tessel::Types& solidTypes();
    // Start a timed camera move to a target over `time` seconds; a target of
    // 0, a target that is not a finite number or a time that is no move
    // time means no move.
    virtual void cam_MoveToYPos(double targetY, double time);
    virtual void cam_MoveToXPos(double targetX, double time);
    // Advances the timed camera moves.
    virtual void cam_MoveChecks();
    // The input block, the checkpoint stepping and the quit check, as update
    // runs them.
    virtual void inputChecks();
    // Clears the per-step flags.
    virtual void resetValues();

    double hFriction = 0.95;
    double vFriction = 0.99;
    double xSpeed = 0;
    double ySpeed = 0;

    // Camera follow states: 0 none, 1 leftwards/upwards, 2 rightwards/downwards.
    int cameraMoveX = 0;
    int cameraMoveY = 0;
    // The push zone, in screen pixels (player position minus camera).
    int cameraLimitLeftX = 250;
    int cameraLimitRightX = 350;
    int cameraLimitTopY = 50;
    int cameraLimitBottomY = 430;
    bool cam_disableXScroll = false;
    bool cam_disableYScroll = false;
    double cam_xScrollFactor = 1;
    double cam_yScrollFactor = 1;
    double cam_moveTime = 0;
    bool cam_moveXOn = false;
    bool cam_moveYOn = false;
    double cam_targetX = 0;
    double cam_targetY = 0;
    double cam_xStore = 0;
    double cam_yStore = 0;

    // Start position in pixels; where a death without a spawn point returns.
    int startX = 0;
    int startY = 0;
    bool hasKey = false;
    // A walking key was acted on during this step (moving platforms read it).
    bool pressed = false;
    // Riding a moving platform; set by the platforms.
    bool onPlatform = false;
    // Climbing a ladder or fence.
    bool onFence = false;
    // A ladder or fence found the player's centre inside it since the last step.
    bool collideWithFence = false;
    // Blocks walking during the player's first step only.
    bool onLadder = true;
    int strobeMode = 0;
    // The mode restored on respawn.
    int strobeModeStore = 0;
    // Number of the last checkpoint touched; 1 means no spawn point yet.
    int currentCheckpoint = 1;
    // Pulse intervals chosen by keys 1 to 4.
    int strobeFreq1 = 5;
    int strobeFreq2 = 6;
    int strobeFreq3 = 10;
    int strobeFreq4 = 14;
    // The sprite, also the entity's graphic; null only when the player was
    // made with a strobe mode that has no picture.
    std::shared_ptr<tessel::graphics::Image> img;
    bool isMirror = false;
    // Deaths so far (tools tell a respawn from a player that did not move).
    int deaths = 0;

    // The sprite asset of a strobe mode, or empty for a mode without one.
    static const char* spriteFor(int mode);

    // Replaces the sprite by a fresh one of the current strobe mode; a mode
    // without a picture keeps the old one.
    void rebuildSprite(bool smooth);

private:
    // Steps 2 to 4 of update, shared with inputChecks.
    void inputSteps();
};
