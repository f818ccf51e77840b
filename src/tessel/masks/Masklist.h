#pragma once
// A mask made of other masks: its entity collides where any child does. Its
// box is the bounding box of its box-shaped children (hitboxes, grids, pixel
// masks, lists), always including the list's own origin, so the entity's box
// covers them all. Circles and polygons may be children and collide, but add
// nothing to the box.

#include <vector>

#include "tessel/masks/Hitbox.h"

namespace tessel::masks {

class Masklist : public Hitbox {
public:
    TESSEL_REFLECT()

    explicit Masklist(const std::vector<MaskPtr>& masks = {});
    ~Masklist() override;

    virtual int getCount() const { return _count; }
    virtual MaskPtr add(const MaskPtr& mask);
    // Removes every occurrence of `mask`; returns it whether or not it was a child.
    virtual MaskPtr remove(const MaskPtr& mask);
    // The index is taken modulo the number of children; a negative remainder
    // (or an empty list) removes nothing. The child keeps its parent.
    virtual void removeAt(int index = 0);
    virtual void removeAll();
    // The child at the index modulo the number of children; null for a
    // negative remainder or an empty list.
    virtual MaskPtr getMask(int index = 0) const;

    bool collide(Mask& other) override;
    bool collideMasklist(Mask& other) override;
    void assignTo(Entity* parent) override;
    void update() override;

    std::vector<MaskPtr> _masks;
    std::vector<MaskPtr> _temp;
    int _count = 0;

private:
    // Children of nested lists share the outermost list's entity.
    void setParentDeep(Entity* p);
};

}  // namespace tessel::masks
