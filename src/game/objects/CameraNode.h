#pragma once
// An invisible tile that rewrites the main player's camera settings when a
// player walks into it: the push zone, the scroll switches and factors, and a
// timed move of the camera. It fires once per entry.

#include <string>

#include "tessel/Entity.h"

class CameraNode : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // The largest scroll factor a node may set: the view then runs ten
    // times as fast as the player. Past it the view leaves the level within
    // moments, and a factor near the largest number turns the camera
    // position infinite, then not a number, for good.
    static constexpr double kMaxScrollFactor = 10;

    // x and y are tile cells. A limit of -1 or a negative factor keeps the
    // player's value; a move target of 0 starts no move on that axis. A
    // factor that is infinite or above kMaxScrollFactor, a move time that is
    // no timed move (see ThePlayer::isMoveTime) and a move target that is
    // not finite or lies outside the level's area (LevelArea: the grid with
    // a screen's margin all round, as the loader knows it when the node is
    // made; a bare world has no edge) are refused as the node is made, with
    // a line in the log naming the node and the attribute: the player's own
    // setting then stays (for a refused time, the node starts no timed move;
    // for a refused target, none on that axis).
    CameraNode(int x, int y, int cameraLeftX, int cameraRightX, int cameraTopY, int cameraBottomY,
               const std::string& disableXScroll = "False",
               const std::string& disableYScroll = "False", double moveToX = 0,
               double moveToY = 0, double moveTime = 1, double xScrollFactor = 1,
               double yScrollFactor = 1);

    void update() override;

    int cameraLimitLeftX = 0;
    int cameraLimitRightX = 0;
    int cameraLimitTopY = 0;
    int cameraLimitBottomY = 0;
    bool disableXScroll = true;
    bool disableYScroll = true;
    double moveToX = 0;
    double moveToY = 0;
    double moveTime = 0;
    double xScrollFactor = 0;
    double yScrollFactor = 0;
    // A player is inside and the node has fired.
    bool hasCollided = false;
    // The node's move time is refused: it starts no timed move.
    bool timeRefused() const;

private:
    // Logs the refusal; returns `kept`, the value that keeps the player's
    // setting.
    double refuse(const char* attribute, double value, double kept = -1) const;
    // The target as the node keeps it: absent (not a number) and 0 stay as
    // they are, one that no view of the level can use is refused as 0.
    double target(const char* attribute, double value, bool held) const;
};
