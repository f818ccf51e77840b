#pragma once
// What a gun sends out over and over (shots, one-shot walls) is made anew
// only while every earlier one is still about: one that has left its world
// and that nothing else holds any more is set up again instead, so that a gun
// firing in a steady rhythm spends no memory. Nothing can tell the two apart.

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "tessel/Entity.h"
#include "tessel/graphics/Image.h"
#include "util/Picture.h"

// What a life may change of any entity sent out (it moves by fractions of
// pixels and may be hidden, frozen or made passable), set back as made.
inline void resetSpentEntity(tessel::Entity& e) {
    e.active = true;
    e.visible = true;
    e.collidable = true;
    e.renderTarget.reset();
    e._moveX = 0;
    e._moveY = 0;
}

// How many of what a gun sends out every `interval` steps, each out for
// about `steps` steps, can be out at once: one more than fit in a flight,
// at most 8 (a gun firing faster, or shots that never arrive, make more
// in play as they need them).
inline std::size_t sentAtOnce(double steps, double interval) {
    constexpr std::size_t kMost = 8;
    if (!(steps >= 0) || !(interval >= 1)) return 0;
    const double n = std::ceil(steps / interval) + 1;
    return n >= double(kMost) ? kMost : static_cast<std::size_t>(n);
}

template <class T, std::size_t Kept = 64>
class Spares {
public:
    // `make()` gives a new entity; `restart(T&)` sets up a spent one exactly
    // as `make` would have made it. A spent one that `fits` (one that keeps
    // its picture, say) is taken before any other.
    template <class Make, class Restart, class Fits>
    std::shared_ptr<T> get(Make&& make, Restart&& restart, Fits&& fits) {
        std::shared_ptr<T>* spent = nullptr;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            std::shared_ptr<T>& e = items_[i];
            if (!isSpent(*e, e.use_count())) continue;
            if (!spent) spent = &e;
            if (fits(*e)) {
                spent = &e;
                break;
            }
        }
        if (spent) {
            restart(**spent);
            return *spent;
        }
        std::shared_ptr<T> e = make();
        if (items_.size() < Kept) {
            if (items_.capacity() == 0) items_.reserve(Kept);
            items_.push_back(e);
        }
        return e;
    }
    // Makes spent ones ahead, with a level, until `n` of them that `fits`
    // are kept (or as many as the keep holds), so that the first ones sent
    // out in play are set up again rather than made.
    template <class Make, class Fits>
    void stock(std::size_t n, Make&& make, Fits&& fits) {
        std::size_t have = 0;
        for (const std::shared_ptr<T>& e : items_)
            if (isSpent(*e, e.use_count()) && fits(*e)) ++have;
        if (items_.capacity() == 0) items_.reserve(Kept);
        for (; have < n && items_.size() < Kept; ++have) {
            items_.push_back(make());
            // Its class's member table too, which is made when first asked for.
            items_.back()->classInfo();
        }
    }
    // Guns alike share what `stock` makes; guns of one level fire side by
    // side. So each stock also counts towards the level's total for its mode
    // (0 to 2, the modes with pictures), and `stockLevel`, once the level is
    // made, tops the keep up to that total. `newLevel` starts the count.
    void want(int mode, std::size_t n) {
        if (mode >= 0 && mode < kModes) wanted_[mode] += n;
    }
    void newLevel() {
        for (std::size_t& w : wanted_) w = 0;
    }
    // `make(mode)` gives a new entity of that mode.
    template <class Make>
    void stockLevel(Make&& make) {
        for (int mode = 0; mode < kModes; ++mode) {
            if (wanted_[mode] == 0) continue;
            stock(
                wanted_[mode], [&] { return make(mode); }, [&](const T& e) { return showsAsLoaded(e, mode); });
        }
    }
    // A spare whose picture is still that of `mode` as loaded: it can be set
    // up again as one of that mode without a new picture.
    static bool showsAsLoaded(const T& e, int mode) { return e.img && util::asLoaded(*e.img, T::spriteFor(mode)); }
    // Lets go of every kept entity (those still in play stay with their world).
    void clear() { std::vector<std::shared_ptr<T>>().swap(items_); }
    std::size_t size() const { return items_.size(); }

private:
    // Held by nothing but the keep, and not still in play or changed in a
    // way a restart does not undo.
    static bool isSpent(T& e, long useCount) {
        return useCount == 1 && !e.isAdded() && !e.getWorld() && !e.getTween() && e.getName().empty() &&
               !e.getMask();
    }

    static constexpr int kModes = 3;
    std::vector<std::shared_ptr<T>> items_;
    std::size_t wanted_[kModes] = {};
};

