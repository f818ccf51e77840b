#pragma once
// What the playthroughs of the strobe, lever and laser levels look at besides
// the player: the strobe cycle after every step, deaths, and the objects'
// switched state read through the members the switches use.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "playthrough_support.h"
#include "tessel/Object.h"
#include "tessel/debug/Console.h"

namespace playthrough {

// The strobe cycle after one step.
struct Cycle {
    bool on = false;     // the player switched the strobe on
    bool pulse = false;  // the flash every object sees in the next step
    int interval = 0;    // steps from one flash to the next
};

inline Cycle cycleNow() { return {TheWorld::strobeMode, TheWorld::strobeState, TheWorld::strobeInterval}; }

// Plays the whole script one step at a time; `each` sees every step's
// snapshot while the world of that step is still current.
inline void playWatching(Playthrough& play, const std::function<void(const Snapshot&)>& each) {
    while (auto s = play.playUntil([](const Snapshot&) { return true; }, play.lastStep())) each(*s);
}

// A death: the player was moved back to a spawn point (or its start)
// between two steps of the same level.
struct Death {
    Snapshot before, after;
};

inline std::vector<Death> deaths(const Playthrough& play, int level) {
    std::vector<Death> out;
    const auto& t = play.timeline();
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].level != level || t[i - 1].level != level || !t[i].hasPlayer) continue;
        if (std::fabs(t[i].x - t[i - 1].x) + std::fabs(t[i].y - t[i - 1].y) > 20)
            out.push_back({t[i - 1], t[i]});
    }
    return out;
}

// The player's box (13 x 26) and a pixel rectangle overlap.
inline bool overlaps(const Snapshot& s, double left, double top, double right, double bottom) {
    return s.x < right && s.x + 13 > left && s.y < bottom && s.y + 26 > top;
}

// A door held open by a monster on a plate (28 x 21 on the 60-px plate's
// top): counts the steps the door stood open and closed, and those in which
// it disagreed with the plate, leaving out the step after the plate changed
// (the door follows it in the next update).
struct HeldDoorWatch {
    int openSteps = 0, closedSteps = 0, mismatches = 0;
    bool lastOn = false, lastOnKnown = false;

    void observe(const tessel::Entity& monster, bool doorClosed, double plateX, double plateY) {
        const bool on = monster.x < plateX + 60 && monster.x + 28 > plateX && std::fabs(monster.y + 21 - plateY) < 1;
        if (lastOnKnown && on == lastOn) {
            (doorClosed ? closedSteps : openSteps) += 1;
            if (doorClosed == on) ++mismatches;
        }
        lastOn = on;
        lastOnKnown = true;
    }
};

// A switched object's state, read by name as a switch reads it.
inline bool objState(const tessel::EntityPtr& e) { return tessel::toNumber(e->getMember("objState")) != 0; }

// The entities of that class in the current world, left to right.
inline std::vector<tessel::EntityPtr> sortedOf(const std::string& className) {
    auto out = entitiesOf(className);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a->x != b->x ? a->x < b->x : a->y < b->y;
    });
    return out;
}

// How many lines of the console's log start with that text.
inline int loggedLines(const std::string& start) {
    int n = 0;
    for (const auto& line : tessel::TSL::getConsole()->LOG) n += line.rfind(start, 0) == 0;
    return n;
}

}  // namespace playthrough
