#pragma once
// Recorded scripts played one after another in one run, each level entered
// through the portal of the one before: first every script is played alone
// (where its level starts, where it puts the player, when its exit is
// taken), then its commands are moved to the step at which its level starts
// in the chained run, so the two can be compared step for step.

#include <map>
#include <memory>
#include <string>

#include "playthrough_support.h"

namespace playthrough::chain {

// A script played alone: the step after which its level is current, the
// player's place then, the step after which the level it leads to is, and
// its commands by step.
struct Alone {
    long long start = 0;
    double x = 0, y = 0;
    long long exit = 0;
    std::multimap<long long, replay::Command> due;
};

inline Alone playAlone(const std::string& script, int level, int next) {
    Alone out;
    Playthrough play(script);
    auto start = play.playUntil([&](const Snapshot& s) { return s.level == level; }, 50);
    EXPECT_TRUE(start && start->hasPlayer) << script << ": level " << level << " never started";
    if (!start) return out;
    out.start = start->step;
    out.x = start->x;
    out.y = start->y;
    play.playAll();
    auto left = play.first([&](const Snapshot& s) { return s.step > start->step && s.level != level; });
    EXPECT_TRUE(left && left->level == next) << script << " does not end in level " << next;
    if (left) out.exit = left->step;
    out.due = replay::schedule(replay::parseScript(readFile(dataDir() + "/" + script)));
    return out;
}

// The chained run after one step.
struct Step {
    long long step = 0;
    int level = 0;
    bool hasPlayer = false;
    double x = 0, y = 0;
    int portalUnder = -1;  // the portal under the player, or else under its mirror
};

inline int portalUnder(const std::shared_ptr<ThePlayer>& p) {
    if (!p || p->getWorld() != tessel::TSL::getWorld().get()) return -1;
    auto portal = std::dynamic_pointer_cast<LevelPortal>(p->collide("levelPortal", p->x, p->y));
    return portal ? portal->levelNo : -1;
}

inline Step observe(replay::Driver& driver) {
    Step s;
    s.step = driver.steps();
    s.level = driver.currentLevel();
    const auto& p = TheWorld::player;
    if (!p || p->getWorld() != tessel::TSL::getWorld().get()) return s;
    s.hasPlayer = true;
    s.x = p->x;
    s.y = p->y;
    s.portalUnder = portalUnder(p);
    if (s.portalUnder < 0) s.portalUnder = portalUnder(TheWorld::playerMirror);
    return s;
}

// Adds a script's commands after its level's start, moved so that the
// level's start falls on `now`; the commands up to it (the hub click, the
// level command) were for getting there. What is still due from the script
// before (the key up of its last tap) stays.
inline void follow(std::multimap<long long, replay::Command>& due, const Alone& a, long long now) {
    for (const auto& [step, c] : a.due)
        if (step > a.start) due.emplace(step - a.start + now, c);
}

}  // namespace playthrough::chain
