#pragma once
// A collision shape attached to an entity. Two masks find the function that
// decides their collision through `_check`, keyed by the exact dotted class
// name of the other mask (never a base class's name).
//
// Concrete masks register their functions in their constructors, after the
// base constructor, for example:
//   _check["tessel.masks.Hitbox"] = [this](Mask& o) {
//       return collideHitbox(static_cast<Hitbox&>(o)); };
// Each entry calls the registering mask, so a later entry under the same key
// replaces the earlier one and virtual overrides answer.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/geom.h"
#include "tessel/Object.h"

namespace platform {
class Graphics;
}

namespace tessel {

namespace math { class Projection; }

class Entity;

class Mask : public Object {
public:
    TESSEL_REFLECT()

    using CheckFn = std::function<bool(Mask& other)>;

    Mask();
    // The table's functions are bound to this mask: a copy would call the original.
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

    // The entity the mask belongs to; it owns the mask.
    Entity* parent = nullptr;
    // The mask list that holds this mask, if any (a tessel.masks.Masklist).
    Mask* list = nullptr;
    // Other mask's class name -> the function that tests against such a mask.
    std::map<std::string, CheckFn> _check;

    // The dotted name of the run-time class, the key others look this mask up by.
    const std::string& _class() const { return className(); }

    // The parent's box projected on `axis`, relative to the parent's position;
    // the polygon tests' `project` for a plain box reports these two values.
    void projectBox(const platform::Point& axis, double& min, double& max) const;
    // The parent's box projected on `axis` into `projection`.
    virtual void project(const platform::Point& axis, math::Projection& projection);
    // The box this mask's shape gives its entity, as an origin and a size
    // like the entity's own fields. A plain mask has no shape of its own and
    // answers the entity's box.
    struct Box {
        int originX = 0;
        int originY = 0;
        int width = 0;
        int height = 0;
    };
    virtual Box shapeBox();
    // Whether this mask's box and `other`'s overlap (strictly), each box
    // placed at its entity: the pre-test every mask pair gets before its
    // shapes decide. A mask in a list stands for its own shape's box, not the
    // entity's (which is the whole list's).
    bool boxMeets(Mask& other);
    // Subclasses set the parent's box from their shape here.
    virtual void update();
    virtual void debugDraw(platform::Graphics& graphics, double scaleX, double scaleY);
    virtual void assignTo(Entity* parent);
    // `other` is a mask list; the list decides by its own members.
    virtual bool collideMasklist(Mask& other);
    // The parents' boxes, strict overlap.
    virtual bool collideMask(Mask& other);
    virtual bool collide(Mask& other);
};

using MaskPtr = std::shared_ptr<Mask>;

}  // namespace tessel
