#pragma once
// A scene: the entities that are updated and drawn together. Adding and
// removing are queued and applied once per step by updateLists, so the lists
// never change while they are walked.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geom.h"
#include "tessel/Entity.h"
#include "tessel/Tweener.h"

namespace tessel {

class World : public Tweener {
public:
    TESSEL_REFLECT()

    World();
    // Entities and the world's tables point into each other: a world is never copied.
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    // When false the engine does not call render.
    bool visible = true;
    // While the world is current this is the very object TSL::camera holds.
    std::shared_ptr<platform::Point> camera;

    // Hooks.
    void update() override;
    virtual void render();
    virtual void begin() {}
    virtual void end() {}
    virtual void focusGained() {}
    virtual void focusLost() {}
    // The pointer in world pixels: the screen's pointer plus the engine camera.
    virtual int getMouseX() const;
    virtual int getMouseY() const;

    // Queueing.
    virtual EntityPtr add(const EntityPtr& e);
    virtual EntityPtr remove(const EntityPtr& e);
    virtual void removeAll();
    template <class List>
    void addList(const List& list) {
        for (const auto& e : list) add(e);
    }
    template <class List>
    void removeList(const List& list) {
        for (const auto& e : list) remove(e);
    }
    virtual EntityPtr addGraphic(const GraphicPtr& graphic, int layer = 10, double x = 0, double y = 0);
    virtual EntityPtr addMask(const MaskPtr& mask, const std::string& type, int x = 0, int y = 0);
    virtual void updateLists();

    // Collisions by type.
    virtual EntityPtr collidePoint(const std::string& type, double px, double py);
    virtual EntityPtr collideRect(const std::string& type, double rx, double ry, double rw, double rh);
    virtual void collidePointInto(const std::string& type, double px, double py,
                                  std::vector<EntityPtr>& into);
    virtual void collideRectInto(const std::string& type, double rx, double ry, double rw, double rh,
                                 std::vector<EntityPtr>& into);
    virtual void collideCircleInto(const std::string& type, double cx, double cy, double radius,
                                   std::vector<EntityPtr>& into);
    // The first entity met stepping from the start to the end; `p`, when
    // given, receives the last free point.
    virtual EntityPtr collideLine(const std::string& type, int fromX, int fromY, int toX, int toY,
                                  int precision = 1, platform::Point* p = nullptr);

    // Nearest; among equal distances the first in type order wins.
    virtual EntityPtr nearestToPoint(const std::string& type, double px, double py,
                                     bool useHitboxes = false);
    virtual EntityPtr nearestToRect(const std::string& type, double rx, double ry, double rw, double rh);
    virtual EntityPtr nearestToEntity(const std::string& type, const EntityPtr& e, bool useHitboxes = false);
    virtual EntityPtr nearestToClass(const std::string& type, const EntityPtr& e, const ClassInfo& classType,
                                     bool useHitboxes = false);

    static double squarePoints(double x1, double y1, double x2, double y2);
    static double squarePointRect(double px, double py, double rx, double ry, double rw, double rh);
    static double squareRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                              double h2);

    // Lookups and counts.
    virtual EntityPtr getInstance(const std::string& name);
    virtual void getAll(std::vector<EntityPtr>& into);
    virtual void getType(const std::string& type, std::vector<EntityPtr>& into);
    virtual void getClass(const ClassInfo& classType, std::vector<EntityPtr>& into);
    virtual void getLayer(int layer, std::vector<EntityPtr>& into);
    virtual EntityPtr typeFirst(const std::string& type);
    virtual EntityPtr classFirst(const ClassInfo& classType);
    virtual EntityPtr layerFirst(int layer);
    virtual EntityPtr layerLast(int layer);
    virtual int typeCount(const std::string& type) const;
    virtual int classCount(const std::string& className) const;
    virtual int layerCount(int layer) const;
    virtual int getCount() const { return _count; }
    virtual EntityPtr getFirst();
    virtual int getLayers() const { return static_cast<int>(_layerList.size()); }
    virtual int getLayerNearest() const;
    virtual int getLayerFarthest() const;
    virtual EntityPtr getNearest();
    virtual EntityPtr getFarthest();
    virtual int getUniqueTypes() const { return _uniqueTypes; }

    // Order within a layer.
    virtual bool bringToFront(const EntityPtr& e);
    virtual bool sendToBack(const EntityPtr& e);
    virtual bool bringForward(const EntityPtr& e);
    virtual bool sendBackward(const EntityPtr& e);
    virtual bool isAtFront(const EntityPtr& e) const;
    virtual bool isAtBack(const EntityPtr& e) const;

    // Recycling, one stack per class, keyed by the class's dotted name.
    virtual EntityPtr recycle(const EntityPtr& e);
    // Pops the class's stack, or makes a new instance with `factory`.
    virtual EntityPtr create(const ClassInfo& classType, const std::function<EntityPtr()>& factory,
                             bool addToWorld = true);
    template <class T>
    std::shared_ptr<T> create(bool addToWorld = true) {
        return std::static_pointer_cast<T>(
            create(T::staticClassInfo(), [] { return std::make_shared<T>(); }, addToWorld));
    }
    virtual void clearRecycled(const std::string& className);
    virtual void clearRecycledAll();

protected:
    friend class Entity;

    // Makes the table entries of a class and a type whose entities join only
    // in play, as if an earlier world had met them, so that the first of
    // them makes none in the step it comes.
    void expect(const std::string& className, const std::string& type);

    // List keeping; Entity calls the render, type and name pairs when a linked
    // entity changes its layer, type or name.
    void addUpdate(Entity& e);
    void removeUpdate(Entity& e);
    void addRender(Entity& e);
    void removeRender(Entity& e);
    void addType(Entity& e);
    void removeType(Entity& e);
    void registerName(Entity& e);
    void unregisterName(Entity& e);
    static int layerSort(int a, int b) { return a > b ? 1 : (a < b ? -1 : 0); }

    // The entities of a type, the newest last.
    const std::vector<Entity*>& typeMembers(const std::string& type) const;
    // The same for the i-th name of `types`; the first few names are looked
    // up once for as long as the table keeps its entries.
    const std::vector<Entity*>& typeMembers(const Types& types, size_t i) const;
    struct NewestFirst {
        const std::vector<Entity*>& members;
        auto begin() const { return members.rbegin(); }
        auto end() const { return members.rend(); }
    };
    NewestFirst newestFirst(const std::string& type) const { return {typeMembers(type)}; }

    std::vector<EntityPtr> _add;
    std::vector<EntityPtr> _remove;
    EntityPtr _updateFirst;
    int _count = 0;
    // Per layer: the entity that joined it last (drawn on top) and first.
    std::map<int, Entity*> _renderFirst;
    std::map<int, Entity*> _renderLast;
    // Layers holding at least one entity; ascending after a list update that sorted it.
    std::vector<int> _layerList;
    std::map<int, int> _layerCount;
    bool _layerSort = false;
    std::unordered_map<std::string, int> _classCount;
    // Each type's entities, the newest last: walked backwards, newest first.
    // An array rather than links: a collision walk through a thousand blocks
    // knows the next entity's address without waiting for the last one.
    // `had` is false for an entry made ahead (see knownTypes) until an
    // entity of this world joins the type.
    struct TypeList {
        std::vector<Entity*> members;
        bool had = false;
    };
    std::unordered_map<std::string, TypeList> _types;
    // The type lists asked for last (every block asks for the player in
    // every step, and a moving body probes a dozen types): short names
    // compared beat hashing the name each time. The map's values stay where
    // they are, as no entry is ever erased.
    static constexpr int kTypeMemo = 16;
    mutable std::string _typeMemoName[kTypeMemo];
    mutable const std::vector<Entity*>* _typeMemoList[kTypeMemo] = {};
    mutable int _typeMemoNext = 0;
    // Names the table's state: a new key for each world and each entry it
    // gains (a type that had none is then no longer empty for good), so no
    // list looked up under an older key is used. Keys are never reused.
    uint64_t _typesKey = 0;
    void typesChanged();
    int _uniqueTypes = 0;  // types that have had an entity in this world
    // Every type and class name a world of this process has met.
    struct KnownType {
        std::string name;
        size_t most = 0;  // the most entities of the type a world held at once
    };
    static std::vector<KnownType>& knownTypes();
    static std::vector<std::string>& knownClasses();
    std::unordered_map<std::string, EntityPtr> _recycled;
    std::unordered_map<std::string, Entity*> _entityNames;
    // render's copy of the layer list, kept to spare an allocation per frame.
    std::vector<int> _renderLayers;

private:
    // Unlinks a linked entity and runs its `removed` hook.
    void unlink(const EntityPtr& e);
    // Applies, at once, the queued removal of an entity linked here.
    void unlinkPending(const EntityPtr& e);
    void link(const EntityPtr& e);
    void detachFromLayer(Entity& e);
    void insertAbove(Entity& e, Entity* below);
    void insertBelow(Entity& e, Entity* above);
    // The entity of `type` with the smallest `distance`; the first in type order among equals.
    template <class Distance>
    EntityPtr nearest(const std::string& type, Distance distance);
    EntityPtr walkLine(const std::string& type, int fromX, int fromY, int toX, int toY, int precision,
                       platform::Point* p);
};

using WorldPtr = std::shared_ptr<World>;

}  // namespace tessel
