#include "game/objects/CameraNode.h"

#include <cmath>

#include "game/objects/LevelArea.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "tessel/TSL.h"

TESSEL_DEFINE_CLASS(CameraNode, "CameraNode", tessel::Entity) {
    using tessel::reflect::plainField;
    plainField(info, "cameraLimitLeftX", &CameraNode::cameraLimitLeftX);
    plainField(info, "cameraLimitRightX", &CameraNode::cameraLimitRightX);
    plainField(info, "cameraLimitTopY", &CameraNode::cameraLimitTopY);
    plainField(info, "cameraLimitBottomY", &CameraNode::cameraLimitBottomY);
    plainField(info, "disableXScroll", &CameraNode::disableXScroll);
    plainField(info, "disableYScroll", &CameraNode::disableYScroll);
    plainField(info, "moveToX", &CameraNode::moveToX);
    plainField(info, "moveToY", &CameraNode::moveToY);
    plainField(info, "moveTime", &CameraNode::moveTime);
    plainField(info, "xScrollFactor", &CameraNode::xScrollFactor);
    plainField(info, "yScrollFactor", &CameraNode::yScrollFactor);
    plainField(info, "hasCollided", &CameraNode::hasCollided);
}

CameraNode::CameraNode(int x, int y, int cameraLeftX, int cameraRightX, int cameraTopY,
                       int cameraBottomY, const std::string& disableXScroll,
                       const std::string& disableYScroll, double moveToX, double moveToY,
                       double moveTime, double xScrollFactor, double yScrollFactor) {
    width = TheWorld::tileRes;
    height = TheWorld::tileRes;
    originX = 0;
    originY = 0;
    setType("CameraNode");
    // Positions are floating point; the product must not overflow an Int.
    this->x = static_cast<double>(x) * TheWorld::tileRes;
    this->y = static_cast<double>(y) * TheWorld::tileRes;
    cameraLimitLeftX = cameraLeftX;
    cameraLimitRightX = cameraRightX;
    tessel::TSL::logItems(cameraLimitLeftX, cameraLimitRightX);
    cameraLimitTopY = cameraTopY;
    cameraLimitBottomY = cameraBottomY;
    // Only the exact text "False" keeps scrolling on.
    this->disableXScroll = disableXScroll != "False";
    this->disableYScroll = disableYScroll != "False";
    this->moveToX = target("moveToX", moveToX, LevelArea::holdsX(moveToX));
    this->moveToY = target("moveToY", moveToY, LevelArea::holdsY(moveToY));
    this->moveTime = moveTime;
    // Negative and absent (not a number) factors keep the player's by rule.
    this->xScrollFactor = xScrollFactor > kMaxScrollFactor ? refuse("xScrollFactor", xScrollFactor) : xScrollFactor;
    this->yScrollFactor = yScrollFactor > kMaxScrollFactor ? refuse("yScrollFactor", yScrollFactor) : yScrollFactor;
    if (timeRefused()) refuse("moveTime", moveTime);
}

bool CameraNode::timeRefused() const {
    // Absent (not a number) is left to the move itself, which then does not
    // start, as before: only a time given that no move can use is refused.
    return !std::isnan(moveTime) && !ThePlayer::isMoveTime(moveTime);
}

double CameraNode::refuse(const char* attribute, double value, double kept) const {
    tessel::TSL::logItems("CameraNode at", x, y, "refuses", attribute, value,
                          "- the player's own setting stays");
    return kept;
}

double CameraNode::target(const char* attribute, double value, bool held) const {
    // A view sent to the far side of the number line has nothing of the
    // level to show, and two such targets a move apart are further apart
    // than any number: the next move would make the camera infinite.
    if (std::isnan(value) || (std::isfinite(value) && held)) return value;
    return refuse(attribute, value, 0);
}

void CameraNode::update() {
    auto hit = collide("player", x, y);
    if (hit && !hasCollided) {
        // Whichever player walked in, the settings belong to the main one:
        // only it moves the camera.
        if (auto& p = TheWorld::player) {
            if (cameraLimitLeftX != -1) p->cameraLimitLeftX = cameraLimitLeftX;
            if (cameraLimitRightX != -1) p->cameraLimitRightX = cameraLimitRightX;
            if (cameraLimitTopY != -1) p->cameraLimitTopY = cameraLimitTopY;
            if (cameraLimitBottomY != -1) p->cameraLimitBottomY = cameraLimitBottomY;
            p->cam_disableXScroll = disableXScroll;
            p->cam_disableYScroll = disableYScroll;
            // Negative factors, and the NaN of an absent one, keep the player's.
            if (xScrollFactor >= 0) p->cam_xScrollFactor = xScrollFactor;
            if (yScrollFactor >= 0) p->cam_yScrollFactor = yScrollFactor;
            if (!timeRefused()) {
                p->cam_MoveToXPos(moveToX, moveTime);
                p->cam_MoveToYPos(moveToY, moveTime);
            }
        }
        hasCollided = true;
    } else if (!hit) {
        hasCollided = false;
    }
}
