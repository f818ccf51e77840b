#pragma once
// How every switch reaches its targets: it holds none of them, but visits
// TheWorld::switchArray for each id of its inclusive range, in increasing
// order, and acts on what it finds there through members named by the
// contract (toggleObj, objState, strobeMode, projectileStrobeMode,
// changeSprite, spriteChange, initPosX, initPosY, x, y), never through the
// target's C++ type.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/TheWorld.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"

namespace switchtargets {

inline constexpr const char* kUnusedId = "Exception! Switch is referencing an unused switchID.";

// Calls `act(target)` for each registered id from `start` to `end`; an empty
// id is reported and passed over. The ids are counted in 64 bits, so a range
// up to the largest id ends. Ids that can hold nothing (below 0, or past the
// highest id registered) are reported once for each such run, not once per
// id: a level file may ask for billions of them. Past the highest the walk
// stops.
template <class Act>
void walk(int start, int end, Act&& act) {
    const int64_t last = end;
    int64_t id = start;
    if (id > last) return;
    if (id < 0) {
        tessel::TSL::logItems(kUnusedId);
        id = 0;
    }
    const int64_t length = TheWorld::switchArray.length();
    for (; id <= last; ++id) {
        if (id >= length) {
            tessel::TSL::logItems(kUnusedId);
            return;
        }
        const auto target = TheWorld::switchArray.get(static_cast<int>(id));
        if (!target) {
            tessel::TSL::logItems(kUnusedId);
            continue;
        }
        act(*target);
    }
}

// Whether `target` answers every member named: a target outside the contract
// of a switch is passed over by it rather than half changed.
inline bool answers(const tessel::Entity& target, std::initializer_list<const char*> members) {
    for (const char* m : members)
        if (!target.hasMember(m)) return false;
    return true;
}

}  // namespace switchtargets
