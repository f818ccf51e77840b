#pragma once
// What one gun has out at once. A gun whose shots never arrive (no speed),
// whose walls never leave (no speed) or whose monsters cannot die (no limit,
// no hazard) would otherwise add one entity every time it fires; so each gun
// keeps at most kMostOutPerGun of its own things in a world, and while it has
// that many out it does not fire (its timer restarts as after a shot), as a
// monster gun at its level's limit does. No shipped level comes near it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr std::size_t kMostOutPerGun = 64;

// T has a `sentNo`: the number of its latest sending. A spare set up again for
// another gun (or for this one) gets a new one, so it no longer counts for the
// sending it has left.
template <class T>
class SentOut {
public:
    // `send()` makes one, adds it to a world and gives it; called only while
    // fewer than kMostOutPerGun are out. Whether it was called.
    template <class Send>
    bool sendIfRoom(Send&& send) {
        Slot* slot = freeSlot();
        if (!slot) return false;
        std::shared_ptr<T> e = send();
        if (!e) return true;
        e->sentNo = ++lastNo_;
        slot->thing = e;
        slot->no = e->sentNo;
        return true;
    }
    // How many of its sendings are still in a world.
    std::size_t count() const {
        std::size_t n = 0;
        for (const Slot& s : slots_)
            if (isOut(s)) ++n;
        return n;
    }

private:
    struct Slot {
        std::weak_ptr<T> thing;
        std::uint64_t no = 0;
    };
    static bool isOut(const Slot& s) {
        const std::shared_ptr<T> e = s.thing.lock();
        return e && e->getWorld() && e->sentNo == s.no;
    }
    Slot* freeSlot() {
        for (Slot& s : slots_)
            if (!isOut(s)) return &s;
        return nullptr;
    }

    std::array<Slot, kMostOutPerGun> slots_;
    static inline std::uint64_t lastNo_ = 0;
};
