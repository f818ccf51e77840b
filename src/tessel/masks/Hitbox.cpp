/*
 * A rectangular mask whose setters push every change into the entity's box through changed, and
 * whose update copies shapeBox into the entity. Its origin is the negated offset, so the entity's
 * box lines up with the mask. The collision tests place this rectangle at the entity's position
 * plus the offset. They compare it with the other hitbox placed the same way, or with the other
 * entity's own box. Both tests throw unless both masks have a parent entity.
 */
#include "tessel/masks/Hitbox.h"

#include "platform/convert.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"

namespace tessel::masks {

namespace {

// A write by name goes through the setter, so the entity's box follows.
template <int Hitbox::*Field>
void intProperty(ClassInfo& info, const char* name, int (Hitbox::*set)(int)) {
    // The getter and the third accessor read the field directly; only the setter goes through the
    // given setter method.
    info.field(
        name, [](Object& o) -> Value { return Value(static_cast<Hitbox&>(o).*Field); },
        [set](Object& o, const Value& v) { (static_cast<Hitbox&>(o).*set)(reflect::valueToInt(v)); },
        [](Object& o) -> Value { return Value(static_cast<Hitbox&>(o).*Field); });
}

}  // namespace

TESSEL_DEFINE_CLASS(Hitbox, "tessel.masks.Hitbox", Mask) {
    intProperty<&Hitbox::_x>(info, "x", &Hitbox::setX);
    intProperty<&Hitbox::_y>(info, "y", &Hitbox::setY);
    intProperty<&Hitbox::_width>(info, "width", &Hitbox::setWidth);
    intProperty<&Hitbox::_height>(info, "height", &Hitbox::setHeight);
}

Hitbox::Hitbox(int width, int height, int x, int y) : _width(width), _height(height), _x(x), _y(y) {
    // Other hitboxes go to collideHitbox; subclasses add or replace entries for other mask
    // classes.
    _check["tessel.masks.Hitbox"] = [this](Mask& o) { return collideHitbox(static_cast<Hitbox&>(o)); };
}

void Hitbox::changed() {
    // Inside a list, the list recomputes its box and then updates the entity; with no list and no
    // parent nothing happens.
    if (list) list->update();
    else if (parent) update();
}

void Hitbox::requireParents(const Mask& other) const {
    if (!parent || !other.parent) throw Error("Mask must be attached to a parent Entity");
}

int Hitbox::setX(int value) {
    // An unchanged value returns early, so no update runs.
    if (value == _x) return _x;
    _x = value;
    changed();
    return _x;
}

int Hitbox::setY(int value) {
    if (value == _y) return _y;
    _y = value;
    changed();
    return _y;
}

int Hitbox::setWidth(int value) {
    if (value == _width) return _width;
    _width = value;
    changed();
    return _width;
}

int Hitbox::setHeight(int value) {
    if (value == _height) return _height;
    _height = value;
    changed();
    return _height;
}

// A mask at offset (-4, 2) gives the entity origin (4, -2).
Mask::Box Hitbox::shapeBox() {
    // The negation of the most negative Int saturates instead of overflowing.
    return Box{platform::truncToInt(-static_cast<double>(_x)),
               platform::truncToInt(-static_cast<double>(_y)), _width, _height};
}

void Hitbox::update() {
    if (!parent) return;
    const Box b = shapeBox();
    parent->originX = b.originX;
    parent->originY = b.originY;
    parent->width = b.width;
    parent->height = b.height;
    // The entity's box is set before the containing list recomputes its own.
    if (list) list->update();
}

bool Hitbox::collideHitbox(Hitbox& other) {
    requireParents(other);
    double l1 = parent->x + _x, t1 = parent->y + _y;
    double l2 = other.parent->x + other._x, t2 = other.parent->y + other._y;
    // Strict comparisons: boxes at x 0 and x 10, each 10 wide, touch but do not collide.
    return l1 + _width > l2 && t1 + _height > t2 && l1 < l2 + other._width && t1 < t2 + other._height;
}

bool Hitbox::collideMask(Mask& other) {
    requireParents(other);
    const Entity& e = *other.parent;
    double l1 = parent->x + _x, t1 = parent->y + _y;
    double l2 = e.x - e.originX, t2 = e.y - e.originY;
    return l2 < l1 + _width && t2 < t1 + _height && l2 + e.width > l1 && t2 + e.height > t1;
}

}  // namespace tessel::masks
