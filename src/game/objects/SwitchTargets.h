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

// Calls `act(target)` for each registered id from `start` to `end`, in
// increasing order. Empty ids are reported once for each run of them, not
// once per id: a level file may ask for billions, so the work follows the
// ids registered in the range, never its width. Ids below 0 can hold nothing
// and make a run of their own; a run of one id is one report, as it always
// was. The ids are counted in 64 bits, so a range up to the largest id ends.
template <class Act>
void walk(int start, int end, Act&& act) {
    if (start > end) return;
    const int64_t last = end;
    int64_t id = start;
    if (id < 0) {
        tessel::TSL::logItems(kUnusedId);
        id = 0;
    }
    while (id <= last) {
        // Looked up afresh for each target, so that an act that changes the
        // table leaves the walk sound.
        const auto [found, target] = TheWorld::switchArray.firstFrom(static_cast<int>(id));
        if (!target || found > last) {
            tessel::TSL::logItems(kUnusedId);
            return;
        }
        if (found > id) tessel::TSL::logItems(kUnusedId);
        act(*target);
        id = static_cast<int64_t>(found) + 1;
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
