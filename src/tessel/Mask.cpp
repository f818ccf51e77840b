/*
 * Decides collisions between masks. Each mask keeps a `_check` table keyed by class name, and
 * `collide` looks there to find the function for a pair. The base class registers a box-overlap
 * test against plain masks and hands mask lists back to the list to decide. Separately,
 * `projectBox`, `shapeBox` and `boxMeets` place the parent entity's box for projections and for
 * the box pre-test. Every test needs the masks to be attached: without a parent it throws.
 */
#include "tessel/Mask.h"

#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/math/Projection.h"

namespace tessel {

namespace {
const char* const kNoParent = "Mask must be attached to a parent Entity";
}

TESSEL_DEFINE_CLASS(Mask, "tessel.Mask", Object) {}

Mask::Mask() {
    // Subclasses write their own entries after this, so they can replace either of these under the
    // same key.
    _check["tessel.Mask"] = [this](Mask& o) { return collideMask(o); };
    _check["tessel.masks.Masklist"] = [this](Mask& o) { return collideMasklist(o); };
}

// This mask's entry for the other's class is tried first. Failing that, the other mask's entry for
// this class is tried, with the roles swapped. If neither table has an entry, or the entry found
// is empty, the answer is false.
bool Mask::collide(Mask& other) {
    if (!parent) throw Error(kNoParent);
    auto own = _check.find(other._class());
    if (own != _check.end()) {
        // Every test reads the other mask's entity.
        if (!other.parent) throw Error(kNoParent);
        return own->second ? own->second(other) : false;
    }
    auto theirs = other._check.find(_class());
    if (theirs != other._check.end()) {
        if (!other.parent) throw Error(kNoParent);
        return theirs->second ? theirs->second(*this) : false;
    }
    return false;
}

bool Mask::collideMask(Mask& other) {
    if (!parent || !other.parent) throw Error(kNoParent);
    const Entity& a = *parent;
    const Entity& b = *other.parent;
    double aLeft = a.x - a.originX, aTop = a.y - a.originY;
    double bLeft = b.x - b.originX, bTop = b.y - b.originY;
    // The overlap is strict, so boxes that only touch do not collide. For example, a at left 0
    // with width 10 and b at left 10 gives 10 < 10, which is false.
    return bLeft < aLeft + a.width && bTop < aTop + a.height && aLeft < bLeft + b.width &&
           aTop < bTop + b.height;
}

// The roles are reversed, so the list's own `_check` table picks the test against this mask.
bool Mask::collideMasklist(Mask& other) { return other.collide(*this); }

void Mask::assignTo(Entity* p) {
    parent = p;
    // update runs only when there is a parent, because subclasses write the parent's box there.
    if (p) update();
}

void Mask::projectBox(const platform::Point& axis, double& min, double& max) const {
    if (!parent) throw Error(kNoParent);
    double ox = parent->originX, oy = parent->originY;
    double w = parent->width, h = parent->height;
    // The corners are relative to the entity's position: the origin is subtracted, not the
    // entity's x and y.
    const double corners[4][2] = {{-ox, -oy}, {w - ox, -oy}, {-ox, h - oy}, {w - ox, h - oy}};
    min = 9999999999.0;
    max = -9999999999.0;
    for (const auto& c : corners) {
        // This is the dot product with the axis. For axis (1, 0), originX 2 and width 10, the
        // result is min -2 and max 8.
        double d = axis.x * c[0] + axis.y * c[1];
        if (d < min) min = d;
        if (d > max) max = d;
    }
}

Mask::Box Mask::shapeBox() {
    if (!parent) throw Error(kNoParent);
    return Box{parent->originX, parent->originY, parent->width, parent->height};
}

namespace {
// Left, top, right and bottom of `m`'s box at its entity.
struct Placed {
    double left, top, right, bottom;
};
Placed placedBox(Mask& m) {
    if (!m.parent) throw Error(kNoParent);
    const Entity& e = *m.parent;
    // A mask held in a list is placed by its own shape's box, because the entity's box covers the
    // whole list.
    const Mask::Box b = m.list ? m.shapeBox()
                               : Mask::Box{e.originX, e.originY, e.width, e.height};
    const double left = e.x - b.originX, top = e.y - b.originY;
    return Placed{left, top, left + b.width, top + b.height};
}
}  // namespace

bool Mask::boxMeets(Mask& other) {
    const Placed a = placedBox(*this), b = placedBox(other);
    // The test is strict, like collideMask, but it uses each mask's placed box.
    return a.right > b.left && a.bottom > b.top && a.left < b.right && a.top < b.bottom;
}

void Mask::update() {}

void Mask::debugDraw(platform::Graphics&, double, double) {}

void Mask::project(const platform::Point& axis, math::Projection& projection) {
    projectBox(axis, projection.min, projection.max);
}

}  // namespace tessel
