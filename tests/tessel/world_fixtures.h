#pragma once
// Entities and graphics that record what the world does to them, for the
// world, entity and query tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tessel/Entity.h"
#include "tessel/Graphic.h"
#include "tessel/World.h"

namespace tessel::testing {

using Log = std::vector<std::string>;

// An entity that writes "update a", "added a", "removed a", "render a" into a
// shared log and runs optional actions from its hooks.
class Recorder : public Entity {
public:
    Recorder(std::string tag, Log& log, double x = 0, double y = 0)
        : Entity(x, y), tag(std::move(tag)), log(&log) {}

    void update() override {
        log->push_back("update " + tag);
        if (onUpdate) onUpdate();
    }
    void added() override {
        log->push_back("added " + tag);
        if (onAdded) onAdded();
    }
    void removed() override {
        log->push_back("removed " + tag);
        if (onRemoved) onRemoved();
    }
    void render() override { log->push_back("render " + tag); }

    std::string tag;
    Log* log;
    std::function<void()> onUpdate, onAdded, onRemoved;
};

inline std::shared_ptr<Recorder> recorder(const std::string& tag, Log& log, double x = 0, double y = 0) {
    return std::make_shared<Recorder>(tag, log, x, y);
}

// A solid box of the given type.
inline EntityPtr box(const std::string& type, double x, double y, int w, int h) {
    auto e = std::make_shared<Entity>(x, y);
    e->width = w;
    e->height = h;
    e->setType(type);
    return e;
}

// The tags of the entities, in the order given.
inline std::vector<std::string> tags(const std::vector<EntityPtr>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) {
        auto r = std::dynamic_pointer_cast<Recorder>(e);
        out.push_back(r ? r->tag : e->toString());
    }
    return out;
}

// One engine step as the frame loop runs it: updates, then the list changes.
inline void step(World& w) {
    w.update();
    w.updateLists();
}

}  // namespace tessel::testing
