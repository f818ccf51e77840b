/*
 * Implements the game object. It registers the object's fields with the reflection system and
 * keeps the linked world's layer, type and name lists in step when those keys change. Each
 * collision query moves the entity to a probe position with placeAt, tests boxes first and masks
 * second, and then puts it back with restore. moveBy turns fractional motion into whole-pixel
 * moves, carrying the rest in `_moveX` and `_moveY`, and uses collideTypes to stop at solid types,
 * calling moveCollideX or moveCollideY on contact. render draws the graphic at the entity's
 * position or at zero, offset by the camera.
 */
#include "tessel/Entity.h"

#include <cmath>

#include "platform/convert.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/graphics/Graphiclist.h"

namespace tessel {

namespace {

// Wraps an entity getter as a reflection getter, casting the object to Entity, so it is only meant
// for objects of this class.
template <class F>
ClassInfo::Getter readOnly(F f) {
    return [f](Object& o) -> Value { return f(static_cast<Entity&>(o)); };
}

// Collisions with a mask place the shared probe entity; it exists once an
// engine has been made, and is made here when something collides before that.
Entity& probe() {
    // The probe entity is made lazily, so point and rectangle tests work before any engine exists.
    if (!TSL::entity) TSL::entity = std::make_shared<Entity>();
    return *TSL::entity;
}

}  // namespace

// The plain fields are read and written directly by name. The derived values and `_class` are
// given no setter.
TESSEL_DEFINE_CLASS(Entity, "tessel.Entity", Tweener) {
    using reflect::plainField;
    plainField(info, "visible", &Entity::visible);
    plainField(info, "collidable", &Entity::collidable);
    plainField(info, "x", &Entity::x);
    plainField(info, "y", &Entity::y);
    plainField(info, "width", &Entity::width);
    plainField(info, "height", &Entity::height);
    plainField(info, "originX", &Entity::originX);
    plainField(info, "originY", &Entity::originY);
    // Layer, type and name are list keys: a write by name goes through the
    // setter, so a linked entity is re-linked instead of left in stale lists.
    info.field(
        "layer", readOnly([](Entity& e) { return Value(e.getLayer()); }),
        [](Object& o, const Value& v) { static_cast<Entity&>(o).setLayer(reflect::valueToInt(v)); });
    info.field(
        "type", readOnly([](Entity& e) { return Value(e.getType()); }),
        [](Object& o, const Value& v) { static_cast<Entity&>(o).setType(toText(v)); });
    info.field(
        "name", readOnly([](Entity& e) { return Value(e.getName()); }),
        [](Object& o, const Value& v) { static_cast<Entity&>(o).setName(toText(v)); });
    info.field("_class", readOnly([](Entity& e) { return Value(e._class()); }), nullptr);
    info.field("onCamera", readOnly([](Entity& e) { return Value(e.getOnCamera()); }), nullptr);
    info.field("halfWidth", readOnly([](Entity& e) { return Value(e.getHalfWidth()); }), nullptr);
    info.field("halfHeight", readOnly([](Entity& e) { return Value(e.getHalfHeight()); }), nullptr);
    info.field("centerX", readOnly([](Entity& e) { return Value(e.getCenterX()); }), nullptr);
    info.field("centerY", readOnly([](Entity& e) { return Value(e.getCenterY()); }), nullptr);
    info.field("left", readOnly([](Entity& e) { return Value(e.getLeft()); }), nullptr);
    info.field("right", readOnly([](Entity& e) { return Value(e.getRight()); }), nullptr);
    info.field("top", readOnly([](Entity& e) { return Value(e.getTop()); }), nullptr);
    info.field("bottom", readOnly([](Entity& e) { return Value(e.getBottom()); }), nullptr);
    info.method("toString", [](Object& o, const std::vector<Value>&) -> Value { return o.toString(); });
}

Entity::Entity(double px, double py, GraphicPtr graphic, MaskPtr mask) : x(px), y(py) {
    // HITBOX is made and assigned to this entity so that other entities' masks can test its box
    // when it has no mask of its own.
    HITBOX = std::make_shared<Mask>();
    _point = TSL::point;
    _camera = TSL::point2;
    if (graphic) setGraphic(graphic);
    if (mask) setMask(mask);
    HITBOX->assignTo(this);
    setLayer(TSL::BASELAYER);
}

Entity::~Entity() {
    // Masks may be held elsewhere; they must not point back at a freed entity.
    if (HITBOX && HITBOX->parent == this) HITBOX->parent = nullptr;
    // A mask list lets go of its children's back pointers as well.
    if (_mask && _mask->parent == this) _mask->assignTo(nullptr);
}

void Entity::moveCollideX(const EntityPtr&) {}
void Entity::moveCollideY(const EntityPtr&) {}

// ---- properties -------------------------------------------------------------

int Entity::setLayer(int value) {
    // A linked entity is removed from the render list under its old layer before the key changes
    // and added back under the new one, because the world files it by layer.
    if (value == _layer) return _layer;
    if (World* w = _linkedWorld) {
        w->removeRender(*this);
        _layer = value;
        w->addRender(*this);
    } else {
        _layer = value;
    }
    return _layer;
}

const std::string& Entity::setType(const std::string& value) {
    if (value == _type) return _type;
    if (World* w = _linkedWorld) {
        // An empty type is in no type list, so it is neither removed nor added. Going from "" to
        // "solid" only adds the entity.
        if (!_type.empty()) w->removeType(*this);
        _type = value;
        if (!_type.empty()) w->addType(*this);
    } else {
        _type = value;
    }
    return _type;
}

const std::string& Entity::setName(const std::string& value) {
    if (value == _name) return _name;
    if (World* w = _linkedWorld) {
        // Names follow the same rule: only non-empty names are registered with the world.
        if (!_name.empty()) w->unregisterName(*this);
        _name = value;
        if (!_name.empty()) w->registerName(*this);
    } else {
        _name = value;
    }
    return _name;
}

MaskPtr Entity::setMask(const MaskPtr& value) {
    // Passing the current mask changes nothing. Otherwise the old mask is detached before the new
    // one is attached to this entity.
    if (value == _mask) return _mask;
    MaskPtr next = value;
    if (_mask) _mask->assignTo(nullptr);
    _mask = next;
    if (_mask) _mask->assignTo(this);
    return _mask;
}

GraphicPtr Entity::addGraphic(const GraphicPtr& g) {
    // An existing Graphiclist takes `g` directly. The return value is `g`, not the list.
    if (auto list = std::dynamic_pointer_cast<graphics::Graphiclist>(_graphic)) {
        list->add(g);
    } else {
        auto made = std::make_shared<graphics::Graphiclist>();
        if (_graphic) made->add(_graphic);
        made->add(g);
        setGraphic(made);
    }
    return g;
}

GraphicPtr Entity::setGraphic(const GraphicPtr& value) {
    if (value == _graphic) return _graphic;
    _graphic = value;
    if (_graphic && _graphic->assign) _graphic->assign();
    return _graphic;
}

// The hitbox is tested against the camera rectangle of the game's size. Because the test goes
// through collideRect, the mask counts too and touching edges count as on camera.
bool Entity::getOnCamera() {
    return collideRect(x, y, TSL::camera->x, TSL::camera->y, TSL::width, TSL::height);
}

// ---- collision --------------------------------------------------------------

namespace {

// The box test of touches, with the probing entity's box worked out once
// for a walk along a type list (which may hold thousands of blocks): the
// same sums, so the same answers.
struct Box {
    double left, top, right, bottom;
    // The inequalities are strict, so boxes that only share an edge do not meet: a right edge of
    // 10 against a left edge of 10 fails.
    bool meets(const Entity& e) const {
        const double eLeft = e.x - e.originX, eTop = e.y - e.originY;
        return right > eLeft && bottom > eTop && left < eLeft + e.width && top < eTop + e.height;
    }
};

Box boxOf(const Entity& e) {
    const double left = e.x - e.originX, top = e.y - e.originY;
    return Box{left, top, left + e.width, top + e.height};
}

}  // namespace

bool Entity::touches(Entity& e) {
    double left = x - originX, top = y - originY;
    double eLeft = e.x - e.originX, eTop = e.y - e.originY;
    if (!(left + width > eLeft && top + height > eTop && left < eLeft + e.width &&
          top < eTop + e.height))
        return false;
    return touchesMet(e);
}

// Only the target's collidable flag is checked here. This entity's mask is tested against the
// other's mask or hitbox, then the other's mask against this HITBOX, and with no masks the box
// overlap is enough.
bool Entity::touchesMet(Entity& e) {
    if (!e.collidable) return false;
    if (_mask) return _mask->collide(e._mask ? *e._mask : *e.HITBOX);
    if (e._mask) return e._mask->collide(*HITBOX);
    return true;
}

Entity* Entity::newestTouched(const std::vector<Entity*>& members) {
    const Box box = boxOf(*this);
    // Newest first, as the type's list runs; by index, which costs less
    // than reverse iterators in a build that traces every compare.
    for (size_t i = members.size(); i > 0; --i) {
        Entity* e = members[i - 1];
        // The cheap box test runs before the identity and mask tests.
        if (box.meets(*e) && e != this && touchesMet(*e)) return e;
    }
    return nullptr;
}

EntityPtr Entity::collide(const std::string& type, double px, double py) {
    if (!_world) return nullptr;
    const std::vector<Entity*>& members = _world->typeMembers(type);
    // With nothing to test, the entity is never moved.
    if (!collidable || members.empty()) return nullptr;
    // A throwing mask leaves the entity at the probe position.
    placeAt(px, py);
    Entity* e = newestTouched(members);
    restore();
    // self() requires the found entity to be owned by a shared_ptr.
    return e ? e->self() : nullptr;
}

EntityPtr Entity::collideTypes(const Types& types, double px, double py) {
    if (!_world || !collidable) return nullptr;
    // Placed once for every type: the probe is the same for each.
    placeAt(px, py);
    const size_t n = types.size();
    // Types are searched in their given order, so a hit in an earlier type wins even over a newer
    // member of a later type.
    for (size_t i = 0; i < n; ++i) {
        const std::vector<Entity*>& members = _world->typeMembers(types, i);
        if (members.empty()) continue;
        if (Entity* e = newestTouched(members)) {
            restore();
            return e->self();
        }
    }
    restore();
    return nullptr;
}

bool Entity::mayCollideTypesWithin(const Types& types, double minX, double minY, double maxX, double maxY) {
    if (!_world || !collidable) return false;
    // Rounding is monotonic, so each probe's box, made by boxOf's sums, lies
    // within this one: a box that meets a probe's box meets this one too.
    const double left = minX - originX, top = minY - originY;
    // The swept box runs from the left edge at minX to the right edge at maxX. With minX 0, maxX
    // 5, originX 0 and width 16, it spans 0 to 21.
    const Box swept{left, top, (maxX - originX) + width, (maxY - originY) + height};
    const size_t count = types.size();
    for (size_t k = 0; k < count; ++k) {
        const std::vector<Entity*>& members = _world->typeMembers(types, k);
        const size_t n = members.size();
        for (size_t i = 0; i < n; ++i) {
            const Entity* e = members[i];
            // Masks are not tested here, so true means only that a hit is possible.
            if (e->collidable && e != this && swept.meets(*e)) return true;
        }
    }
    return false;
}

// This needs no world, but `e` must not be null.
EntityPtr Entity::collideWith(const EntityPtr& e, double px, double py) {
    placeAt(px, py);
    bool hit = collidable && touches(*e);
    restore();
    return hit ? e : nullptr;
}

void Entity::collideInto(const std::string& type, double px, double py, std::vector<EntityPtr>& array) {
    if (!_world) return;
    const std::vector<Entity*>& members = _world->typeMembers(type);
    if (!collidable || members.empty()) return;
    placeAt(px, py);
    const Box box = boxOf(*this);
    // Every touched member is appended, newest first. Earlier contents of `array` are kept.
    for (size_t i = members.size(); i > 0; --i) {
        Entity* e = members[i - 1];
        if (box.meets(*e) && e != this && touchesMet(*e)) array.push_back(e->self());
    }
    restore();
}

void Entity::collideTypesInto(const Types& types, double px, double py, std::vector<EntityPtr>& array) {
    if (!_world) return;
    // Each type is probed on its own and its hits are appended in type order, so a type named
    // twice adds its members twice.
    for (const std::string& t : types) collideInto(t, px, py, array);
}

bool Entity::collidePoint(double px, double py, double pX, double pY) {
    double left = px - originX, top = py - originY;
    // The box is half-open: with left 0 and width 16, pX 15.9 is inside and 16 is outside.
    if (!(pX >= left && pY >= top && pX < left + width && pY < top + height)) return false;
    if (!_mask) return true;
    placeAt(px, py);
    // With a mask, a 1×1 probe at the point is tested against it.
    Entity& p = probe();
    p.x = pX;
    p.y = pY;
    p.width = 1;
    p.height = 1;
    bool r = _mask->collide(*p.HITBOX);
    restore();
    return r;
}

bool Entity::collideRect(double px, double py, double rX, double rY, double rWidth, double rHeight) {
    double left = px - originX, top = py - originY;
    // These edges are inclusive, unlike touches, so a rectangle that only touches the box counts.
    if (!(rX <= left + width && rY <= top + height && left <= rX + rWidth && top <= rY + rHeight))
        return false;
    if (!_mask) return true;
    placeAt(px, py);
    Entity& p = probe();
    p.x = rX;
    p.y = rY;
    // The probe's size is truncated: a width of 10.7 becomes 10.
    p.width = platform::truncToInt(rWidth);
    p.height = platform::truncToInt(rHeight);
    bool r = _mask->collide(*p.HITBOX);
    restore();
    return r;
}

// ---- hitbox -----------------------------------------------------------------

void Entity::setHitbox(int w, int h, int ox, int oy) {
    width = w;
    height = h;
    originX = ox;
    originY = oy;
}

void Entity::setHitboxTo(const ObjectPtr&) {
    TSL::log({Value(std::string("setHitboxTo not supported on this platform"))});
}

void Entity::setOrigin(int ox, int oy) {
    originX = ox;
    originY = oy;
}

void Entity::centerOrigin() {
    // Truncation drops the odd half pixel: width 15 gives originX 7.
    originX = platform::truncToInt(width * 0.5);
    originY = platform::truncToInt(height * 0.5);
}

void Entity::clampHorizontal(double left, double right, double padding) {
    // The left edge is clamped first. If the range is narrower than width plus twice the padding,
    // the right clamp runs last and wins.
    if (x - originX < left + padding) x = left + padding + originX;
    if (x - originX + width > right - padding) x = right - width - padding + originX;
}

void Entity::clampVertical(double top, double bottom, double padding) {
    if (y - originY < top + padding) y = top + padding + originY;
    if (y - originY + height > bottom - padding) y = bottom - height - padding + originY;
}

// ---- distances --------------------------------------------------------------

double Entity::distanceFrom(const EntityPtr& e, bool useHitboxes) {
    // With hitboxes, the gap between the boxes is measured; otherwise it is the distance between
    // the (x, y) positions, not the centres.
    if (useHitboxes)
        return TSL::distanceRects(x - originX, y - originY, width, height, e->x - e->originX,
                                  e->y - e->originY, e->width, e->height);
    return std::sqrt((x - e->x) * (x - e->x) + (y - e->y) * (y - e->y));
}

double Entity::distanceToPoint(double px, double py, bool useHitbox) {
    if (useHitbox) return TSL::distanceRectPoint(px, py, x - originX, y - originY, width, height);
    return std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
}

double Entity::distanceToRect(double rx, double ry, double rwidth, double rheight) {
    return TSL::distanceRects(rx, ry, rwidth, rheight, x - originX, y - originY, width, height);
}

// ---- movement ---------------------------------------------------------------

namespace {

// Takes the whole pixels out of a remainder. A remainder that names no pixel
// (NaN, infinite, beyond the 32-bit range) is dropped and moves nothing:
// carried on, it would block or spin every later move.
int32_t takePixels(double& remainder) {
    int32_t whole = 0;
    // The whole part found by toPixel is taken out, so only the fraction carries into the next
    // move.
    if (!platform::toPixel(remainder, whole)) {
        remainder = 0;
        return 0;
    }
    remainder -= whole;
    return whole;
}

}  // namespace

void Entity::moveBy(double dx, double dy, const Types& solidType, bool sweep) {
    _moveX += dx;
    _moveY += dy;
    int32_t X = takePixels(_moveX);
    int32_t Y = takePixels(_moveY);
    // With no solid types, the entity moves straight there even if it is collidable.
    if (solidType.empty()) {
        x += X;
        y += Y;
        return;
    }
    if (X != 0) {
        if (!collidable) {
            x += X;
        } else if (!sweep && !collideTypes(solidType, x + X, y)) {
            x += X;
        } else {
            int32_t s = X > 0 ? 1 : -1;
            while (X != 0) {
                // Each step probes one pixel ahead. On a hit, the entity stays at the last free
                // pixel and the remaining pixels are dropped, not carried into `_moveX`.
                if (EntityPtr e = collideTypes(solidType, x + s, y)) {
                    moveCollideX(e);
                    break;
                }
                x += s;
                X -= s;
            }
        }
    }
    // Y moves after X, from the already updated x, so a blocked diagonal move still slides along
    // the other axis.
    if (Y != 0) {
        if (!collidable) {
            y += Y;
        } else if (!sweep && !collideTypes(solidType, x, y + Y)) {
            y += Y;
        } else {
            int32_t s = Y > 0 ? 1 : -1;
            while (Y != 0) {
                if (EntityPtr e = collideTypes(solidType, x, y + s)) {
                    moveCollideY(e);
                    break;
                }
                y += s;
                Y -= s;
            }
        }
    }
}

void Entity::moveTo(double px, double py, const Types& solidType, bool sweep) {
    moveBy(px - x, py - y, solidType, sweep);
}

void Entity::moveTowards(double px, double py, double amount, const Types& solidType, bool sweep) {
    _point->x = px - x;
    _point->y = py - y;
    _point->normalize(amount);
    // The offset is copied out before moving because `_point` is the scratch point shared through
    // TSL::point.
    double dx = _point->x, dy = _point->y;
    moveBy(dx, dy, solidType, sweep);
}

// ---- drawing ----------------------------------------------------------------

void Entity::render() {
    GraphicPtr g = _graphic;
    if (!g || !g->visible) return;
    // A relative graphic is drawn at the entity's position, any other at zero. Both use a copy of
    // the current camera and draw into renderTarget if it is set, otherwise into TSL::buffer.
    if (g->relative) {
        _point->x = x;
        _point->y = y;
    } else {
        _point->x = 0;
        _point->y = 0;
    }
    _camera->x = TSL::camera->x;
    _camera->y = TSL::camera->y;
    g->render(renderTarget ? renderTarget : TSL::buffer, *_point, *_camera);
}

}  // namespace tessel
