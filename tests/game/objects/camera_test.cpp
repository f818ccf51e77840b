#include <cmath>
#include <limits>

#include "game/StepBound.h"
#include "game/objects/CameraNode.h"
#include "game/objects/LevelArea.h"
#include "player_fixture.h"

using namespace playertest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PlayerCamera : PlayerLevel {
    platform::Point& cam() { return *TSL::camera; }

    // A player standing on a long floor at cell (cellX, 1).
    std::shared_ptr<ThePlayer> standingPlayer(int cellX, const std::string& mirror = "false") {
        floorAt(56, -3000, 400);
        auto p = addPlayer(cellX, 1, 0, mirror);
        settle();
        step();
        return p;
    }

    std::shared_ptr<CameraNode> node(int cx, int cy, int l, int r, int t, int b,
                                     const std::string& dx = "False",
                                     const std::string& dy = "False", double mx = 0,
                                     double my = 0, double time = 1, double fx = 1, double fy = 1) {
        auto n = std::make_shared<CameraNode>(cx, cy, l, r, t, b, dx, dy, mx, my, time, fx, fy);
        world->add(n);
        return n;
    }
};

}  // namespace

TEST_F(PlayerCamera, AStandingPlayerInsideTheZoneLeavesTheCamera) {
    auto p = standingPlayer(13);  // screen x 390
    step(20);
    EXPECT_EQ(cam().x, 0);
    EXPECT_EQ(cam().y, 0);
    EXPECT_EQ(p->cameraMoveX, 0);
}

TEST_F(PlayerCamera, WalkingOutsideTheZoneDragsTheCameraWithASlowDrift) {
    auto p = standingPlayer(13);  // screen x 390
    keyDown(kRight);
    double lastScreen = 390;
    for (int i = 0; i < 80; ++i) {
        step();
        EXPECT_EQ(p->cameraMoveX, 2);
        // The camera moves by the fractional speed, the player by whole
        // pixels: the player slides slowly back across the screen.
        double screen = p->x - cam().x;
        EXPECT_LE(screen, lastScreen + 1);
        EXPECT_GT(screen, 340);
        lastScreen = screen;
    }
    EXPECT_LT(lastScreen, 350);  // inside the zone, yet still followed
    EXPECT_GT(cam().x, 190);

    // Releasing the walking key stops both the player and the follow.
    keyUp(kRight);
    double camX = cam().x;
    step(3);
    EXPECT_EQ(p->cameraMoveX, 0);
    EXPECT_EQ(cam().x, camX);
}

TEST_F(PlayerCamera, FollowingBackwardsKeepsGoingUntilThePlayerStops) {
    auto p = standingPlayer(10);
    // A follow state of 2 with the player moving left: the camera goes along.
    p->cameraMoveX = 2;
    p->xSpeed = -2;
    double before = cam().x;
    p->moveCamera();
    EXPECT_EQ(p->cameraMoveX, 2);
    EXPECT_DOUBLE_EQ(cam().x, before - 2);
    p->xSpeed = 0;
    p->moveCamera();
    EXPECT_EQ(p->cameraMoveX, 0);
    EXPECT_DOUBLE_EQ(cam().x, before - 2);
}

TEST_F(PlayerCamera, ZonesAndStates) {
    struct Case {
        double screenX, screenY, xSpeed, ySpeed;
        int moveXBefore;
        int moveX, moveY;
        double camDx, camDy;
    };
    const Case cases[] = {
        {350, 200, 1.5, 0, 0, 2, 0, 1.5, 0},       // at the right limit moving right
        {349, 200, 1.5, 0, 0, 0, 0, 0, 0},         // inside: no push
        {250, 200, -1.5, 0, 0, 1, 0, -1.5, 0},     // at the left limit moving left
        {260, 200, -1.5, 0, 2, 2, 0, -1.5, 0},     // memory: still following
        {250, 200, -1.5, 0, 2, 1, 0, -1.5, 0},     // other limit switches direction
        {400, 200, 0, 0, 2, 0, 0, 0, 0},           // stopped
        {400, 200, -0.5, 0, 0, 0, 0, 0, 0},        // beyond the right limit moving in
        {300, 50, 0, -3, 0, 0, 1, 0, -3},          // at the top limit rising
        {300, 51, 0, -3, 0, 0, 0, 0, 0},
        {300, 430, 0, 4, 0, 0, 2, 0, 4},           // at the bottom limit falling
        {300, 440, 0, -4, 0, 0, 0, 0, 0},          // below it but rising
    };
    auto p = standingPlayer(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screenX << "," << c.screenY);
        cam().x = 1000;
        cam().y = 500;
        p->x = 1000 + c.screenX;
        p->y = 500 + c.screenY;
        p->xSpeed = c.xSpeed;
        p->ySpeed = c.ySpeed;
        p->cameraMoveX = c.moveXBefore;
        p->moveCamera();
        EXPECT_EQ(p->cameraMoveX, c.moveX);
        EXPECT_EQ(p->cameraMoveY, c.moveY);
        EXPECT_DOUBLE_EQ(cam().x - 1000, c.camDx);
        EXPECT_DOUBLE_EQ(cam().y - 500, c.camDy);
    }
}

TEST_F(PlayerCamera, FactorsAndDisabledAxes) {
    auto p = standingPlayer(0);
    p->x = 400;
    p->y = 440;
    p->xSpeed = 2;
    p->ySpeed = 3;
    p->cam_xScrollFactor = 0.5;
    p->cam_yScrollFactor = 2;
    p->moveCamera();
    EXPECT_DOUBLE_EQ(cam().x, 1);
    EXPECT_DOUBLE_EQ(cam().y, 6);
    p->cam_disableXScroll = true;
    p->cam_disableYScroll = true;
    p->moveCamera();
    EXPECT_DOUBLE_EQ(cam().x, 1);
    EXPECT_DOUBLE_EQ(cam().y, 6);
    TheWorld::timeRate = 0.5;
    p->cam_disableXScroll = false;
    p->moveCamera();
    EXPECT_DOUBLE_EQ(cam().x, 1.5);
}

TEST_F(PlayerCamera, AFallingPlayerBelowTheBottomLimitDragsTheCameraUntilItLands) {
    auto p = addPlayer(2, 15);  // y 450, falling
    floorAt(700);
    settle();
    double lastCam = 0;
    bool dragged = false;
    for (int i = 0; i < 80; ++i) {
        step();
        if (cam().y > lastCam) dragged = true;
        lastCam = cam().y;
    }
    EXPECT_TRUE(dragged);
    ASSERT_EQ(p->y + p->height, 700);
    step(5);
    EXPECT_EQ(cam().y, lastCam);
}

TEST_F(PlayerCamera, AMirrorNeverPushesTheCamera) {
    auto m = standingPlayer(12, "True");
    keyDown(kRight);
    step(60);
    EXPECT_GT(m->x, 400);
    EXPECT_EQ(m->cameraMoveX, 0);
    EXPECT_EQ(cam().x, 0);
}

TEST_F(PlayerCamera, ATimedMoveCoversTheDistanceInEqualStepsAndStops) {
    auto p = standingPlayer(5);
    p->cam_MoveToXPos(300, 2);
    EXPECT_TRUE(p->cam_moveXOn);
    EXPECT_EQ(p->cam_xStore, 0);
    for (int i = 0; i < 120; ++i) {
        double before = cam().x;
        step();
        EXPECT_NEAR(cam().x - before, 2.5, 1e-9) << i;
    }
    EXPECT_NEAR(cam().x, 300, 1e-9);
    step();
    EXPECT_FALSE(p->cam_moveXOn);
    EXPECT_NEAR(cam().x, 300, 1e-9);
}

TEST_F(PlayerCamera, ATimedMoveTargetOfZeroStartsNothing) {
    auto p = standingPlayer(5);
    cam().y = 40;
    p->cam_MoveToYPos(0, 1);
    EXPECT_FALSE(p->cam_moveYOn);
    step(10);
    EXPECT_EQ(cam().y, 40);
}

TEST_F(PlayerCamera, AMovePastItsTargetStaysArmedAndPullsBackWhenPushedBeforeIt) {
    auto p = standingPlayer(5);
    // The state a move is left in when its last increment jumps over the
    // target's whole pixel.
    p->cam_MoveToXPos(100, 1);
    cam().x = 150;
    step(3);
    EXPECT_TRUE(p->cam_moveXOn);
    EXPECT_EQ(cam().x, 150);
    cam().x = 50;
    step();
    EXPECT_DOUBLE_EQ(cam().x, 50 + 100 / 60.0);
    EXPECT_TRUE(p->cam_moveXOn);
}

TEST_F(PlayerCamera, AMoveWithoutANumberForTargetOrTimeDoesNotStart) {
    auto p = standingPlayer(5);
    struct Case { double target, time; };
    const Case cases[] = {{kNaN, 1}, {300, kNaN}, {kNaN, kNaN},
                          {std::numeric_limits<double>::infinity(), 1}};
    for (const Case& c : cases) {
        cam().x = 10;
        cam().y = 20;
        p->cam_MoveToXPos(c.target, c.time);
        p->cam_MoveToYPos(c.target, c.time);
        EXPECT_FALSE(p->cam_moveXOn);
        EXPECT_FALSE(p->cam_moveYOn);
        step(3);
        EXPECT_EQ(cam().x, 10);
        EXPECT_EQ(cam().y, 20);
    }
}

TEST_F(PlayerCamera, NodeConstructionLogsItsHorizontalLimitsAndReadsTheFlags) {
    auto n = node(3, 4, 200, 400, 60, 420);
    EXPECT_EQ(n->x, 90);
    EXPECT_EQ(n->y, 120);
    EXPECT_EQ(n->width, 30);
    EXPECT_EQ(n->height, 30);
    EXPECT_EQ(n->getType(), "CameraNode");
    EXPECT_EQ(n->toString(), "CameraNode");
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "200 400");
    EXPECT_FALSE(n->disableXScroll);
    EXPECT_FALSE(n->disableYScroll);
    for (const char* text : {"True", "false", "", "FALSE"}) {
        auto m = node(0, 0, -1, -1, -1, -1, text, text);
        EXPECT_TRUE(m->disableXScroll) << text;
        EXPECT_TRUE(m->disableYScroll) << text;
    }
}

TEST_F(PlayerCamera, NodeCellsFarOutsideTheIntRangeKeepTheirPixelPosition) {
    // 100 million cells are 3 billion pixels: beyond a 32-bit product.
    auto far = node(100000000, -100000000, -1, -1, -1, -1);
    EXPECT_EQ(far->x, 3e9);
    EXPECT_EQ(far->y, -3e9);
}

TEST_F(PlayerCamera, ANodeRewritesTheMainPlayersSettingsOncePerEntry) {
    auto p = standingPlayer(2);  // x 60
    auto n = node(3, 1, 100, 500, -1, 300, "True", "False", 0, 240, 1, 0.5, -1);
    settle();
    p->cam_yScrollFactor = 0.75;
    keyDown(kRight);
    while (p->x + p->width <= 90) step();
    step();  // the node sees the player one step after it entered
    EXPECT_TRUE(n->hasCollided);
    EXPECT_EQ(p->cameraLimitLeftX, 100);
    EXPECT_EQ(p->cameraLimitRightX, 500);
    EXPECT_EQ(p->cameraLimitTopY, 50);
    EXPECT_EQ(p->cameraLimitBottomY, 300);
    EXPECT_TRUE(p->cam_disableXScroll);
    EXPECT_FALSE(p->cam_disableYScroll);
    EXPECT_EQ(p->cam_xScrollFactor, 0.5);
    EXPECT_EQ(p->cam_yScrollFactor, 0.75);
    EXPECT_FALSE(p->cam_moveXOn);
    EXPECT_TRUE(p->cam_moveYOn);
    EXPECT_EQ(p->cam_targetY, 240);

    // While inside, changes made since are not overwritten again.
    p->cameraLimitLeftX = 7;
    step(3);
    EXPECT_EQ(p->cameraLimitLeftX, 7);
    // Out and back in: it fires again.
    keyUp(kRight);
    p->x = 400;
    step(2);
    EXPECT_FALSE(n->hasCollided);
    p->x = 95;
    step(2);
    EXPECT_EQ(p->cameraLimitLeftX, 100);
}

TEST_F(PlayerCamera, ANodeWithNothingToChangeOnlyCopiesTheFlagsAndMoves) {
    auto p = standingPlayer(3);
    node(3, 1, -1, -1, -1, -1, "True", "True", 0, 0, 1, -1, -2);
    settle();
    step();
    EXPECT_EQ(p->cameraLimitLeftX, 250);
    EXPECT_EQ(p->cameraLimitRightX, 350);
    EXPECT_EQ(p->cameraLimitTopY, 50);
    EXPECT_EQ(p->cameraLimitBottomY, 430);
    EXPECT_EQ(p->cam_xScrollFactor, 1);
    EXPECT_EQ(p->cam_yScrollFactor, 1);
    EXPECT_TRUE(p->cam_disableXScroll);
    EXPECT_TRUE(p->cam_disableYScroll);
}

TEST_F(PlayerCamera, ANodeWithAbsentNumbersLeavesTheCameraANumber) {
    auto p = standingPlayer(3);
    // What the loader hands over when the five float attributes are absent.
    node(3, 1, -1, -1, -1, -1, "False", "False", kNaN, kNaN, kNaN, kNaN, kNaN);
    settle();
    step(5);
    EXPECT_EQ(p->cam_xScrollFactor, 1);
    EXPECT_EQ(p->cam_yScrollFactor, 1);
    EXPECT_FALSE(p->cam_moveXOn);
    EXPECT_FALSE(p->cam_moveYOn);
    EXPECT_EQ(cam().x, 0);
    EXPECT_EQ(cam().y, 0);
    // Only the time missing: the targets are there but no move starts.
    node(5, 1, -1, -1, -1, -1, "False", "False", 300, 200, kNaN, 1, 1);
    settle();
    p->x = 150;
    step(5);
    EXPECT_FALSE(p->cam_moveXOn);
    EXPECT_TRUE(std::isfinite(cam().x));
    EXPECT_EQ(cam().x, 0);
}

TEST_F(PlayerCamera, AMirrorEnteringANodeChangesTheMainPlayer) {
    auto p = standingPlayer(20);
    auto m = addPlayer(3, 1, 0, "True");
    node(3, 1, 123, -1, -1, -1);
    settle();
    step();
    EXPECT_EQ(p->cameraLimitLeftX, 123);
    EXPECT_EQ(m->cameraLimitLeftX, 250);
}

TEST_F(PlayerCamera, AMirrorEnteringANodeInALevelWithoutAMainPlayerChangesNothing) {
    auto m = standingPlayer(3, "True");
    ASSERT_EQ(TheWorld::player, nullptr);
    node(3, 1, 123, -1, -1, -1, "True", "True", 500, 500, 1, 0.5, 0.5);
    settle();
    step(3);
    EXPECT_EQ(m->cameraLimitLeftX, 250);
    EXPECT_FALSE(m->cam_disableXScroll);
    EXPECT_DOUBLE_EQ(cam().x, 0);
    EXPECT_DOUBLE_EQ(cam().y, 0);
}

TEST_F(PlayerCamera, TheSecondOfTwoNodesReplacesTheTimedMove) {
    auto p = standingPlayer(2);
    node(2, 1, -1, -1, -1, -1, "False", "False", 600, 0, 2);
    node(3, 1, -1, -1, -1, -1, "False", "False", 90, 0, 1);
    settle();
    step();
    EXPECT_EQ(p->cam_targetX, 600);
    p->x = 90;
    double camAtContact = cam().x;
    step();
    EXPECT_EQ(p->cam_targetX, 90);
    EXPECT_EQ(p->cam_moveTime, 1);
    EXPECT_EQ(p->cam_xStore, camAtContact);
}

// Numbers a level file may give a node that no camera can use: each is
// refused as the node is made, with one log line naming the node and the
// attribute, and the player walking through keeps its own setting while the
// view stays a finite number that follows it.
TEST_F(PlayerCamera, ANodeRefusesNumbersNoViewCanUseAndTheViewFollowsThePlayer) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* attribute;
        double xFactor, yFactor, time;
        double value;  // the refused one
    };
    const Case cases[] = {
        {"xScrollFactor", inf, 1, 1, inf},
        {"xScrollFactor", 1e308, 1, 1, 1e308},
        {"xScrollFactor", CameraNode::kMaxScrollFactor + 0.5, 1, 1, CameraNode::kMaxScrollFactor + 0.5},
        {"yScrollFactor", 1, inf, 1, inf},
        {"yScrollFactor", 1, 1e308, 1, 1e308},
        {"moveTime", 1, 1, -1, -1},
        {"moveTime", 1, 1, 4e-324, 4e-324},
        {"moveTime", 1, 1, 0.5 / 60, 0.5 / 60},
        {"moveTime", 1, 1, inf, inf},
        {"moveTime", 1, 1, -inf, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + std::to_string(c.value));
        world->removeAll();
        settle();
        cam().x = 0;
        cam().y = 0;
        auto p = standingPlayer(10);  // screen x 300, inside the zone
        p->cam_xScrollFactor = 0.75;
        p->cam_yScrollFactor = 0.5;
        const size_t before = logLines().size();
        const bool timeRefused = std::string(c.attribute) == "moveTime";
        // A refused time starts no move, even toward a target far out.
        const double target = timeRefused ? 5000 : 0;
        auto n = node(11, 1, -1, 300, -1, -1, "False", "False", target, target, c.time, c.xFactor, c.yFactor);
        ASSERT_EQ(logLines().size(), before + 2);  // the limits, then the refusal
        const std::string line(logLines().back());
        EXPECT_NE(line.find("CameraNode at 330 30"), std::string::npos) << line;
        EXPECT_NE(line.find(c.attribute), std::string::npos) << line;
        settle();

        // Walk right through the node and on, pushing the view.
        keyDown(kRight);
        step(150);
        keyUp(kRight);
        step(30);
        EXPECT_TRUE(n->hasCollided || p->x > n->x + 30);
        const bool factorRefused = std::string(c.attribute) == "xScrollFactor";
        EXPECT_EQ(p->cam_xScrollFactor, factorRefused ? 0.75 : c.xFactor);
        EXPECT_EQ(p->cam_yScrollFactor, std::string(c.attribute) == "yScrollFactor" ? 0.5 : c.yFactor);
        EXPECT_EQ(p->cameraLimitRightX, 300);  // the rest of the node still applies
        EXPECT_FALSE(p->cam_moveXOn);
        EXPECT_FALSE(p->cam_moveYOn);
        ASSERT_TRUE(std::isfinite(cam().x));
        ASSERT_TRUE(std::isfinite(cam().y));
        // The player is still in view, the view pushed along behind it.
        EXPECT_GT(cam().x, 0);
        EXPECT_GE(p->x - cam().x, 0);
        EXPECT_LT(p->x - cam().x, 640);
        EXPECT_GE(p->y - cam().y, 0);
        EXPECT_LT(p->y - cam().y, 480);
    }
}

// A node's time of 0 is the move made at once (levels use it); one step's
// length is the shortest timed move.
TEST_F(PlayerCamera, MoveTimesOfNoneAndOfOneStepAreKept) {
    EXPECT_TRUE(ThePlayer::isMoveTime(0));
    EXPECT_TRUE(ThePlayer::isMoveTime(1.0 / 60));
    EXPECT_TRUE(ThePlayer::isMoveTime(0.5));
    EXPECT_FALSE(ThePlayer::isMoveTime(0.99 / 60));
    auto p = standingPlayer(5);
    const size_t before = logLines().size();
    node(5, 1, -1, -1, -1, -1, "False", "False", 400, 0, 0, CameraNode::kMaxScrollFactor, 0);
    EXPECT_EQ(logLines().size(), before + 1);  // the limits only
    settle();
    step(2);
    EXPECT_EQ(p->cam_xScrollFactor, CameraNode::kMaxScrollFactor);
    EXPECT_EQ(p->cam_yScrollFactor, 0);
    EXPECT_EQ(cam().x, 400);
}

// Move targets no view of the level can use: not finite, or past the
// level's area (the grid with a screen's margin all round) on their axis.
// Each is refused as the node is made, with one log line naming the node and
// the attribute; the node then starts no move on that axis, while the other
// axis and the rest of the node still apply. Targets on the area's edge are
// kept.
TEST_F(PlayerCamera, ANodeRefusesMoveTargetsOutsideTheLevelsArea) {
    const double inf = std::numeric_limits<double>::infinity();
    // A grid of 600 x 300 pixels: targets x from -640 to 1240, y from -480 to 780.
    struct Case {
        double toX, toY;
        const char* refused;  // null: none
    };
    const Case cases[] = {
        {-1e308, 200, "moveToX"}, {1e308, 200, "moveToX"},   {inf, 200, "moveToX"},
        {-inf, 200, "moveToX"},   {1240.5, 200, "moveToX"},  {-640.5, 200, "moveToX"},
        {400, 780.5, "moveToY"},  {400, -480.5, "moveToY"},  {400, -1e308, "moveToY"},
        {1240, 200, nullptr},     {-640, 780, nullptr},      {400, -480, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toX) + " " + std::to_string(c.toY));
        world->removeAll();
        settle();
        LevelArea::setGrid(600, 300);
        cam().x = 0;
        cam().y = 0;
        auto p = standingPlayer(10);
        const size_t before = logLines().size();
        auto n = node(11, 1, -1, 300, -1, -1, "False", "False", c.toX, c.toY, 0.5, -1, -1);
        ASSERT_EQ(logLines().size(), before + (c.refused ? 2 : 1));
        const bool xRefused = c.refused && std::string(c.refused) == "moveToX";
        const bool yRefused = c.refused && std::string(c.refused) == "moveToY";
        if (c.refused) {
            const std::string line(logLines().back());
            EXPECT_NE(line.find("CameraNode at 330 30 refuses " + std::string(c.refused)), std::string::npos)
                << line;
            EXPECT_NE(line.find("the player's own setting stays"), std::string::npos) << line;
        }
        EXPECT_EQ(n->moveToX, xRefused ? 0 : c.toX);
        EXPECT_EQ(n->moveToY, yRefused ? 0 : c.toY);
        settle();
        p->x = n->x;
        step();
        ASSERT_TRUE(n->hasCollided);
        EXPECT_EQ(p->cam_moveXOn, !xRefused);
        EXPECT_EQ(p->cam_moveYOn, !yRefused);
        EXPECT_EQ(p->cameraLimitRightX, 300);
        step(60);
        ASSERT_TRUE(std::isfinite(cam().x));
        ASSERT_TRUE(std::isfinite(cam().y));
        // At the target, give or take the one step a move may overshoot by.
        if (!xRefused) {
            EXPECT_NEAR(cam().x, c.toX, std::fabs(c.toX) / 30 + 1e-6);
        } else {
            EXPECT_EQ(cam().x, 0);
        }
        if (!yRefused) {
            EXPECT_NEAR(cam().y, c.toY, std::fabs(c.toY) / 30 + 1e-6);
        } else {
            EXPECT_EQ(cam().y, 0);
        }
    }
}

// Two nodes sending the view to either end of the number line at once (time
// 0): before, the second move's step was infinite and the view then not a
// number for the rest of the level. In a level both are refused; with no
// level loaded (no edge to the area) the player still never lets the view
// leave the finite numbers.
TEST_F(PlayerCamera, NodesAtEitherEndOfTheNumberLineLeaveTheViewFinite) {
    const double big = std::numeric_limits<double>::max();
    struct Case {
        bool level;
        double first, second, time;
    };
    const Case cases[] = {
        {true, -1e308, 1e308, 0}, {true, 1e308, -1e308, 0}, {true, -big, big, 1},
        {false, -1e308, 1e308, 0}, {false, big, -big, 0},  {false, -big, big, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.first) + " " + std::to_string(c.time));
        world->removeAll();
        settle();
        if (c.level) LevelArea::setGrid(900, 480);
        else LevelArea::clear();
        cam().x = 0;
        cam().y = 0;
        auto p = standingPlayer(2);
        node(3, 1, -1, -1, -1, -1, "False", "False", c.first, c.first, c.time, -1, -1);
        node(5, 1, -1, -1, -1, -1, "False", "False", c.second, c.second, c.time, -1, -1);
        settle();
        keyDown(kRight);
        for (int i = 0; i < 400; ++i) {
            step();
            ASSERT_TRUE(std::isfinite(cam().x)) << i;
            ASSERT_TRUE(std::isfinite(cam().y)) << i;
        }
        keyUp(kRight);
        EXPECT_GT(p->x, 5 * 30);  // it walked through both
        if (c.level) {
            // Refused: the view only followed the walk.
            EXPECT_GE(cam().x, 0);
            EXPECT_LT(cam().x, 900);
            EXPECT_EQ(cam().y, 0);
        }
    }
}

// A player carried at a speed no walk reaches (a block writes its level
// file's speed into the rider's) drags the view no faster than the player
// can move in a step, times the scroll factor; a speed that is no number
// moves the view not at all, even while the horizontal follow state holds.
TEST_F(PlayerCamera, APushFollowsNoFasterThanThePlayerCanMove) {
    auto p = standingPlayer(12);  // screen x 360: right of the zone
    const double most = stepbound::kMaxPixelsPerStep;
    struct Case {
        double xSpeed, ySpeed, factor;
        double dx, dy;  // the view's shift
    };
    const Case cases[] = {
        {1e308, 1e308, CameraNode::kMaxScrollFactor, 10 * most, 10 * most},
        {std::numeric_limits<double>::infinity(), 0, 1, most, 0},
        {5, 3, 2, 10, 6},  // ordinary speeds are followed as they are
        {kNaN, kNaN, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xSpeed) + " " + std::to_string(c.factor));
        cam().x = 0;
        cam().y = 0;
        p->y = 450;  // below the bottom limit
        p->cameraMoveX = 2;
        p->xSpeed = c.xSpeed;
        p->ySpeed = c.ySpeed;
        p->cam_xScrollFactor = c.factor;
        p->cam_yScrollFactor = c.factor;
        p->moveCamera();
        EXPECT_DOUBLE_EQ(cam().x, c.dx);
        EXPECT_DOUBLE_EQ(cam().y, c.dy);
        for (int i = 0; i < 100; ++i) p->moveCamera();
        EXPECT_TRUE(std::isfinite(cam().x));
        EXPECT_TRUE(std::isfinite(cam().y));
    }
}
