/*
 * Keeps a world's entities in several linked indexes at once: an update list owned through
 * `_updateNext`, a list per layer, an array per type and a name map. `add` and `remove` only queue
 * and set `_world`; `updateLists` applies removals and then additions through `unlink` and `link`,
 * which keep every index in step and run the entity's `removed` and `added` hooks. Collision,
 * nearest and lookup queries walk the type arrays newest first through `typeMembers`, which caches
 * recent lookups until `_typesKey` changes. Type and class names met by any world are kept in
 * process-wide lists so that later worlds make their table entries up front. Recycled entities
 * wait on one stack per class, linked through `_recycleNext`.
 */
#include "tessel/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "platform/convert.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"

namespace tessel {

namespace {
// The starting best distance of the nearest-entity searches.
constexpr double kFarAway = 1.79e308;

// The list of a type the table has no entry for.
const std::vector<Entity*> kNoMembers;

// The first key handed out is 1, so the default `_typesKey` of 0 is never a live key. Relaxed
// order is enough because only uniqueness is needed, and the atomic keeps keys unique even across
// threads.
uint64_t nextTypesKey() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

// `visible` is a plain reflected field, while `count` is read through a lambda calling `getCount`,
// with nullptr passed as its second accessor.
TESSEL_DEFINE_CLASS(World, "tessel.World", Tweener) {
    reflect::plainField(info, "visible", &World::visible);
    info.field(
        "count", [](Object& o) -> Value { return static_cast<World&>(o).getCount(); }, nullptr);
}

// Shared by every world and only ever appended to; each entry carries the size its type's list
// reached.
std::vector<World::KnownType>& World::knownTypes() {
    // Never destroyed: a world held by a static variable ends after it.
    static auto* types = new std::vector<KnownType>();
    return *types;
}

// Appended to whenever a class name first gets a `_classCount` entry in some world, from `expect`
// or `addUpdate`.
std::vector<std::string>& World::knownClasses() {
    static std::vector<std::string> names;
    return names;
}

// Each world gets its own camera point rather than sharing one.
World::World() : camera(std::make_shared<platform::Point>()) {
    // The type and class names earlier worlds met get their table entries
    // now (a type as never having had an entity), so that the first shot or
    // monster of its kind in this world makes no entry in the step it comes.
    // Each list gets room for as many as any earlier world had, and for a
    // few dozen shots or monsters in any case.
    for (const KnownType& type : knownTypes())
        _types[type.name].members.reserve(std::max<size_t>(type.most, 64));
    // Classes start at a count of 0, so `classCount` finds an entry even before any entity of that
    // class joins.
    for (const std::string& name : knownClasses()) _classCount.emplace(name, 0);
    // Room for the entities a busy step adds and removes, made with the world
    // rather than in the step that first needs it.
    _add.reserve(64);
    _remove.reserve(64);
    // Room for names of up to 32 characters, so storing a name in `typeMembers` does not allocate
    // for short type names.
    for (std::string& name : _typeMemoName) name.reserve(32);
    // A fresh key per world, so a `Types` object resolved against another world never matches this
    // one.
    _typesKey = nextTypesKey();
}

// The cache must be cleared together with the key change: a slot that points at `kNoMembers` for a
// type that has just gained an entry would otherwise keep reporting that type as empty.
void World::typesChanged() {
    _typesKey = nextTypesKey();
    for (const std::vector<Entity*>*& list : _typeMemoList) list = nullptr;
}

// A class is recorded in `knownClasses` only when it is new to this world. A type that already has
// an entry changes nothing. A new type bumps the key and is recorded with `most` 0, and `had`
// stays false, so `_uniqueTypes` is not counted until an entity actually joins.
void World::expect(const std::string& className, const std::string& type) {
    if (_classCount.emplace(className, 0).second) knownClasses().push_back(className);
    auto [list, added] = _types.try_emplace(type);
    if (!added) return;
    typesChanged();
    list->second.members.reserve(64);
    knownTypes().push_back(KnownType{type});
}

// Capacity is recorded rather than size: erasing never shrinks a vector, so capacity is at least
// the largest count the list reached while this world lived.
World::~World() {
    for (KnownType& type : knownTypes()) {
        auto it = _types.find(type.name);
        if (it != _types.end()) type.most = std::max(type.most, it->second.members.capacity());
    }
    // Entities can outlive their world (a registry may hold them): none may
    // keep a pointer to it or links into its lists. Chains are cut one link
    // at a time so a long list does not recurse.
    for (const EntityPtr& e : _add)
        if (e->_world == this) e->_world = nullptr;
    // Moving each `_updateNext` out before the next step releases the list's references one entity
    // at a time. An entity with no other owner is destroyed when `e` is reassigned.
    EntityPtr e = std::move(_updateFirst);
    while (e) {
        EntityPtr next = std::move(e->_updateNext);
        e->_updatePrev = nullptr;
        // Render links are raw pointers into this world's lists and would dangle once the world is
        // gone.
        e->_renderPrev = e->_renderNext = nullptr;
        e->_linkedWorld = nullptr;
        e->_added = false;
        if (e->_world == this) e->_world = nullptr;
        e = std::move(next);
    }
    // Heads are moved out link by link for the same reason; this only clears the stacks' flags and
    // references.
    for (auto& entry : _recycled) {
        EntityPtr r = std::move(entry.second);
        while (r) {
            EntityPtr next = std::move(r->_recycleNext);
            r->_recycled = false;
            r = std::move(next);
        }
    }
}

// ---- queueing ---------------------------------------------------------------

EntityPtr World::add(const EntityPtr& e) {
    // Only an entity belonging to no world is queued, so adding it twice, or adding it while it
    // belongs to another world, is ignored. A null entity is returned as is.
    if (e && !e->_world) {
        _add.push_back(e);
        // Set at once rather than in `link`, which is what makes a second `add` in the same step a
        // no-op.
        e->_world = this;
    }
    return e;
}

// Clearing `_world` at once ignores a second `remove` and lets another world's `add` queue the
// entity while it is still linked here; that world's `link` then unlinks it here through
// `unlinkPending`.
EntityPtr World::remove(const EntityPtr& e) {
    if (e && e->_world == this) {
        _remove.push_back(e);
        e->_world = nullptr;
    }
    return e;
}

void World::removeAll() {
    // An entity already queued for removal (or moved on to another world) is
    // not queued again: a second removal would unlink it twice.
    for (Entity* e = _updateFirst.get(); e; e = e->_updateNext.get()) {
        // Only entities linked in the update list are reached; entities still waiting in `_add`
        // are not queued by this loop.
        if (e->_world != this) continue;
        _remove.push_back(e->self());
        e->_world = nullptr;
    }
}

EntityPtr World::addGraphic(const GraphicPtr& graphic, int layer, double x, double y) {
    auto e = std::make_shared<Entity>(x, y, graphic);
    // `setLayer` is called only for a layer other than 10, the parameter's default.
    if (layer != 10) e->setLayer(layer);
    // Inactive, so the entity's tweens and `update` do not run; `World::update` still updates its
    // graphic.
    e->active = false;
    return add(e);
}

EntityPtr World::addMask(const MaskPtr& mask, const std::string& type, int x, int y) {
    auto e = std::make_shared<Entity>(x, y, nullptr, mask);
    // An empty type leaves the entity's type unset, so it never enters a type list.
    if (!type.empty()) e->setType(type);
    e->visible = false;
    e->active = false;
    return add(e);
}

void World::updateLists() {
    // Both passes read the queue's length anew: entities queued by the hooks
    // they run are handled in the same pass.
    for (std::size_t i = 0; i < _remove.size(); ++i) {
        EntityPtr e = _remove[i];
        // An entity not linked here was added and removed before any list update, so it is still
        // in `_add`. Erasing it there means it is never linked and neither of its hooks runs.
        if (e->_linkedWorld == this) {
            unlink(e);
        } else {
            auto it = std::find(_add.begin(), _add.end(), e);
            if (it != _add.end()) _add.erase(it);
        }
    }
    _remove.clear();
    for (std::size_t i = 0; i < _add.size(); ++i) {
        EntityPtr e = _add[i];
        // `link` runs the `added` hook, which may queue more entities; the loop bound is reread on
        // each pass for that reason.
        link(e);
    }
    _add.clear();
    // A sort is needed only after a layer gained its first entity or lost its last one.
    if (_layerSort) {
        if (_layerList.size() > 1)
            std::sort(_layerList.begin(), _layerList.end(),
                      [](int a, int b) { return layerSort(a, b) < 0; });
        _layerSort = false;
    }
}

void World::unlink(const EntityPtr& e) {
    // Cleared before the hook, so the hook sees the entity as no longer added.
    e->_added = false;
    e->removed();
    // The hook may have moved the entity on; only what is still linked here is unlinked.
    if (e->_linkedWorld != this) return;
    // Left alone if the entity has since been queued into another world, so that world's pending
    // `add` still holds.
    if (e->_world == this) e->_world = nullptr;
    removeUpdate(*e);
    removeRender(*e);
    // Only a non-empty type or name was indexed by `link`, so only those are removed.
    if (!e->_type.empty()) removeType(*e);
    if (!e->_name.empty()) unregisterName(*e);
    e->_linkedWorld = nullptr;
    if (e->autoClear && e->getTween()) e->clearTweens();
}

void World::unlinkPending(const EntityPtr& e) {
    auto it = std::find(_remove.begin(), _remove.end(), e);
    // Dropping the queued entry keeps this world's next `updateLists` from acting on the entity
    // again.
    if (it != _remove.end()) _remove.erase(it);
    unlink(e);
}

void World::link(const EntityPtr& e) {
    // An entity still linked (its removal queued but not yet applied, here or
    // in another world) is unlinked there first: its links can serve one list
    // set only.
    if (World* old = e->_linkedWorld) old->unlinkPending(e);
    // The flags and world pointers are set before the indexes, and the hook runs last, so `added`
    // can already query the world and find the entity in every list.
    e->_added = true;
    e->_world = this;
    e->_linkedWorld = this;
    addUpdate(*e);
    addRender(*e);
    if (!e->_type.empty()) addType(*e);
    if (!e->_name.empty()) registerName(*e);
    e->added();
}

// ---- list keeping -----------------------------------------------------------

void World::addUpdate(Entity& e) {
    // The entity is pushed at the front. The list owns its entities through the shared
    // `_updateNext`, while `_updatePrev` is a raw back link.
    if (_updateFirst) {
        _updateFirst->_updatePrev = &e;
        e._updateNext = _updateFirst;
    } else {
        e._updateNext = nullptr;
    }
    e._updatePrev = nullptr;
    _updateFirst = e.self();
    ++_count;
    // A class met for the first time in this world is also recorded for later worlds.
    auto [count, added] = _classCount.try_emplace(e._class(), 0);
    if (added) knownClasses().push_back(e._class());
    ++count->second;
}

void World::removeUpdate(Entity& e) {
    EntityPtr keep = e.self();  // the list may hold the only reference
    // Reassigning the head can release the list's only reference, which is why `keep` is taken
    // first.
    if (_updateFirst.get() == &e) _updateFirst = e._updateNext;
    if (e._updateNext) e._updateNext->_updatePrev = e._updatePrev;
    if (e._updatePrev) e._updatePrev->_updateNext = e._updateNext;
    e._updateNext = nullptr;
    e._updatePrev = nullptr;
    --_count;
    // The entry exists since `addUpdate` made it, so `operator[]` does not insert here.
    --_classCount[e._class()];
}

void World::addRender(Entity& e) {
    // New entities go to the front of their layer. `_renderLast` keeps the oldest, and `render`
    // walks from it toward the front, so the newest is drawn last and on top.
    const int L = e._layer;
    Entity*& first = _renderFirst[L];
    if (first) {
        e._renderNext = first;
        first->_renderPrev = &e;
        ++_layerCount[L];
    } else {
        // The layer's first entity: the layer joins `_layerList` at the end and a resort is
        // flagged.
        _renderLast[L] = &e;
        _layerList.push_back(L);
        _layerSort = true;
        e._renderNext = nullptr;
        _layerCount[L] = 1;
    }
    first = &e;
    e._renderPrev = nullptr;
}

// Emptying a layer removes it from `_layerList` by moving the last element into its place, which
// breaks the order. For example, [1,5,9] losing layer 1 becomes [9,5], resorted to [5,9] at the
// next `updateLists`. The layer's map entries stay behind holding null, which is why lookups test
// the pointer.
void World::removeRender(Entity& e) {
    const int L = e._layer;
    if (e._renderNext) e._renderNext->_renderPrev = e._renderPrev;
    else _renderLast[L] = e._renderPrev;
    if (e._renderPrev) {
        e._renderPrev->_renderNext = e._renderNext;
    } else {
        _renderFirst[L] = e._renderNext;
        if (!e._renderNext) {
            auto it = std::find(_layerList.begin(), _layerList.end(), L);
            if (it != _layerList.end()) {
                if (_layerList.size() > 1) {
                    *it = _layerList.back();
                    _layerSort = true;
                }
                _layerList.pop_back();
            }
        }
    }
    // The count may reach 0; its entry stays in the map.
    --_layerCount[L];
    e._renderNext = nullptr;
    e._renderPrev = nullptr;
}

void World::addType(Entity& e) {
    const std::string& T = e._type;
    // A new entry bumps `_typesKey` and clears the cache. Entries are never erased, so pointers to
    // member vectors stay valid.
    auto [entry, added] = _types.try_emplace(T);
    if (added) {
        knownTypes().push_back(KnownType{T});
        typesChanged();
    }
    TypeList& list = entry->second;
    if (!list.had) {
        list.had = true;
        ++_uniqueTypes;
    }
    // Appended, so the newest entity is last.
    list.members.push_back(&e);
}

void World::removeType(Entity& e) {
    const std::string& T = e._type;
    // Searched from the newest: shots and monsters come and go, blocks stay.
    auto entry = _types.find(T);
    if (entry == _types.end()) return;
    auto& members = entry->second.members;
    auto it = std::find(members.rbegin(), members.rend(), &e);
    // `std::next(it).base()` is the forward iterator to the element that `it` points at.
    if (it != members.rend()) members.erase(std::next(it).base());
}

void World::registerName(Entity& e) { _entityNames[e._name] = &e; }

void World::unregisterName(Entity& e) { _entityNames.erase(e._name); }

namespace {

// Type names are a few characters: compared in place, without a call.
inline bool sameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    // Lengths are compared first, so names of different length cost one comparison.
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

}  // namespace

// Looks first in a ring of 16 recent lookups. The ring pointers stay valid because map nodes never
// move and no entry is erased.
const std::vector<Entity*>& World::typeMembers(const std::string& type) const {
    for (int i = 0; i < kTypeMemo; ++i)
        if (_typeMemoList[i] && sameName(_typeMemoName[i], type)) return *_typeMemoList[i];
    // A type without an entry is remembered as empty until the table gains
    // an entry, which forgets every name remembered.
    auto it = _types.find(type);
    const std::vector<Entity*>& members = it == _types.end() ? kNoMembers : it->second.members;
    _typeMemoName[_typeMemoNext] = type;
    _typeMemoList[_typeMemoNext] = &members;
    // Slots are reused in turn: a 17th different type overwrites slot 0. A name that is already
    // cached returns early and takes no slot.
    _typeMemoNext = (_typeMemoNext + 1) % kTypeMemo;
    return members;
}

const std::vector<Entity*>& World::typeMembers(const Types& types, size_t i) const {
    // Names past the first `kResolved` fall back to the per-world cache.
    if (i >= Types::kResolved) return typeMembers(types[i]);
    // All of the first names are resolved together whenever the key differs, for example after the
    // table gained a type or when the same `Types` is used with another world. The results are
    // stored in the `Types` object itself.
    if (types.resolvedKey_ != _typesKey) {
        const size_t n = std::min(types.size(), Types::kResolved);
        for (size_t k = 0; k < n; ++k) {
            auto it = _types.find(types[k]);
            types.resolved_[k] = it == _types.end() ? &kNoMembers : &it->second.members;
        }
        types.resolvedKey_ = _typesKey;
    }
    return *types.resolved_[i];
}

// ---- pointer ------------------------------------------------------------------

// Before an engine has made its screen the pointer reads as 0.
int World::getMouseX() const {
    double pointer = TSL::screen ? TSL::screen->getMouseX() : 0;
    // Adds `TSL::camera`, which is this world's own camera only while the world is current.
    return platform::truncToInt(pointer + TSL::camera->x);
}

int World::getMouseY() const {
    double pointer = TSL::screen ? TSL::screen->getMouseY() : 0;
    return platform::truncToInt(pointer + TSL::camera->y);
}

// ---- update and render ------------------------------------------------------

void World::update() {
    // Newest first; the next entity is read after the current one has run.
    EntityPtr e = _updateFirst;
    while (e) {
        if (e->active) {
            if (e->getTween()) e->updateTweens();
            e->update();
        }
        // The copy of the graphic pointer keeps the graphic alive while it updates. It runs even
        // for inactive entities such as those made by `addGraphic`.
        if (GraphicPtr g = e->_graphic; g && g->active) g->update();
        e = e->_updateNext;
    }
}

void World::render() {
    // A copy: an entity that changes its layer while drawing reorders the list.
    // Assigning into the kept vector reuses its storage from frame to frame.
    _renderLayers = _layerList;
    // Highest layer number first, so the lowest is drawn last. For example, [0,10] draws layer 10
    // and then layer 0. The list is in that order only if sorted since its last change.
    for (auto L = _renderLayers.rbegin(); L != _renderLayers.rend(); ++L) {
        auto last = _renderLast.find(*L);
        // A layer never used has no entry; one emptied since has an entry holding null, so its
        // loop does not run.
        if (last == _renderLast.end()) continue;
        for (Entity* e = last->second; e; e = e->_renderPrev)
            if (e->visible) e->render();
    }
}

// ---- collisions -------------------------------------------------------------

EntityPtr World::collidePoint(const std::string& type, double px, double py) {
    // Returns the newest entity of the type that contains the point, tested at the entity's own
    // position.
    for (Entity* e : newestFirst(type))
        if (e->collidePoint(e->x, e->y, px, py)) return e->self();
    return nullptr;
}

EntityPtr World::collideRect(const std::string& type, double rx, double ry, double rw, double rh) {
    for (Entity* e : newestFirst(type))
        if (e->collideRect(e->x, e->y, rx, ry, rw, rh)) return e->self();
    return nullptr;
}

void World::collidePointInto(const std::string& type, double px, double py, std::vector<EntityPtr>& into) {
    for (Entity* e : newestFirst(type))
        if (e->collidePoint(e->x, e->y, px, py)) into.push_back(e->self());
}

void World::collideRectInto(const std::string& type, double rx, double ry, double rw, double rh,
                            std::vector<EntityPtr>& into) {
    for (Entity* e : newestFirst(type))
        if (e->collideRect(e->x, e->y, rx, ry, rw, rh)) into.push_back(e->self());
}

void World::collideCircleInto(const std::string& type, double cx, double cy, double radius,
                              std::vector<EntityPtr>& into) {
    // Compares positions only, not hitboxes, and the test is strict, so a radius of 0 never
    // matches.
    const double r2 = radius * radius;
    for (Entity* e : newestFirst(type))
        if ((e->x - cx) * (e->x - cx) + (e->y - cy) * (e->y - cy) < r2) into.push_back(e->self());
}

EntityPtr World::collideLine(const std::string& type, int fromX, int fromY, int toX, int toY, int precision,
                             platform::Point* p) {
    // A precision of 0 or below is treated as 1.
    if (precision < 1) precision = 1;
    // Differences and squares in 64-bit arithmetic: 32-bit squares wrap for
    // lines longer than about 46,000 pixels.
    const int64_t dx = static_cast<int64_t>(toX) - fromX;
    const int64_t dy = static_cast<int64_t>(toY) - fromY;
    const double d = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                               static_cast<double>(dy) * static_cast<double>(dy));
    // With integer ends, a distance below 1 means both ends are equal, so the retry at precision 1
    // always reaches either the equal-ends branch or `walkLine`.
    if (d < precision) {
        if (p) {
            if (fromX == toX && fromY == toY) {
                p->x = toX;
                p->y = toY;
                return collidePoint(type, toX, toY);
            }
            // For example, precision 8 over a line of length 5 is redone stepping by 1, so that
            // `p` gets an exact free point.
            return collideLine(type, fromX, fromY, toX, toY, 1, p);
        }
        // A short line without an output point tests the start's x with the end's y.
        return collidePoint(type, fromX, toY);
    }
    return walkLine(type, fromX, fromY, toX, toY, precision, p);
}

EntityPtr World::walkLine(const std::string& type, int fromX, int fromY, int toX, int toY, int precision,
                          platform::Point* p) {
    // The longer axis steps by `precision` and the other by a proportional fraction. For example,
    // (0,0) to (10,4) at precision 2 gives a y step of 2·4/10 = 0.8 and samples (0,0), (2,0.8) up
    // to (8,3.2).
    const int64_t xDelta = std::llabs(static_cast<int64_t>(toX) - fromX);
    const int64_t yDelta = std::llabs(static_cast<int64_t>(toY) - fromY);
    double xSign = toX > fromX ? precision : -precision;
    double ySign = toY > fromY ? precision : -precision;
    double x = fromX, y = fromY;

    // Returns true when the walk ends at this sample, with `result` set.
    EntityPtr result;
    // When a hit comes with `p` at a coarse precision, the line is walked again at step 1 from the
    // previous sample to the end, to find the exact point.
    auto sample = [&]() -> bool {
        EntityPtr e = collidePoint(type, x, y);
        if (!e) return false;
        if (!p) {
            result = e;
        } else if (precision >= 2) {
            result = collideLine(type, platform::truncToInt(x - xSign), platform::truncToInt(y - ySign), toX,
                                 toY, 1, p);
        } else {
            p->x = x - xSign;
            p->y = y - ySign;
            result = e;
        }
        return true;
    };

    if (xDelta > yDelta) {
        // `xDelta` is above 0 here, so the division is defined.
        ySign = ySign * static_cast<double>(yDelta) / static_cast<double>(xDelta);
        if (xSign > 0) {
            while (x < toX) {
                if (sample()) return result;
                x += xSign;
                y += ySign;
            }
        } else {
            while (x > toX) {
                if (sample()) return result;
                x += xSign;
                y += ySign;
            }
        }
    } else {
        // `yDelta` is never 0 here: equal deltas of 0 would mean a length below 1, which
        // `collideLine` has already handled.
        xSign = xSign * static_cast<double>(xDelta) / static_cast<double>(yDelta);
        if (ySign > 0) {
            while (y < toY) {
                if (sample()) return result;
                x += xSign;
                y += ySign;
            }
        } else {
            while (y > toY) {
                if (sample()) return result;
                x += xSign;
                y += ySign;
            }
        }
    }

    // The loops stop before the end point, so it is tested here only for coarse steps. After the
    // loop, `x - xSign` is the last sample taken.
    if (precision > 1) {
        if (!p) return collidePoint(type, toX, toY);
        if (collidePoint(type, toX, toY))
            return collideLine(type, platform::truncToInt(x - xSign), platform::truncToInt(y - ySign), toX, toY,
                               1, p);
    }
    // Nothing was hit, so the whole line is free up to its end.
    if (p) {
        p->x = toX;
        p->y = toY;
    }
    return nullptr;
}

// ---- nearest ----------------------------------------------------------------

double World::squarePoints(double x1, double y1, double x2, double y2) {
    // Squared, with no root: for distances that cannot be negative, the order of the squares is
    // the order of the distances.
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

// Edges count as inside and give 0. For example, with the rect (0,0,10,10), the point (5,15) lies
// 15-10 = 5 below and gives 25, and (5,-3) lies 3 above and gives 9.
double World::squarePointRect(double px, double py, double rx, double ry, double rw, double rh) {
    const bool inX = px >= rx && px <= rx + rw;
    const bool inY = py >= ry && py <= ry + rh;
    if (inX && inY) return 0;
    if (inX) {
        double d = py > ry ? py - (ry + rh) : ry - py;
        return d * d;
    }
    if (inY) {
        double d = px > rx ? px - (rx + rw) : rx - px;
        return d * d;
    }
    double dx = px > rx ? px - (rx + rw) : rx - px;
    double dy = py > ry ? py - (ry + rh) : ry - py;
    return dx * dx + dy * dy;
}

double World::squareRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                          double h2) {
    // The overlap tests are strict, but rects whose edges touch still come out at 0 through the
    // gap formulas.
    const bool overX = x1 < x2 + w2 && x2 < x1 + w1;
    const bool overY = y1 < y2 + h2 && y2 < y1 + h1;
    if (overX && overY) return 0;
    if (overX) {
        double d = y1 > y2 ? y1 - (y2 + h2) : y2 - (y1 + h1);
        return d * d;
    }
    if (overY) {
        double d = x1 > x2 ? x1 - (x2 + w2) : x2 - (x1 + w1);
        return d * d;
    }
    // The gap can come out negative when rect 1 lies before rect 2; squaring makes the sign
    // irrelevant.
    double dx = x1 > x2 ? x1 - (x2 + w2) : x1 + w1 - x2;
    double dy = y1 > y2 ? y1 - (y2 + h2) : y1 + h1 - y2;
    return dx * dx + dy * dy;
}

template <class Distance>
EntityPtr World::nearest(const std::string& type, Distance distance) {
    // A distance equal to the starting value never wins, so a type with no members, or members all
    // scored at `kFarAway`, gives null.
    double best = kFarAway;
    Entity* near = nullptr;
    for (Entity* n : newestFirst(type)) {
        double d = distance(*n);
        // Strictly smaller, so among equal distances the first met, the newest, is kept.
        if (d < best) {
            best = d;
            near = n;
        }
    }
    return near ? near->self() : nullptr;
}

EntityPtr World::nearestToPoint(const std::string& type, double px, double py, bool useHitboxes) {
    return nearest(type, [&](Entity& n) {
        // The hitbox is the rect from (x - originX, y - originY) with the entity's width and
        // height.
        return useHitboxes ? squarePointRect(px, py, n.x - n.originX, n.y - n.originY, n.width, n.height)
                           : squarePoints(px, py, n.x, n.y);
    });
}

EntityPtr World::nearestToRect(const std::string& type, double rx, double ry, double rw, double rh) {
    return nearest(type, [&](Entity& n) {
        return squareRects(rx, ry, rw, rh, n.x - n.originX, n.y - n.originY, n.width, n.height);
    });
}

EntityPtr World::nearestToEntity(const std::string& type, const EntityPtr& e, bool useHitboxes) {
    if (useHitboxes) return nearestToRect(type, e->x - e->originX, e->y - e->originY, e->width, e->height);
    const double ex = e->x - e->originX, ey = e->y - e->originY;
    return nearest(type, [&](Entity& n) { return squarePoints(ex, ey, n.x, n.y); });
}

EntityPtr World::nearestToClass(const std::string& type, const EntityPtr& e, const ClassInfo& classType,
                                bool useHitboxes) {
    if (useHitboxes) return nearestToRect(type, e->x - e->originX, e->y - e->originY, e->width, e->height);
    const double ex = e->x - e->originX, ey = e->y - e->originY;
    // Entities of other classes are never nearer than the starting distance.
    return nearest(type, [&](Entity& n) {
        // The score `kFarAway` fails the strict test in `nearest`, so these entities are never
        // chosen.
        return n.isInstanceOf(classType) ? squarePoints(ex, ey, n.x, n.y) : kFarAway;
    });
}

// ---- lookups and counts -----------------------------------------------------

EntityPtr World::getInstance(const std::string& name) {
    auto it = _entityNames.find(name);
    // An unknown name gives null.
    return it == _entityNames.end() ? nullptr : it->second->self();
}

void World::getAll(std::vector<EntityPtr>& into) {
    // Appends to `into` without clearing it, newest first; entities still queued are not included.
    for (Entity* e = _updateFirst.get(); e; e = e->_updateNext.get()) into.push_back(e->self());
}

void World::getType(const std::string& type, std::vector<EntityPtr>& into) {
    // Newest first.
    for (Entity* e : newestFirst(type)) into.push_back(e->self());
}

void World::getClass(const ClassInfo& classType, std::vector<EntityPtr>& into) {
    for (Entity* e = _updateFirst.get(); e; e = e->_updateNext.get())
        if (e->isInstanceOf(classType)) into.push_back(e->self());
}

void World::getLayer(int layer, std::vector<EntityPtr>& into) {
    auto it = _renderLast.find(layer);
    if (it == _renderLast.end()) return;
    // Oldest first, which is the order `render` draws them in.
    for (Entity* e = it->second; e; e = e->_renderPrev) into.push_back(e->self());
}

EntityPtr World::typeFirst(const std::string& type) {
    const std::vector<Entity*>& members = typeMembers(type);
    // `back` is the newest member.
    return members.empty() ? nullptr : members.back()->self();
}

EntityPtr World::classFirst(const ClassInfo& classType) {
    for (Entity* e = _updateFirst.get(); e; e = e->_updateNext.get())
        if (e->isInstanceOf(classType)) return e->self();
    return nullptr;
}

EntityPtr World::layerFirst(int layer) {
    auto it = _renderFirst.find(layer);
    // An emptied layer keeps its map entry with null, hence the second test.
    return it == _renderFirst.end() || !it->second ? nullptr : it->second->self();
}

EntityPtr World::layerLast(int layer) {
    auto it = _renderLast.find(layer);
    return it == _renderLast.end() || !it->second ? nullptr : it->second->self();
}

int World::typeCount(const std::string& type) const {
    auto it = _types.find(type);
    // Looks up the table directly, bypassing the lookup cache.
    return it == _types.end() ? 0 : static_cast<int>(it->second.members.size());
}

int World::classCount(const std::string& className) const {
    auto it = _classCount.find(className);
    return it == _classCount.end() ? 0 : it->second;
}

int World::layerCount(int layer) const {
    auto it = _layerCount.find(layer);
    return it == _layerCount.end() ? 0 : it->second;
}

EntityPtr World::getFirst() { return _updateFirst; }

// The front is the lowest layer number only while the list is sorted, which holds from one list
// update until a layer is added or emptied.
int World::getLayerNearest() const { return _layerList.empty() ? 0 : _layerList.front(); }

int World::getLayerFarthest() const { return _layerList.empty() ? 0 : _layerList.back(); }

// The newest entity of the first layer, which is drawn last.
EntityPtr World::getNearest() { return _layerList.empty() ? nullptr : layerFirst(_layerList.front()); }

EntityPtr World::getFarthest() { return _layerList.empty() ? nullptr : layerLast(_layerList.back()); }

// ---- order within a layer ---------------------------------------------------

void World::detachFromLayer(Entity& e) {
    // Leaves `_layerList` and the counts alone: every caller reinserts the entity into the same
    // layer straight away.
    const int L = e._layer;
    if (e._renderPrev) e._renderPrev->_renderNext = e._renderNext;
    else _renderFirst[L] = e._renderNext;
    if (e._renderNext) e._renderNext->_renderPrev = e._renderPrev;
    else _renderLast[L] = e._renderPrev;
    e._renderPrev = nullptr;
    e._renderNext = nullptr;
}

void World::insertAbove(Entity& e, Entity* below) {
    // `below` must be non-null and linked in the same layer.
    const int L = e._layer;
    e._renderNext = below;
    e._renderPrev = below->_renderPrev;
    if (below->_renderPrev) below->_renderPrev->_renderNext = &e;
    else _renderFirst[L] = &e;
    below->_renderPrev = &e;
}

void World::insertBelow(Entity& e, Entity* above) {
    const int L = e._layer;
    e._renderPrev = above;
    e._renderNext = above->_renderNext;
    if (above->_renderNext) above->_renderNext->_renderPrev = &e;
    else _renderLast[L] = &e;
    above->_renderNext = &e;
}

// The reordering works on this world's layer lists only: an entity queued here
// while still linked in another world is refused.
bool World::bringToFront(const EntityPtr& e) {
    // `_renderPrev` is null when the entity is already at the front, which gives false. Otherwise
    // the layer keeps another entity after detaching, so `_renderFirst` is non-null.
    if (e->_world != this || e->_linkedWorld != this || !e->_renderPrev) return false;
    detachFromLayer(*e);
    insertAbove(*e, _renderFirst[e->_layer]);
    return true;
}

bool World::sendToBack(const EntityPtr& e) {
    if (e->_world != this || e->_linkedWorld != this || !e->_renderNext) return false;
    detachFromLayer(*e);
    insertBelow(*e, _renderLast[e->_layer]);
    return true;
}

bool World::bringForward(const EntityPtr& e) {
    if (e->_world != this || e->_linkedWorld != this || !e->_renderPrev) return false;
    // Inserting above its former front neighbour moves the entity one place toward the front.
    Entity* above = e->_renderPrev;
    detachFromLayer(*e);
    insertAbove(*e, above);
    return true;
}

bool World::sendBackward(const EntityPtr& e) {
    if (e->_world != this || e->_linkedWorld != this || !e->_renderNext) return false;
    Entity* below = e->_renderNext;
    detachFromLayer(*e);
    insertBelow(*e, below);
    return true;
}

// Reads the entity's links only, so an unlinked entity reads as both at the front and at the back.
bool World::isAtFront(const EntityPtr& e) const { return !e->_renderPrev; }

bool World::isAtBack(const EntityPtr& e) const { return !e->_renderNext; }

// ---- recycling --------------------------------------------------------------

EntityPtr World::recycle(const EntityPtr& e) {
    // An entity that does not belong to this world is returned untouched.
    if (e->_world != this) return e;
    // Pushing an entity that is still on its stack would close the stack into a loop.
    if (!e->_recycled) {
        // The stack owns the entity through shared references, so it outlives its removal from the
        // lists.
        EntityPtr& head = _recycled[e->_class()];
        e->_recycleNext = head;
        head = e;
        e->_recycled = true;
    }
    // Queued like any removal; the entity leaves the lists at the next `updateLists`.
    return remove(e);
}

EntityPtr World::create(const ClassInfo& classType, const std::function<EntityPtr()>& factory,
                        bool addToWorld) {
    EntityPtr e;
    // The factory runs only when the class has no stack or its stack is empty.
    auto it = _recycled.find(classType.name());
    if (it != _recycled.end() && it->second) {
        e = it->second;
        it->second = e->_recycleNext;
        e->_recycleNext = nullptr;
        e->_recycled = false;
    } else {
        e = factory();
    }
    // With `addToWorld` false the entity is returned without being queued.
    return addToWorld ? add(e) : e;
}

void World::clearRecycled(const std::string& className) {
    // `operator[]` makes an empty entry for a class never recycled.
    EntityPtr& head = _recycled[className];
    EntityPtr e = std::move(head);
    while (e) {
        // Unlinked one at a time so that a long stack does not free itself recursively.
        EntityPtr next = std::move(e->_recycleNext);
        e->_recycled = false;
        e = std::move(next);
    }
    head = nullptr;
}

void World::clearRecycledAll() {
    // Names are gathered first, so the map is not changed while it is being iterated; empty stacks
    // are skipped.
    std::vector<std::string> names;
    for (const auto& entry : _recycled)
        if (entry.second) names.push_back(entry.second->_class());
    for (const std::string& n : names) clearRecycled(n);
}

}  // namespace tessel
