// The camera room (cameraTest.oel, which no level id reaches) played through
// all its camera nodes: each node's settings must reach the player when it
// walks in, and the camera must then move as those settings say.

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/objects/CameraNode.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

struct CameraRoom : ::testing::Test {
    AssetsWithStandIns assets;
    Playthrough play{"cameraTest.txt"};
    const tessel::World* room = nullptr;
    std::vector<std::shared_ptr<CameraNode>> nodes;

    CameraRoom() {
        // As the hub does for a level id, but with the file's bytes.
        auto bytes = Assets::getBytes("levels/cameraTest.oel");
        EXPECT_TRUE(bytes) << "levels/cameraTest.oel is listed and present";
        auto world = std::make_shared<TheWorld>(0);
        if (bytes) world->loadLevel(*bytes);
        tessel::TSL::setWorld(world);
        room = world.get();
        for (const auto& e : linkedNodes(*world)) nodes.push_back(e);
        play.playAll();
    }

    static std::vector<std::shared_ptr<CameraNode>> linkedNodes(TheWorld& w) {
        w.updateLists();
        std::vector<tessel::EntityPtr> all;
        w.getAll(all);
        std::vector<std::shared_ptr<CameraNode>> out;
        for (const auto& e : all)
            if (auto n = std::dynamic_pointer_cast<CameraNode>(e)) out.push_back(n);
        return out;
    }

    std::shared_ptr<CameraNode> node(const std::function<bool(const CameraNode&)>& is) const {
        for (const auto& n : nodes)
            if (is(*n)) return n;
        ADD_FAILURE() << "no such camera node";
        return nullptr;
    }

    // The room's snapshots only.
    std::vector<Snapshot> inRoom() const {
        std::vector<Snapshot> out;
        for (const auto& s : play.timeline())
            if (s.world == room && s.hasPlayer) out.push_back(s);
        return out;
    }

    // The first snapshot after which the player's box overlaps the node's:
    // the node acts on that in the next step, before the player moves.
    long long contact(const CameraNode& n) const {
        for (const auto& s : inRoom())
            if (s.x < n.x + 30 && s.x + 13 > n.x && s.y < n.y + 30 && s.y + 26 > n.y) return s.step;
        ADD_FAILURE() << "the player never reaches the node at " << n.x << ", " << n.y;
        return -1;
    }
};

}  // namespace

TEST_F(CameraRoom, EveryNodeHandsItsSettingsToThePlayer) {
    // Seven nodes show the options; the others only hold the view inside the
    // walls: near either end the camera follows at factor 0, further in at 1.
    const auto edge = std::count_if(nodes.begin(), nodes.end(), [](const auto& n) {
        return n->cameraLimitLeftX == -1 && n->cameraLimitRightX == -1 && n->cameraLimitTopY == -1 &&
               n->cameraLimitBottomY == -1 && !n->disableXScroll && !n->disableYScroll && n->moveToY == 0 &&
               (n->xScrollFactor == 0 || n->xScrollFactor == 1);
    });
    EXPECT_GT(edge, 0);
    ASSERT_EQ(nodes.size() - static_cast<size_t>(edge), 7u);
    // Each node's settings arrive the step after the player walks in.
    struct Case {
        const char* what;
        std::function<bool(const CameraNode&)> is;
        std::function<void(const Snapshot&)> check;
    };
    const Case cases[] = {
        {"limits left 150, right 200", [](const CameraNode& n) { return n.cameraLimitRightX == 200; },
         [](const Snapshot& s) {
             EXPECT_EQ(s.limitLeft, 150);
             EXPECT_EQ(s.limitRight, 200);
             EXPECT_EQ(s.limitTop, 50);
             EXPECT_EQ(s.limitBottom, 430);
         }},
        {"half-speed following", [](const CameraNode& n) { return n.xScrollFactor == 0.5; },
         [](const Snapshot& s) {
             EXPECT_EQ(s.xFactor, 0.5);
             EXPECT_EQ(s.yFactor, 1);
         }},
        {"bottom limit 300, fall at 0.75", [](const CameraNode& n) { return n.cameraLimitBottomY == 300; },
         [](const Snapshot& s) {
             EXPECT_EQ(s.limitBottom, 300);
             EXPECT_EQ(s.xFactor, 1);
             EXPECT_EQ(s.yFactor, 0.75);
         }},
        {"no horizontal scrolling", [](const CameraNode& n) { return n.disableXScroll; },
         [](const Snapshot& s) { EXPECT_TRUE(s.noXScroll); }},
        {"glide to x 800", [](const CameraNode& n) { return n.moveToX == 800; },
         [](const Snapshot& s) {
             EXPECT_FALSE(s.noXScroll);
             EXPECT_TRUE(s.moveXOn);
         }},
        {"no vertical scrolling, top 250", [](const CameraNode& n) { return n.disableYScroll; },
         [](const Snapshot& s) {
             EXPECT_TRUE(s.noYScroll);
             EXPECT_EQ(s.limitTop, 250);
         }},
        {"jump to y 60, top 150", [](const CameraNode& n) { return n.moveToY == 60; },
         [](const Snapshot& s) {
             EXPECT_FALSE(s.noYScroll);
             EXPECT_EQ(s.limitTop, 150);
         }},
    };
    long long previous = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = node(c.is);
        ASSERT_TRUE(n);
        const long long k = contact(*n);
        EXPECT_GT(k, previous) << "the nodes are met in this order";
        previous = k;
        c.check(play.at(k + 1));
    }
}

TEST_F(CameraRoom, TheCameraMovesAsTheNodesSay) {
    auto a = node([](const CameraNode& n) { return n.cameraLimitRightX == 200; });
    auto b = node([](const CameraNode& n) { return n.xScrollFactor == 0.5; });
    auto c = node([](const CameraNode& n) { return n.cameraLimitBottomY == 300; });
    auto d = node([](const CameraNode& n) { return n.disableXScroll; });
    auto e = node([](const CameraNode& n) { return n.moveToX == 800; });
    auto f = node([](const CameraNode& n) { return n.disableYScroll; });
    auto g = node([](const CameraNode& n) { return n.moveToY == 60; });
    ASSERT_TRUE(a && b && c && d && e && f && g);
    const long long ka = contact(*a), kb = contact(*b), kc = contact(*c), kd = contact(*d),
                    ke = contact(*e), kf = contact(*f), kg = contact(*g);
    const auto t = inRoom();
    auto step = [&](size_t i) { return t[i].step; };

    // Right limit 200: the first horizontal push comes once the player is
    // 200 pixels into the view (the default would wait for 350), at full
    // speed before node b and at half speed after it.
    bool pushed = false;
    int halfSpeedSteps = 0;
    for (size_t i = 2; i < t.size() && step(i) <= kc; ++i) {
        const double dx = t[i].camX - t[i - 1].camX;
        if (dx == 0) continue;
        if (!pushed) {
            pushed = true;
            EXPECT_GT(step(i), ka);
            EXPECT_GE(t[i].x - t[i - 1].camX, 200);
            EXPECT_LT(t[i - 1].x - t[i - 2].camX, 200);
        }
        EXPECT_NEAR(dx, (step(i) > kb + 1 ? 0.5 : 1.0) * t[i].xSpeed, 1e-9) << "at step " << step(i);
        if (step(i) > kb + 1) ++halfSpeedSteps;
    }
    EXPECT_TRUE(pushed);
    EXPECT_GT(halfSpeedSteps, 30);

    // Bottom limit 300 and factor 0.75: falling from the ledge, the camera
    // follows as soon as node c has fired, with the player well above 430
    // on screen, at three quarters of the fall speed.
    int falling = 0;
    for (size_t i = 1; i < t.size() && step(i) <= kd; ++i) {
        const double dy = t[i].camY - t[i - 1].camY;
        if (dy == 0) continue;
        if (falling++ == 0) {
            EXPECT_EQ(step(i), kc + 1);
            EXPECT_GE(t[i].y - t[i - 1].camY, 300);
            EXPECT_LT(t[i].y - t[i - 1].camY, 430);
        }
        EXPECT_NEAR(dy, 0.75 * t[i].ySpeed, 1e-9) << "at step " << step(i);
    }
    EXPECT_GT(falling, 10);

    // Left limit 150: walking back left on the lower floor, the camera
    // follows once the player is 150 pixels from the view's left edge.
    bool left = false;
    for (size_t i = 2; i < t.size() && step(i) < kd; ++i) {
        if (step(i) <= kc || t[i].camX >= t[i - 1].camX) continue;
        EXPECT_LE(t[i].x - t[i - 1].camX, 150);
        EXPECT_GT(t[i - 1].x - t[i - 2].camX, 150);
        EXPECT_NEAR(t[i].camX - t[i - 1].camX, t[i].xSpeed, 1e-9);
        left = true;
        break;
    }
    EXPECT_TRUE(left);

    // No horizontal scrolling from d to e, although the player walks on past
    // the right limit.
    const double frozen = play.at(kd + 1).camX;
    double farthest = 0;
    for (const auto& s : t) {
        if (s.step <= kd || s.step > ke) continue;
        EXPECT_EQ(s.camX, frozen) << "at step " << s.step;
        farthest = std::max(farthest, s.x - frozen);
    }
    EXPECT_GT(farthest, 300);

    // Node e: a one-second glide to x 800 in equal steps while the player
    // stands; it ends on the step where the camera's floor reaches 800.
    const double from = play.at(ke).camX;
    const double increment = (800 - from) / 60;
    long long arrived = -1;
    for (long long s = ke + 1; s <= ke + 70; ++s) {
        const Snapshot& now = play.at(s);
        if (now.xSpeed != 0) break;
        EXPECT_NEAR(now.camX - play.at(s - 1).camX, increment, 1e-9) << "at step " << s;
        if (now.camX >= 800) {
            arrived = s;
            break;
        }
    }
    EXPECT_GE(arrived, ke + 60);
    EXPECT_LE(arrived, ke + 61);

    // Node f: climbing the ladder past the top limit 250 leaves the
    // vertical camera alone; node g puts it at y 60 at once.
    const double before = play.at(kf + 1).camY;
    double highest = 1e9;
    for (const auto& s : t) {
        if (s.step <= kf || s.step > kg) continue;
        EXPECT_EQ(s.camY, before) << "at step " << s.step;
        highest = std::min(highest, s.y - before);
    }
    EXPECT_LT(highest, 250);
    EXPECT_NE(before, 60);
    EXPECT_EQ(play.at(kg + 1).camY, 60);
    EXPECT_FALSE(play.at(kg + 2).moveYOn);

    // Top limit 150: climbing on, the camera follows up once the player is
    // 150 pixels from the view's top.
    bool up = false;
    for (size_t i = 2; i < t.size(); ++i) {
        if (step(i) <= kg + 1 || t[i].camY >= t[i - 1].camY) continue;
        EXPECT_LE(t[i].y - t[i - 1].camY, 150);
        EXPECT_GT(t[i - 1].y - t[i - 2].camY, 150);
        up = true;
        break;
    }
    EXPECT_TRUE(up);
}

TEST_F(CameraRoom, EndsOnThePortalToLevel1) {
    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).world, room);
    EXPECT_EQ(play.at(e - 1).portalUnder, 12);
    EXPECT_EQ(play.at(e).level, 12);
}
