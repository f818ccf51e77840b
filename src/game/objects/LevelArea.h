#pragma once
// Where what the guns send out, and monsters, can still matter: the level's
// grid with a margin of a screen all round. One that has left it is gone, as
// it is for the player, who can neither see it nor reach it: a monster
// falling down a shaft with no floor, a shot that flies off for ever or
// whose position is no number would otherwise be stepped for ever. It is
// also as far as a camera node may send the view (its top-left corner).

#include <limits>

#include "tessel/Entity.h"
#include "tessel/World.h"

class LevelArea {
public:
    // A screen's size: whatever is drawn at the edge of a view that the
    // camera keeps at the grid's edge is still inside.
    static constexpr double kMarginX = 640;
    static constexpr double kMarginY = 480;

    // The grid of the level just loaded, in pixels from (0, 0).
    static void setGrid(double width, double height) {
        left_ = -kMarginX;
        top_ = -kMarginY;
        right_ = width + kMarginX;
        bottom_ = height + kMarginY;
    }
    // No level (a bare world): no bound.
    static void clear() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        left_ = -inf;
        top_ = -inf;
        right_ = inf;
        bottom_ = inf;
    }
    // False too for a position that is no number.
    static bool holds(double x, double y) { return holdsX(x) && holdsY(y); }
    static bool holdsX(double x) { return x >= left_ && x <= right_; }
    static bool holdsY(double y) { return y >= top_ && y <= bottom_; }
    // True when `e` has left the area; it is then taken out of its world.
    static bool takeOutIfLeft(tessel::Entity& e) {
        if (holds(e.x, e.y)) return false;
        if (tessel::World* w = e.getWorld())
            w->remove(std::static_pointer_cast<tessel::Entity>(e.shared_from_this()));
        return true;
    }

private:
    static inline double left_ = -std::numeric_limits<double>::infinity();
    static inline double top_ = -std::numeric_limits<double>::infinity();
    static inline double right_ = std::numeric_limits<double>::infinity();
    static inline double bottom_ = std::numeric_limits<double>::infinity();
};
