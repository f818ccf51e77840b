#pragma once
// A tween that moves several numeric members of one object at once, each from
// its value when `tween` is called to a target, all along the same eased
// progress. Members are reached by name through the object's member table.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessel/Object.h"
#include "tessel/TSL.h"
#include "tessel/Tween.h"

namespace tessel::tweens::misc {

class MultiVarTween : public Tween {
public:
    TESSEL_REFLECT()

    explicit MultiVarTween(Callback complete = nullptr, TweenType type = TweenType::Persist);

    // Records the members named by `properties` (a reflected object whose
    // fields name the targets, or a text, which names none) and starts.
    // Throws when `properties` is no such container, or when a member of
    // `object` does not read as a number.
    void tween(const ObjectPtr& object, const Value& properties, double duration,
               Ease ease = nullptr);
    void update() override;

    // Not an owner: a tween held by the very entity it moves must not keep
    // that entity alive. A vanished object takes no more writes.
    std::weak_ptr<Object> _object;
    std::vector<std::string> _vars;
    std::vector<double> _start;
    std::vector<double> _range;
};

using MultiVarTweenPtr = std::shared_ptr<MultiVarTween>;

}  // namespace tessel::tweens::misc

namespace tessel {

// What TSL::tween may change from its defaults; an empty field keeps the default.
struct TSL::TweenOptions {
    std::optional<TweenType> type;
    Tween::Callback complete;
    Tween::Ease ease;
    std::shared_ptr<Tweener> tweener;
};

}  // namespace tessel
