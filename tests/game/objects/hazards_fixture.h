#pragma once
// A bare level for the trap and moving spikes, the wall and projectile guns
// and what they send out: the static blocks' level with its idle players and
// monsters, plus helpers to read a member by name as a switch does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "blocks_fixture.h"
#include "tessel/Object.h"

namespace hazardstest {

using tessel::TSL;

struct HazardLevel : blockstest::BlockLevel {
    // A player killed without a spawn checkpoint is back at its start, (0, 0).
    static bool killed(const ThePlayer& p) { return p.x == 0 && p.y == 0; }

    // Linked entities of the class `name` (what the last list update left).
    int countOf(const std::string& name) const { return world->classCount(name); }

    // Runs only `gun` step by step (the pulse on every step when pulseEvery is
    // 0, else on every pulseEvery-th) and returns the step in which its first
    // `made` entity joined the world, or -1 when none did within maxSteps.
    int firstShot(tessel::Entity& gun, const std::string& made, int maxSteps, int pulseEvery = 0) {
        for (int i = 1; i <= maxSteps; ++i) {
            TheWorld::strobeState = pulseEvery == 0 || i % pulseEvery == 0;
            gun.update();
            settle();
            if (countOf(made) > 0) return i;
        }
        return -1;
    }

    static double numberOf(tessel::Object& o, const std::string& member) {
        return tessel::toNumber(o.getMember(member));
    }
};

}  // namespace hazardstest
