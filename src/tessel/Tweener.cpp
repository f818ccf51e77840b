#include "tessel/Tweener.h"

#include "tessel/Error.h"

namespace tessel {

TESSEL_DEFINE_CLASS(Tweener, "tessel.Tweener", Object) {
    using reflect::plainField;
    plainField(info, "active", &Tweener::active);
    plainField(info, "autoClear", &Tweener::autoClear);
    info.field(
        "hasTween", [](Object& o) -> Value { return static_cast<Tweener&>(o).getTween(); }, nullptr);
}

Tweener::~Tweener() {
    // Tweens held elsewhere must not point back at a tweener that is gone; the
    // chain is cut one link at a time so a long list does not recurse.
    TweenPtr t = std::move(_tween);
    while (t) {
        TweenPtr next = std::move(t->_next);
        t->_prev = nullptr;
        t->_parent = nullptr;
        t->active = false;
        t = std::move(next);
    }
}

TweenPtr Tweener::addTween(const TweenPtr& t, bool start) {
    if (t->_parent) throw Error("Cannot add a Tween object more than once.");
    t->_parent = this;
    t->_next = _tween;
    if (_tween) _tween->_prev = t.get();
    _tween = t;
    if (start) t->start();
    return t;
}

TweenPtr Tweener::removeTween(const TweenPtr& t) {
    if (t->_parent != this) throw Error("Core object does not contain Tween.");
    // `t` may name a link of the list itself (a predecessor's `_next`), which
    // the unlinking overwrites: work on an owned copy.
    TweenPtr keep = t;
    if (keep->_next) keep->_next->_prev = keep->_prev;
    if (keep->_prev) keep->_prev->_next = keep->_next;
    else _tween = keep->_next;
    keep->_next = nullptr;
    keep->_prev = nullptr;
    keep->_parent = nullptr;
    keep->active = false;
    return keep;
}

void Tweener::clearTweens() {
    TweenPtr t = _tween;
    while (t) {
        TweenPtr next = t->_next;
        removeTween(t);
        t = std::move(next);
    }
}

void Tweener::updateTweens() {
    // Local owners keep the current and the next tween alive while callbacks
    // remove them. A callback that removes the next tween leaves it without a
    // successor, so the walk ends there.
    TweenPtr t = _tween;
    while (t) {
        TweenPtr next = t->_next;
        if (t->active) {
            t->update();
            if (t->_finish) t->finish();
        }
        t = std::move(next);
    }
}

}  // namespace tessel
