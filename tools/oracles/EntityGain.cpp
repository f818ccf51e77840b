/*
 * Counts how many entities the current world has gained since its first step and checks that
 * against a bound of kMargin plus kMostOutPerGun for each gun found then. afterStep sets the start
 * count, gun count and bound when the world changes, and reset clears them so that the next call
 * starts afresh.
 */
#include "tools/oracles/EntityGain.h"

#include <algorithm>
#include <cstdio>

#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/MovingWallGun.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/SentOut.h"
#include "game/objects/WallGun.h"
#include "tessel/TSL.h"
#include "tessel/World.h"

namespace oracles {

int EntityGain::gunsIn(const tessel::World& world) {
    // Every class that keeps a SentOut of its sendings.
    const tessel::ClassInfo* const guns[] = {
        &ProjectileGun::staticClassInfo(), &MovingProjectileGun::staticClassInfo(),
        &WallGun::staticClassInfo(),       &MovingWallGun::staticClassInfo(),
        &MovingMonsterGun::staticClassInfo()};
    int n = 0;
    for (const tessel::ClassInfo* g : guns) n += world.classCount(g->name());
    return n;
}

// Two guns give 2000 + 2 × kMostOutPerGun.
int EntityGain::boundFor(int guns) { return kMargin + static_cast<int>(kMostOutPerGun) * guns; }

int EntityGain::boundOf(const tessel::World& world) { return boundFor(gunsIn(world)); }

void EntityGain::reset() {
    world_ = nullptr;
    start_ = guns_ = bound_ = most_ = 0;
}

const char* EntityGain::afterStep(int step) {
    const tessel::World* world = tessel::TSL::getWorld().get();
    const int count = world ? world->getCount() : 0;
    // Only the address is compared, so the first step in a new world, or the first after reset,
    // takes that step's count as the start.
    if (world != world_) {
        world_ = world;
        start_ = count;
        guns_ = world ? gunsIn(*world) : 0;
        bound_ = boundFor(guns_);
    }
    const int gained = count - start_;
    // most_ is raised before the test, so it keeps the peak gain even on steps that report.
    most_ = std::max(most_, gained);
    if (gained <= bound_) return nullptr;
    std::snprintf(message_, sizeof message_,
                  "%d entities at step %d, %d at the start: more than the bound of %d gained (%d, and %zu "
                  "a gun for the level's guns: %d)",
                  count, step, start_, bound_, kMargin, kMostOutPerGun, guns_);
    return message_;
}

}  // namespace oracles
