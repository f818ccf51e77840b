#pragma once
// Holds a list of tweens, newest first, and advances them once per step.
// Worlds and entities are tweeners; TSL::tweener holds the global ones.

#include <memory>

#include "tessel/Object.h"
#include "tessel/Tween.h"

namespace tessel {

class Tweener : public Object {
public:
    TESSEL_REFLECT()

    Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;
    ~Tweener() override;

    bool active = true;
    // Drop every tween when a world stops being current or an entity leaves its world.
    bool autoClear = false;

    // hasTween: the list is not empty.
    virtual bool getTween() const { return _tween != nullptr; }
    virtual void updateTweens();
    virtual void clearTweens();
    virtual TweenPtr removeTween(const TweenPtr& t);
    virtual TweenPtr addTween(const TweenPtr& t, bool start = false);
    // Per-step hook of worlds and entities.
    virtual void update() {}

    // The most recently added tween; the rest follow through `_next`.
    TweenPtr _tween;
};

using TweenerPtr = std::shared_ptr<Tweener>;

}  // namespace tessel
