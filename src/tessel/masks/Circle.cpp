/*
 * Circle collision masks. The stored x and y are the circle's centre relative to the owning
 * entity, and each change of position or radius refreshes the mask list holding the circle, or
 * else resizes the entity's box. Collision tests are picked by the other mask's class name through
 * the _check table, and each test first requires both masks to sit on entities. Circles are tested
 * by the distance between centres, generic masks against the other entity's box, and grids by the
 * tiles under the circle's bounding square.
 */
#include "tessel/masks/Circle.h"

#include <algorithm>
#include <cmath>

#include "platform/Graphics.h"
#include "platform/convert.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/masks/Grid.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/math/Projection.h"

namespace tessel::masks {

TESSEL_DEFINE_CLASS(Circle, "tessel.masks.Circle", Mask) {
    // Writes by name go through the setters, so the entity's box follows.
    info.field(
        "x", [](Object& o) -> Value { return static_cast<Circle&>(o).getX(); },
        [](Object& o, const Value& v) { static_cast<Circle&>(o).setX(reflect::valueToInt(v)); });
    info.field(
        "y", [](Object& o) -> Value { return static_cast<Circle&>(o).getY(); },
        [](Object& o, const Value& v) { static_cast<Circle&>(o).setY(reflect::valueToInt(v)); });
    info.field(
        "radius", [](Object& o) -> Value { return static_cast<Circle&>(o).getRadius(); },
        [](Object& o, const Value& v) { static_cast<Circle&>(o).setRadius(reflect::valueToInt(v)); });
}

// setRadius runs first so the squared radius is ready with the radius.
Circle::Circle(int radius, int x, int y) {
    setRadius(radius);
    // x and y name the top-left of the bounding square, but the centre is what is stored: radius 5
    // at x 10 gives _x 15. The sum is taken in double.
    _x = platform::truncToInt(static_cast<double>(x) + radius);
    _y = platform::truncToInt(static_cast<double>(y) + radius);
    // Keys are class names and each entry casts to that type, so a key must match the class of the
    // masks it receives.
    _check["tessel.Mask"] = [this](Mask& o) { return collideMask(o); };
    _check["tessel.masks.Circle"] = [this](Mask& o) { return collideCircle(static_cast<Circle&>(o)); };
    _check["tessel.masks.Hitbox"] = [this](Mask& o) { return collideHitbox(static_cast<Hitbox&>(o)); };
    _check["tessel.masks.Grid"] = [this](Mask& o) { return collideGrid(static_cast<Grid&>(o)); };
}

void Circle::changed() {
    // A mask in a list lets the list refresh; a mask with only a parent resizes the entity's box
    // itself.
    if (list) list->update();
    else if (parent) update();
}

void Circle::requireParents(const Mask& other) const {
    if (!parent || !other.parent) throw Error("Mask must be attached to a parent Entity");
}

int Circle::setX(int value) {
    if (value == _x) return _x;
    _x = value;
    changed();
    return _x;
}

int Circle::setY(int value) {
    if (value == _y) return _y;
    _y = value;
    changed();
    return _y;
}

int Circle::setRadius(int value) {
    if (value == _radius) return _radius;
    _radius = value;
    // Squared in 64 bits: a radius of 50000 gives 2500000000, which is beyond a 32-bit int.
    _squaredRadius = int64_t{value} * value;
    changed();
    return _radius;
}

// A circle's shadow on any axis spans -radius to radius about its centre, so the axis is unused.
void Circle::project(const platform::Point&, math::Projection& projection) {
    projection.min = -_radius;
    projection.max = _radius;
}

Mask::Box Circle::shapeBox() {
    // The origin is the offset from the box's top-left back to the entity: radius 5 and _x 15 give
    // originX -10 and a 10x10 box.
    const double r = _radius;
    const int side = platform::truncToInt(2 * r);
    return Box{platform::truncToInt(r - _x), platform::truncToInt(r - _y), side, side};
}

void Circle::update() {
    if (!parent) return;
    const Box b = shapeBox();
    parent->originX = b.originX;
    parent->originY = b.originY;
    parent->width = b.width;
    parent->height = b.height;
    if (list) list->update();
}

void Circle::debugDraw(platform::Graphics& graphics, double scaleX, double scaleY) {
    if (!parent) return;
    // Without a camera, the world origin is used.
    double camX = TSL::camera ? TSL::camera->x : 0, camY = TSL::camera ? TSL::camera->y : 0;
    // The radius is scaled by scaleX only.
    graphics.drawCircle((parent->x + _x - camX) * scaleX, (parent->y + _y - camY) * scaleY,
                        _radius * scaleX);
}

bool Circle::collideCircle(Circle& other) {
    requireParents(other);
    double dx = parent->x + _x - (other.parent->x + other._x);
    double dy = parent->y + _y - (other.parent->y + other._y);
    double reach = static_cast<double>(_radius) + other._radius;
    // The test is strict: circles of radius 3 and 4 with centres 7 apart give 49 > 49, so there is
    // no collision.
    return reach * reach > dy * dy + dx * dx;
}

bool Circle::collideMask(Mask& other) {
    requireParents(other);
    // The other entity's box is taken with its top-left at its x and y; its origin is not applied.
    const Entity& e = *other.parent;
    double r = _radius;
    double hw = e.width * 0.5;
    double distX = std::fabs(parent->x + _x - e.x - hw);
    double hh = e.height * 0.5;
    double distY = std::fabs(parent->y + _y - e.y - hh);
    if (distX > hw + r) return false;
    if (distY > hh + r) return false;
    // Once the coarse rejects pass, a centre within the box's span on either axis means overlap;
    // only the corner regions need the distance test. With hw = hh = 10, r 5 and distX = distY =
    // 13, the offsets 3 and 3 give 18 ≤ 25, a hit.
    if (distX <= hw || distY <= hh) return true;
    double cx = distX - hw, cy = distY - hh;
    return cx * cx + cy * cy <= static_cast<double>(_squaredRadius);
}

bool Circle::collideHitbox(Hitbox& other) {
    requireParents(other);
    double ox = other.getX(), oy = other.getY();
    double w = other.getWidth(), h = other.getHeight();
    double r = _radius;
    // The hitbox's offset enters with a plus sign.
    double dx = std::fabs(parent->x + _x - other.parent->x + ox);
    double dy = std::fabs(parent->y + _y - other.parent->y + oy);
    if (w >= dx) return true;
    if (h >= dy) return true;
    if (w + r < dx) return false;
    if (dy > h + r) return false;
    return dx * dx + dy * dy <= static_cast<double>(_squaredRadius);
}

bool Circle::collideGrid(Grid& other) {
    requireParents(other);
    // The grid's origin in world coordinates; dx and dy are the circle's centre relative to it.
    double gx = other.parent->x + other.getX(), gy = other.parent->y + other.getY();
    double dx = parent->x + _x - gx, dy = parent->y + _y - gy;
    double tw = other.getTileWidth(), th = other.getTileHeight();
    double r = _radius;
    // Tiles covering the circle's bounding square, clamped to the grid: tile width 16, dx 40 and r
    // 10 scan columns 1 to 3. Any solid tile in that range counts, even one outside the circle
    // itself.
    int firstColumn = std::max(0, platform::truncToInt(std::floor((dx - r) / tw)));
    int firstRow = std::max(0, platform::truncToInt(std::floor((dy - r) / th)));
    int endColumn = std::min(other.columns, platform::truncToInt(std::ceil((dx + r) / tw)));
    int endRow = std::min(other.rows, platform::truncToInt(std::ceil((dy + r) / th)));
    for (int c = firstColumn; c < endColumn; ++c)
        for (int row = firstRow; row < endRow; ++row)
            if (other.getTile(c, row)) return true;
    // An empty range, as for a circle wholly beside the grid, scans nothing and misses.
    return false;
}

}  // namespace tessel::masks
