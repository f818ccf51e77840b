#pragma once
// A timed progress from 0 to 1, advanced once per step by the tweener that
// holds it. With the engine's fixed step the duration counts steps, else
// seconds.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tessel/Object.h"

namespace tessel {

class Tweener;

// What a tween does when it reaches its end.
enum class TweenType { Persist = 0, Looping = 1, OneShot = 2 };

// "TweenType.Persist", "TweenType.Looping", "TweenType.OneShot".
std::string toString(TweenType t);
// The value of that name ("Persist", "Looping", "OneShot"), or nothing.
std::optional<TweenType> tweenTypeFromName(const std::string& name);

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public Object {
public:
    TESSEL_REFLECT()

    using Callback = std::function<void()>;
    using Ease = std::function<double(double)>;

    explicit Tween(double duration, TweenType type = TweenType::Persist, Callback complete = nullptr,
                   Ease ease = nullptr);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    bool active = false;
    // Called each time the tween finishes.
    Callback complete;

    virtual double getScale() const { return _t; }
    virtual double setPercent(double value);
    virtual double getPercent() const { return _time / _target; }
    virtual void finish();
    virtual void start();
    virtual void update();

    TweenType _type;
    Ease _ease;
    double _t = 0;
    double _time = 0;
    double _target;
    bool _finish = false;

    // Owned by the tweener's list; `_parent` and `_prev` only point back.
    Tweener* _parent = nullptr;
    Tween* _prev = nullptr;
    TweenPtr _next;

protected:
    // _time / _target, through the easing function strictly inside (0, 1).
    double easedProgress() const;
};

}  // namespace tessel
