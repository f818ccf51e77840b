/*
 * Holds child masks and keeps each child's list and parent pointers set, so children read the
 * list's entity. After every add and removal it recomputes its own box from its box-shaped
 * children and pushes that box to the entity. A collision asks each child in turn, behind a box
 * pre-test, and stops at the first hit; against another list it tries every pair of children.
 * _temp is scratch space for rebuilding _masks during removals. Assigning the list to an entity
 * sets the parent of every nested child first.
 */
#include "tessel/masks/Masklist.h"

#include <algorithm>
#include <cstdint>

#include "platform/convert.h"

namespace tessel::masks {

TESSEL_DEFINE_CLASS(Masklist, "tessel.masks.Masklist", Hitbox) {
    // count has a null setter, so it can be read by name but not written.
    info.field("count", [](Object& o) -> Value { return static_cast<Masklist&>(o).getCount(); }, nullptr);
}

Masklist::Masklist(const std::vector<MaskPtr>& masks) : Hitbox() {
    for (size_t i = 0; i < masks.size(); ++i) add(masks[i]);
}

Masklist::~Masklist() {
    // Children may outlive the list; they must not point back at it.
    for (const MaskPtr& m : _masks)
        if (m && m->list == this) m->list = nullptr;
}

void Masklist::setParentDeep(Entity* p) {
    for (const MaskPtr& m : _masks) {
        // Recursing through nested lists gives children at every depth the same entity.
        m->parent = p;
        if (auto* nested = dynamic_cast<Masklist*>(m.get())) nested->setParentDeep(p);
    }
}

MaskPtr Masklist::add(const MaskPtr& mask) {
    if (!mask) return mask;
    _masks.push_back(mask);
    ++_count;
    // The child takes the list's current parent, which may be null until the list is assigned.
    mask->list = this;
    mask->parent = parent;
    if (auto* nested = dynamic_cast<Masklist*>(mask.get())) nested->setParentDeep(parent);
    // The list's box and the entity's box grow to cover the new child.
    update();
    return mask;
}

MaskPtr Masklist::remove(const MaskPtr& mask) {
    // A mask that is not a child comes back unchanged, and no update runs.
    if (!mask || std::find(_masks.begin(), _masks.end(), mask) == _masks.end()) return mask;
    _temp.clear();
    for (const MaskPtr& m : _masks) {
        // Matching is by pointer, so each duplicate entry is removed and counted down.
        if (m == mask) {
            m->list = nullptr;
            m->parent = nullptr;
            --_count;
        } else {
            _temp.push_back(m);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    update();
    return mask;
}

void Masklist::removeAt(int index) {
    // An empty list has no index to reduce to.
    if (_masks.empty()) return;
    // C++ % keeps the dividend's sign: index 4 with 3 children gives 1, while index -1 gives -1,
    // which matches no position.
    const int64_t at = int64_t{index} % static_cast<int64_t>(_masks.size());
    _temp.clear();
    bool removed = false;
    for (size_t i = 0; i < _masks.size(); ++i) {
        if (static_cast<int64_t>(i) == at) {
            _masks[i]->list = nullptr;
            --_count;
            removed = true;
        } else {
            _temp.push_back(_masks[i]);
        }
    }
    std::swap(_masks, _temp);
    _temp.clear();
    // When nothing matched, nothing changed, so the box is not recomputed.
    if (removed) update();
}

void Masklist::removeAll() {
    // Children keep their parent here; only the back pointer to the list is cleared.
    for (const MaskPtr& m : _masks) m->list = nullptr;
    _count = 0;
    _masks.clear();
    _temp.clear();
    update();
}

MaskPtr Masklist::getMask(int index) const {
    if (_masks.empty()) return nullptr;
    const int64_t at = int64_t{index} % static_cast<int64_t>(_masks.size());
    // Index -1 with 3 children gives remainder -1, so the result is null rather than the last
    // child.
    if (at < 0) return nullptr;
    return _masks[static_cast<size_t>(at)];
}

void Masklist::update() {
    // Starting every bound at 0 keeps the list's own origin inside the box: children at x 5 (width
    // 10) and x -3 (width 2) give x -3 and width 18.
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t i = _masks.size(); i-- > 0;) {
        auto* box = dynamic_cast<Hitbox*>(_masks[i].get());
        if (!box) continue;
        minX = std::min<int64_t>(minX, box->_x);
        minY = std::min<int64_t>(minY, box->_y);
        // Offset plus size is summed in 64 bits so it cannot overflow int.
        maxX = std::max<int64_t>(maxX, int64_t{box->_x} + box->_width);
        maxY = std::max<int64_t>(maxY, int64_t{box->_y} + box->_height);
    }
    _x = static_cast<int>(minX);
    _y = static_cast<int>(minY);
    _width = platform::truncToInt(static_cast<double>(maxX - minX));
    _height = platform::truncToInt(static_cast<double>(maxY - minY));
    // Copies the new box into the entity, then lets a containing list recompute in turn.
    Hitbox::update();
}

void Masklist::assignTo(Entity* p) {
    // Children get the entity before the list itself is assigned.
    setParentDeep(p);
    Mask::assignTo(p);
}

namespace {

// The shape rules (a circle against a box, a polygon against a circle) hold
// only for boxes that overlap, which the entities' pre-test makes sure of for
// their own masks. A list's children get the same pre-test, each with its
// own box; a nested list leaves it to its own children.
bool boxesMeet(Mask& a, Mask& b) {
    if (dynamic_cast<Masklist*>(&a) || dynamic_cast<Masklist*>(&b)) return true;
    return a.boxMeets(b);
}

}  // namespace

bool Masklist::collide(Mask& other) {
    // The first child that passes the box test and collides ends the search.
    for (size_t i = 0; i < _masks.size(); ++i)
        if (boxesMeet(*_masks[i], other) && _masks[i]->collide(other)) return true;
    return false;
}

bool Masklist::collideMasklist(Mask& other) {
    auto* theirs = dynamic_cast<Masklist*>(&other);
    if (!theirs) return collide(other);
    for (size_t i = 0; i < _masks.size(); ++i)
        for (size_t j = 0; j < theirs->_masks.size(); ++j)
            if (boxesMeet(*_masks[i], *theirs->_masks[j]) && _masks[i]->collide(*theirs->_masks[j]))
                return true;
    return false;
}

}  // namespace tessel::masks
