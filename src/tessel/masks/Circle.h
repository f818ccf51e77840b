#pragma once
// A circular mask: a radius and a centre offset from the entity. It keeps the
// entity's box equal to its bounding square.

#include <cstdint>

#include "tessel/Mask.h"

namespace tessel::masks {

class Hitbox;
class Grid;

class Circle : public Mask {
public:
    TESSEL_REFLECT()

    // (x, y) is the bounding square's top-left corner relative to the entity;
    // the centre is kept as (x + radius, y + radius).
    explicit Circle(int radius = 1, int x = 0, int y = 0);

    // The centre's offset from the entity.
    virtual int getX() const { return _x; }
    virtual int getY() const { return _y; }
    virtual int getRadius() const { return _radius; }
    virtual int setX(int value);
    virtual int setY(int value);
    virtual int setRadius(int value);

    // -radius to radius on any axis, relative to the centre.
    void project(const platform::Point& axis, math::Projection& projection) override;
    Box shapeBox() override;
    void update() override;
    void debugDraw(platform::Graphics& graphics, double scaleX, double scaleY) override;
    // Against the other entity's box, taken from its position without its
    // origin; touching counts.
    bool collideMask(Mask& other) override;
    virtual bool collideHitbox(Hitbox& other);
    // Every solid cell within the circle's bounding square counts.
    virtual bool collideGrid(Grid& other);
    // Circles that only touch do not collide.
    virtual bool collideCircle(Circle& other);

    int _x = 0;
    int _y = 0;
    int _radius = 0;
    // Wide enough for any Int radius squared.
    int64_t _squaredRadius = 0;

private:
    void changed();
    void requireParents(const Mask& other) const;
};

}  // namespace tessel::masks
