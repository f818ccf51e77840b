/*
 * A bitmap-sized hitbox whose collision handlers write into the shared rectangle and points the
 * positions a pixel test would compare, then report no collision. The constructor and setData
 * refuse a null bitmap. setData then resizes the box and pushes the new size to the entity or
 * list.
 */
#include "tessel/masks/Pixelmask.h"

#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"

namespace tessel::masks {

namespace {
const char* const kInvalidSource = "Invalid Pixelmask source image.";
}

TESSEL_DEFINE_CLASS(Pixelmask, "tessel.masks.Pixelmask", Hitbox) {
    reflect::plainField(info, "threshold", &Pixelmask::threshold);
}

Pixelmask::Pixelmask(platform::BitmapDataPtr source, int x, int y) : Hitbox() {
    _data = std::move(source);
    // Checked after the move, so a null source throws before any other field or handler is set.
    if (!_data) throw Error(kInvalidSource);
    threshold = 1;
    _rect = TSL::rect;
    _point = TSL::point;
    _point2 = TSL::point2;
    _width = getData()->width();
    _height = getData()->height();
    _x = x;
    _y = y;
    _check["tessel.Mask"] = [this](Mask& o) { return collideMask(o); };
    _check["tessel.masks.Pixelmask"] = [this](Mask& o) {
        return collidePixelmask(static_cast<Pixelmask&>(o));
    };
    _check["tessel.masks.Hitbox"] = [this](Mask& o) { return collideHitbox(static_cast<Hitbox&>(o)); };
}

Pixelmask::Pixelmask(const std::string& source, int x, int y) : Pixelmask(TSL::getBitmap(source), x, y) {}

platform::BitmapDataPtr Pixelmask::setData(const platform::BitmapDataPtr& value) {
    // It throws before assigning, so the current bitmap and size remain.
    if (!value) throw Error(kInvalidSource);
    _data = value;
    _width = _data->width();
    _height = _data->height();
    // Pushes the new size into the entity, or into the containing list.
    update();
    return _data;
}

void Pixelmask::placePoint(std::shared_ptr<platform::Point>& point, const Hitbox& mask) {
    // With no shared point or no parent entity, the point is left as it was.
    if (!point || !mask.parent) return;
    // The world position of the mask's top-left corner: offset plus entity position.
    point->x = mask._x + mask.parent->x;
    point->y = mask._y + mask.parent->y;
}

// The functions below place what a pixel hit test would compare; nothing
// compares it on this platform.

bool Pixelmask::collidePixelmask(Pixelmask& other) {
    placePoint(_point, *this);
    placePoint(_point2, other);
    return false;
}

bool Pixelmask::collideHitbox(Hitbox& other) {
    placePoint(_point, *this);
    // The other hitbox's rectangle in world coordinates.
    if (_rect && other.parent)
        *_rect = platform::Rectangle(other._x + other.parent->x, other._y + other.parent->y,
                                     other._width, other._height);
    return false;
}

bool Pixelmask::collideMask(Mask& other) {
    placePoint(_point, *this);
    if (_rect && other.parent) {
        const Entity& e = *other.parent;
        *_rect = platform::Rectangle(e.x - e.originX, e.y - e.originY, e.width, e.height);
    }
    return false;
}

}  // namespace tessel::masks
