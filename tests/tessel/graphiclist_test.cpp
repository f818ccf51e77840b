/*
 * Tests Graphiclist, a Graphic that holds child graphics. The tests cover how it passes entity and
 * list offsets and multiplied scroll factors to its children, and how active follows them. They
 * also cover how children are removed, how null ones are ignored, and how Entity::addGraphic wraps
 * graphics in a list. Probe records each render point and camera and counts updates. dot makes
 * one-pixel images so some tests can check where pixels land on a real bitmap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tessel/Entity.h"
#include "tessel/Graphic.h"
#include "tessel/graphics/Graphiclist.h"
#include "tessel/graphics/Image.h"
#include "tessel/TSL.h"
#include "platform/BitmapData.h"

using tessel::Graphic;
using tessel::GraphicPtr;
using tessel::graphics::Graphiclist;

namespace {

// Records where it was asked to draw and how often it was updated.
struct Probe : Graphic {
    // The point and camera of each render call, in call order.
    std::vector<platform::Point> points;
    std::vector<platform::Point> cameras;
    int updates = 0;
    void render(const platform::BitmapDataPtr&, const platform::Point& point,
                const platform::Point& camera) override {
        points.push_back(point);
        cameras.push_back(camera);
    }
    void update() override { ++updates; }
};

// active is false by default here, so a list only turns active through children made active.
std::shared_ptr<Probe> probe(double x = 0, double y = 0, bool active = false) {
    auto p = std::make_shared<Probe>();
    p->x = x;
    p->y = y;
    p->active = active;
    return p;
}

}  // namespace

TEST(Graphiclist, ChildrenGetTheListOffsetAndTheProductOfScrollFactors) {
    auto child = probe(2, 3);
    auto fixed = probe();
    fixed->relative = false;
    Graphiclist list({child, fixed});
    list.x = 5;
    list.scrollX = 0;
    // The list is handed an entity position of (100, 50) and a camera of (40, 20).
    list.render(nullptr, platform::Point(100, 50), platform::Point(40, 20));
    ASSERT_EQ(child->points.size(), 1u);
    // The child adds its own offset when it draws; it is handed entity + list.
    EXPECT_EQ(child->points[0], platform::Point(105, 50));
    // Camera x is 40 × the list's scrollX of 0; y keeps 20.
    EXPECT_EQ(child->cameras[0], platform::Point(0, 20));
    // A child that is not relative is drawn at its own offset only.
    EXPECT_EQ(fixed->points[0], platform::Point(0, 0));
    EXPECT_EQ(fixed->cameras[0], platform::Point(0, 20));
}

TEST(Graphiclist, InvisibleChildrenAreSkippedAndLaterOnesDrawAfter) {
    auto a = probe(), b = probe();
    a->visible = false;
    Graphiclist list({a, b});
    list.render(nullptr, platform::Point(), platform::Point());
    EXPECT_TRUE(a->points.empty());
    EXPECT_EQ(b->points.size(), 1u);
}

TEST(Graphiclist, ActiveFollowsItsChildren) {
    Graphiclist list;
    auto idle = probe(), busy = probe(0, 0, true);
    list.add(idle);
    EXPECT_FALSE(list.active);
    list.add(busy);
    // The list turns active as soon as one child is active.
    EXPECT_TRUE(list.active);
    list.update();
    EXPECT_EQ(busy->updates, 1);
    // Only active children are updated.
    EXPECT_EQ(idle->updates, 0);
    list.remove(busy);
    EXPECT_FALSE(list.active);
}

TEST(Graphiclist, RemovalRules) {
    auto a = probe(), b = probe();
    Graphiclist list({a, b});
    // A negative index removes nothing.
    list.removeAt(-1);
    EXPECT_EQ(list.getCount(), 2);
    list.removeAt(3);  // wraps round to index 1
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getChildren()[0], a);

    Graphiclist twice({a, b, a});
    // remove drops every occurrence of a.
    twice.remove(a);
    EXPECT_EQ(twice.getCount(), 1);
    EXPECT_EQ(twice.getChildren()[0], b);
    twice.removeAll();
    EXPECT_EQ(twice.getCount(), 0);
    EXPECT_FALSE(twice.active);
}

TEST(Graphiclist, NothingToAddIsNotAChild) {
    auto a = probe(0, 0, true);
    Graphiclist list({a, nullptr});
    // A null child is dropped, both from the constructor list and from add, which returns null.
    EXPECT_EQ(list.add(nullptr), nullptr);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getChildren(), std::vector<GraphicPtr>{a});
    list.render(nullptr, platform::Point(), platform::Point());
    list.update();
    list.updateCheck();
    // With the null gone, render, update and updateCheck reach only a, and the list stays active
    // because a is.
    EXPECT_TRUE(list.active);
    EXPECT_EQ(a->points.size(), 1u);
    EXPECT_EQ(a->updates, 1);

    // Through the entity as well: its list keeps the graphic it had.
    tessel::Entity e;
    e.setGraphic(a);
    e.addGraphic(nullptr);
    auto made = std::dynamic_pointer_cast<Graphiclist>(e.getGraphic());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getChildren(), std::vector<GraphicPtr>{a});
}

TEST(EntityAddGraphic, WrapsTheCurrentGraphicFirstThenAppends) {
    tessel::Entity e;
    auto first = probe(), second = probe(), third = probe();
    e.setGraphic(first);
    e.addGraphic(second);
    // The first addGraphic replaces the graphic with a list holding the old one followed by the
    // new one.
    auto list = std::dynamic_pointer_cast<Graphiclist>(e.getGraphic());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChildren(), (std::vector<GraphicPtr>{first, second}));
    e.addGraphic(third);
    // Later adds append to that same list.
    EXPECT_EQ(e.getGraphic(), list);
    EXPECT_EQ(list->getCount(), 3);

    tessel::Entity bare;
    bare.addGraphic(first);
    // With no graphic before, the list holds only the new one.
    auto own = std::dynamic_pointer_cast<Graphiclist>(bare.getGraphic());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getChildren(), (std::vector<GraphicPtr>{first}));
    EXPECT_EQ(own->className(), "tessel.graphics.Graphiclist");
}

namespace {

// A one-pixel image of `color` at offset (x, y).
std::shared_ptr<tessel::graphics::Image> dot(double x, double y, uint32_t color) {
    auto img = std::make_shared<tessel::graphics::Image>(
        platform::BitmapData::create(1, 1, true, color));
    img->x = x;
    img->y = y;
    return img;
}

}  // namespace

TEST(GraphiclistOnAnEntity, ChildrenLandAtEntityPlusListPlusOwnOffsetScrolledByBothFactors) {
    // TSL::camera is global; resetAll clears what the cases change, both before and after.
    tessel::TSL::resetAll();
    struct Case {
        const char* what;
        platform::Point camera;
        double listScrollX;
        double childScrollX;
        bool relative;
        int atX, atY;
    };
    // Entity (100, 50), list x 5 and child (2, 3) put the pixel at (107, 53). The camera (40, 20)
    // moves it to (67, 33), and list scroll 0 keeps x at 107. Factors 0.5 × 0.5 take 40 × 0.25 =
    // 10 off x, giving 97. A child that is not relative at (52, 33) lands at (12, 13).
    const Case cases[] = {
        {"relative, no camera", {0, 0}, 1, 1, true, 107, 53},
        {"camera moves it", {40, 20}, 1, 1, true, 67, 33},
        {"list fixed horizontally", {40, 20}, 0, 1, true, 107, 33},
        {"factors multiply", {40, 20}, 0.5, 0.5, true, 97, 33},
        {"not relative: own offset only", {40, 20}, 1, 1, false, 52 - 40, 33 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = platform::BitmapData::create(160, 80, true, 0);
        auto child = dot(c.relative ? 2 : 52, c.relative ? 3 : 33, 0xFFFF0000);
        child->scrollX = c.childScrollX;
        child->relative = c.relative;
        auto list = std::make_shared<Graphiclist>(std::vector<GraphicPtr>{child});
        list->x = 5;
        list->scrollX = c.listScrollX;
        tessel::Entity e(100, 50, list);
        // renderTarget makes render draw into this bitmap.
        e.renderTarget = target;
        tessel::TSL::camera->x = c.camera.x;
        tessel::TSL::camera->y = c.camera.y;
        e.render();
        EXPECT_EQ(target->getPixel32(c.atX, c.atY), 0xFFFF0000u);
        // The world camera itself is not scaled by the list.
        EXPECT_EQ(*tessel::TSL::camera, c.camera);
    }
    tessel::TSL::resetAll();
}

TEST(Graphiclist, NestedListsAddTheirOffsetsAndLaterChildrenDrawOver) {
    auto target = platform::BitmapData::create(20, 20, true, 0);
    auto under = dot(1, 1, 0xFF0000FF), over = dot(1, 1, 0xFF00FF00);
    auto inner = std::make_shared<Graphiclist>(std::vector<GraphicPtr>{under, over});
    inner->x = 3;
    Graphiclist outer({inner});
    outer.y = 4;
    outer.render(target, platform::Point(2, 2), platform::Point());
    // 2 + 3 + 1 = 6 across and 2 + 4 + 1 = 7 down. over is drawn after under, so its colour stays.
    EXPECT_EQ(target->getPixel32(6, 7), 0xFF00FF00u);
}

TEST(Graphiclist, AChildMayRemoveGraphicsWhileTheListRunsIt) {
    auto b = probe(0, 0, true), c = probe(0, 0, true);
    Graphiclist list;
    // While a updates, it takes itself and c out of the list.
    struct Remover : Graphic {
        Graphiclist* list = nullptr;
        GraphicPtr other;
        int updates = 0;
        void update() override {
            ++updates;
            list->remove(other);
            // The remover's own shared pointer comes from shared_from_this.
            list->remove(std::static_pointer_cast<Graphic>(shared_from_this()));
        }
    };
    auto remover = std::make_shared<Remover>();
    remover->active = true;
    remover->list = &list;
    remover->other = c;
    list.add(remover);
    list.add(b);
    list.add(c);
    // The removals take effect within the same pass: the list goes on to b and skips c.
    list.update();
    EXPECT_EQ(remover->updates, 1);
    EXPECT_EQ(list.getChildren(), std::vector<GraphicPtr>{b});
    EXPECT_EQ(list.getCount(), 1);
    // c, removed before its turn, is never updated.
    EXPECT_EQ(c->updates, 0);
}
