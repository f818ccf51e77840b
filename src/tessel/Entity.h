#pragma once
// The engine's game object: a position, an integer hitbox, an optional graphic
// and mask, a render layer, a collision type and a name. It belongs to at most
// one world, which links it into its update, layer and type lists.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/geom.h"
#include "tessel/Graphic.h"
#include "tessel/Mask.h"
#include "tessel/Tweener.h"

namespace tessel {

class World;
class Entity;
using EntityPtr = std::shared_ptr<Entity>;

// One collision type or several, as the type queries and the moves take
// them; empty stands for none.
class Types {
public:
    Types() = default;
    Types(const char* type) {  // NOLINT: a single type reads as a string literal
        if (type) list_.emplace_back(type);
    }
    Types(std::string type) : list_{std::move(type)} {}  // NOLINT
    Types(std::vector<std::string> types) : list_(std::move(types)) {}  // NOLINT
    Types(std::initializer_list<std::string> types) : list_(types) {}

    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    const std::string& operator[](size_t i) const { return list_[i]; }
    std::vector<std::string>::const_iterator begin() const { return list_.begin(); }
    std::vector<std::string>::const_iterator end() const { return list_.end(); }

private:
    friend class World;

    std::vector<std::string> list_;
    // The type lists of the first few names as the world of `resolvedKey_`
    // last found them (see World::typeMembers): a body probing the same
    // types pixel after pixel looks them up once, not once per probe.
    static constexpr size_t kResolved = 6;
    mutable uint64_t resolvedKey_ = 0;
    mutable const std::vector<Entity*>* resolved_[kResolved] = {};
};

class Entity : public Tweener {
public:
    TESSEL_REFLECT()

    explicit Entity(double x = 0, double y = 0, GraphicPtr graphic = nullptr, MaskPtr mask = nullptr);
    ~Entity() override;

    bool visible = true;
    // Finds others and is found by others only while set.
    bool collidable = true;
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    // The box's left edge is x - originX, its top edge y - originY.
    int originX = 0;
    int originY = 0;
    // Drawn into this bitmap instead of TSL::buffer when set.
    platform::BitmapDataPtr renderTarget;

    // Hooks.
    virtual void added() {}
    virtual void removed() {}
    virtual void render();
    // A step of moveBy met `e`; the move along that axis ends whatever these do.
    virtual void moveCollideX(const EntityPtr& e);
    virtual void moveCollideY(const EntityPtr& e);

    // Collision queries. (px, py) is where this entity is imagined to stand;
    // its real position is restored before they return.
    virtual EntityPtr collide(const std::string& type, double px, double py);
    virtual EntityPtr collideTypes(const Types& types, double px, double py);
    virtual EntityPtr collideWith(const EntityPtr& e, double px, double py);
    virtual bool collideRect(double px, double py, double rX, double rY, double rWidth, double rHeight);
    virtual bool collidePoint(double px, double py, double pX, double pY);
    virtual void collideInto(const std::string& type, double px, double py, std::vector<EntityPtr>& array);
    virtual void collideTypesInto(const Types& types, double px, double py, std::vector<EntityPtr>& array);
    // False only when no probe of collideTypes(types, px, py) can find
    // anything for any (px, py) with minX <= px <= maxX and minY <= py <=
    // maxY: one walk along the lists answers for a whole pixel-by-pixel move,
    // which then needs no probe. True when something's box meets the box
    // this entity sweeps over that range (its mask may still miss it).
    bool mayCollideTypesWithin(const Types& types, double minX, double minY, double maxX, double maxY);

    // Properties.
    virtual bool getOnCamera();
    virtual World* getWorld() const { return _world; }
    virtual double getHalfWidth() const { return width * 0.5; }
    virtual double getHalfHeight() const { return height * 0.5; }
    virtual double getCenterX() const { return getLeft() + width * 0.5; }
    virtual double getCenterY() const { return getTop() + height * 0.5; }
    virtual double getLeft() const { return x - originX; }
    virtual double getRight() const { return getLeft() + width; }
    virtual double getTop() const { return y - originY; }
    virtual double getBottom() const { return getTop() + height; }
    virtual int getLayer() const { return _layer; }
    virtual int setLayer(int value);
    virtual const std::string& getType() const { return _type; }
    virtual const std::string& setType(const std::string& value);
    virtual MaskPtr getMask() const { return _mask; }
    virtual MaskPtr setMask(const MaskPtr& value);
    virtual GraphicPtr getGraphic() const { return _graphic; }
    virtual GraphicPtr setGraphic(const GraphicPtr& value);
    // Shows `g` besides the current graphic: both go into a Graphiclist
    // (the current one first) unless the graphic already is one.
    virtual GraphicPtr addGraphic(const GraphicPtr& g);
    virtual const std::string& getName() const { return _name; }
    virtual const std::string& setName(const std::string& value);

    // Hitbox.
    virtual void setHitbox(int width = 0, int height = 0, int originX = 0, int originY = 0);
    virtual void setHitboxTo(const ObjectPtr& o);
    virtual void setOrigin(int x = 0, int y = 0);
    virtual void centerOrigin();
    virtual void clampHorizontal(double left, double right, double padding = 0);
    virtual void clampVertical(double top, double bottom, double padding = 0);

    // Distances.
    virtual double distanceFrom(const EntityPtr& e, bool useHitboxes = false);
    virtual double distanceToPoint(double px, double py, bool useHitbox = false);
    virtual double distanceToRect(double rx, double ry, double rwidth, double rheight);

    // Movement in whole pixels; `solidType` names the types that stop it.
    virtual void moveBy(double dx, double dy, const Types& solidType = {}, bool sweep = false);
    virtual void moveTo(double px, double py, const Types& solidType = {}, bool sweep = false);
    virtual void moveTowards(double px, double py, double amount, const Types& solidType = {},
                             bool sweep = false);

    // The dotted name of the run-time class ("tessel.Entity", "TheMonster").
    const std::string& _class() const { return className(); }
    std::string toString() const override { return className(); }

    // Stands for this entity's own box when another entity's mask tests it.
    MaskPtr HITBOX;

    // Position saved while a query places the entity elsewhere.
    double _x = 0;
    double _y = 0;
    // Sub-pixel remainders carried between moveBy calls.
    double _moveX = 0;
    double _moveY = 0;
    // Shared scratch points (TSL::point and TSL::point2).
    platform::PointPtr _point;
    platform::PointPtr _camera;

    // Linked into its world's lists.
    bool isAdded() const { return _added; }

private:
    friend class World;

    EntityPtr self() { return std::static_pointer_cast<Entity>(shared_from_this()); }
    // The box test of the collision queries, then the masks; whether this
    // entity itself may collide is for the caller to ask.
    bool touches(Entity& e);
    // touches, for an entity whose box is known to meet this one's.
    bool touchesMet(Entity& e);
    // The newest of `members` this entity, where it stands, touches.
    Entity* newestTouched(const std::vector<Entity*>& members);
    void placeAt(double px, double py) {
        _x = x;
        _y = y;
        x = px;
        y = py;
    }
    void restore() {
        x = _x;
        y = _y;
    }

    MaskPtr _mask;
    GraphicPtr _graphic;
    std::string _type;
    std::string _name;
    int _layer = 10;

    // The world this entity belongs to or is queued to join.
    World* _world = nullptr;
    bool _added = false;
    // The world whose lists hold the entity. It differs from `_world` while a
    // removal, or a move to another world, waits for the next list update, and
    // it is what re-linking and unlinking must use.
    World* _linkedWorld = nullptr;

    // List links, owned by the world: `Next` leads to the entity linked
    // before, `Prev` to the one linked after. The update list owns its
    // entities; the layer lists (and the world's type arrays) only point
    // into it.
    Entity* _updatePrev = nullptr;
    EntityPtr _updateNext;
    Entity* _renderPrev = nullptr;
    Entity* _renderNext = nullptr;
    EntityPtr _recycleNext;
    bool _recycled = false;
};

}  // namespace tessel
