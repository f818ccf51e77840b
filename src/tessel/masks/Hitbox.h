#pragma once
// A rectangular mask offset from its entity, and the base of the grid, pixel
// mask and mask list. While attached it keeps the entity's own box equal to
// itself (or, inside a list, lets the list recompute the entity's box), so the
// entity's box pre-test agrees with the mask.

#include "tessel/Mask.h"

namespace tessel::masks {

class Hitbox : public Mask {
public:
    TESSEL_REFLECT()

    explicit Hitbox(int width = 1, int height = 1, int x = 0, int y = 0);

    virtual int getX() const { return _x; }
    virtual int getY() const { return _y; }
    virtual int getWidth() const { return _width; }
    virtual int getHeight() const { return _height; }
    // Storing the value already held changes nothing and writes nothing.
    virtual int setX(int value);
    virtual int setY(int value);
    virtual int setWidth(int value);
    virtual int setHeight(int value);

    Box shapeBox() override;
    void update() override;
    // The other entity's box; strict overlap.
    bool collideMask(Mask& other) override;
    // Both boxes from their masks; strict overlap.
    virtual bool collideHitbox(Hitbox& other);

    int _width = 1;
    int _height = 1;
    int _x = 0;
    int _y = 0;

protected:
    // After a change of the box: the list, else the entity, follows.
    void changed();
    // Every test reads both entities.
    void requireParents(const Mask& other) const;
};

}  // namespace tessel::masks
