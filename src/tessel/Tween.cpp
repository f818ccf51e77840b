/*
 * Runs a tween's clock. start resets it. update adds one step in fixed mode, or else the elapsed
 * seconds, and raises _finish at the end. finish, called by the owner once that flag is up,
 * applies the type's end rule and then runs the callback. The progress users read is _t, eased
 * only strictly between 0 and 1. The reflection table exposes the timing fields, a writable
 * percent and a read-only scale.
 */
#include "tessel/Tween.h"

#include <cmath>

#include "tessel/TSL.h"
#include "tessel/Tweener.h"

namespace tessel {

// Values outside the three cases fall through to the Persist name.
std::string toString(TweenType t) {
    switch (t) {
        case TweenType::Persist: return "TweenType.Persist";
        case TweenType::Looping: return "TweenType.Looping";
        case TweenType::OneShot: return "TweenType.OneShot";
    }
    return "TweenType.Persist";
}

// Names are matched exactly, without the prefix that toString adds.
std::optional<TweenType> tweenTypeFromName(const std::string& name) {
    if (name == "Persist") return TweenType::Persist;
    if (name == "Looping") return TweenType::Looping;
    if (name == "OneShot") return TweenType::OneShot;
    return std::nullopt;
}

TESSEL_DEFINE_CLASS(Tween, "tessel.Tween", Object) {
    using reflect::plainField;
    plainField(info, "active", &Tween::active);
    plainField(info, "_t", &Tween::_t);
    plainField(info, "_time", &Tween::_time);
    plainField(info, "_target", &Tween::_target);
    info.field(
        "percent", [](Object& o) -> Value { return static_cast<Tween&>(o).getPercent(); },
        [](Object& o, const Value& v) { static_cast<Tween&>(o).setPercent(toNumber(v)); });
    info.field(
        "scale", [](Object& o) -> Value { return static_cast<Tween&>(o).getScale(); }, nullptr);
}

Tween::Tween(double duration, TweenType type, Callback complete_, Ease ease)
    : complete(std::move(complete_)), _type(type), _ease(std::move(ease)), _target(duration) {}

// Only the clock moves: with a duration of 60, 0.5 sets _time to 30, and _t catches up on the next
// update.
double Tween::setPercent(double value) {
    _time = _target * value;
    return _time;
}

double Tween::easedProgress() const {
    double t = _time / _target;
    // The endpoints bypass the ease, so 0 and 1 stay exact whatever the function returns there.
    if (_ease && t > 0 && t < 1) t = _ease(t);
    return t;
}

void Tween::start() {
    _time = 0;
    // A zero-length tween would divide by zero on its first update: it never runs.
    active = _target != 0;
}

void Tween::update() {
    _time += TSL::fixed ? 1.0 : TSL::elapsed;
    _t = easedProgress();
    // Overshoot is reported as exactly 1; the owner calls finish when it sees _finish.
    if (_time >= _target) {
        _t = 1;
        _finish = true;
    }
}

void Tween::finish() {
    // A one-shot tween may be held only by its list: keep it alive until the
    // callback has run.
    TweenPtr self = std::static_pointer_cast<Tween>(weak_from_this().lock());
    switch (_type) {
        case TweenType::Persist:
            _time = _target;
            active = false;
            break;
        case TweenType::Looping:
            // The remainder sets _t for this step (duration 10 and time 10.5 give 0.5); start then
            // puts _time back to 0.
            _time = std::fmod(_time, _target);
            _t = easedProgress();
            start();
            break;
        case TweenType::OneShot:
            _time = _target;
            active = false;
            if (_parent && self) _parent->removeTween(self);
            break;
    }
    // Cleared before the callback, so a callback that restarts or updates the tween starts from a
    // lowered flag.
    _finish = false;
    if (complete) complete();
}

}  // namespace tessel
