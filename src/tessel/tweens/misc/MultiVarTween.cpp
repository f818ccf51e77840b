/*
 * Moves several named numeric members of one object in step. `tween` reads each member's start and
 * its distance to the target taken from the container's fields, then starts the base tween. Each
 * `update` writes start + range × the base tween's `_t` back into the object. TSL::tween chooses
 * which tweener holds the new tween and registers it there.
 */
#include "tessel/tweens/misc/MultiVarTween.h"

#include <cmath>

#include "tessel/Error.h"
#include "tessel/Tweener.h"

namespace tessel::tweens::misc {

TESSEL_DEFINE_CLASS(MultiVarTween, "tessel.tweens.misc.MultiVarTween", tessel::Tween) {}

MultiVarTween::MultiVarTween(Callback complete, TweenType type)
    : Tween(0, type, std::move(complete), nullptr) {}

void MultiVarTween::tween(const ObjectPtr& object, const Value& properties, double duration,
                          Ease ease) {
    _object = object;
    // Clearing first lets a tween be reused with another object or target set without keeping
    // earlier members.
    _vars.clear();
    _start.clear();
    _range.clear();
    _target = duration;
    _ease = std::move(ease);

    std::vector<std::string> names;
    ObjectPtr container;
    if (auto p = std::get_if<ObjectPtr>(&properties); p && *p) {
        container = *p;
        // Only the container's reflected fields become targets; a text container leaves `names`
        // empty, so nothing moves.
        names = container->classInfo().fieldNames();
    } else if (!std::holds_alternative<std::string>(properties)) {
        // A text is a container without fields; anything else is no container.
        throw Error("Unsupported MultiVar properties container - use Object containing key/value pairs.");
    }

    for (const std::string& p : names) {
        double a = 0;
        // A null object, or a member it lacks, starts from 0: a target field x = 10 with no x on
        // the object gives start 0 and range 10.
        if (object && object->hasMember(p)) a = toNumber(object->getMember(p));
        // Only the start value is checked; the target value read from the container is not.
        if (std::isnan(a)) throw Error("The property \"" + p + "\" is not numeric.");
        _vars.push_back(p);
        _start.push_back(a);
        _range.push_back(toNumber(container->getMember(p)) - a);
    }
    // Started only after the three parallel lists are filled, so every index i names the same
    // member in each list.
    start();
}

void MultiVarTween::update() {
    Tween::update();
    // The object is held weakly, so the base update still runs after it is gone, but no more
    // writes happen.
    ObjectPtr object = _object.lock();
    if (!object) return;
    for (size_t i = _vars.size(); i-- > 0;) object->setMember(_vars[i], Value(_start[i] + _range[i] * _t));
}

}  // namespace tessel::tweens::misc

namespace tessel {

std::shared_ptr<tweens::misc::MultiVarTween> TSL::tween(const ObjectPtr& object, const Value& values,
                                                        double duration) {
    return tween(object, values, duration, TweenOptions{});
}

std::shared_ptr<tweens::misc::MultiVarTween> TSL::tween(const ObjectPtr& object, const Value& values,
                                                        double duration,
                                                        const TweenOptions& options) {
    // The holder is picked in order: the tweener given in the options, then the object itself if
    // it is a Tweener, then the global tweener.
    std::shared_ptr<Tweener> holder = options.tweener;
    // Entities and worlds hold their own tweens.
    if (!holder) holder = std::dynamic_pointer_cast<Tweener>(object);
    if (!holder) holder = tweener;
    auto t = std::make_shared<tweens::misc::MultiVarTween>(
        options.complete, options.type.value_or(TweenType::OneShot));
    t->tween(object, values, duration, options.ease);
    holder->addTween(t);
    return t;
}

}  // namespace tessel
