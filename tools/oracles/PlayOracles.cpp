#include "tools/oracles/PlayOracles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <utility>

#include "game/TheWorld.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheWall.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/utils/Input.h"

namespace oracles {

namespace {

// What stops the body's own moves both ways (a spring stops a player only
// sideways: falling, it sinks into one). A monster walks through monster
// guns.
const char* const kSolidTypes[] = {"wall", "MovingWall", "ProjectileGun", "monsterGun"};
constexpr std::size_t kMovers = 1;      // the index of "MovingWall"
constexpr std::size_t kPlayerOnly = 3;  // the index of "monsterGun"

bool overlaps(const tessel::Entity& a, const tessel::Entity& b) {
    const double aLeft = a.x - a.originX, aTop = a.y - a.originY;
    const double bLeft = b.x - b.originX, bTop = b.y - b.originY;
    return aLeft < bLeft + b.width && bLeft < aLeft + a.width && aTop < bTop + b.height &&
           bTop < aTop + a.height;
}

int modeOf(const tessel::Entity& body) {
    if (auto* p = dynamic_cast<const ThePlayer*>(&body)) return p->strobeMode;
    if (auto* m = dynamic_cast<const TheMonster*>(&body)) return m->strobeMode;
    return 0;
}

}  // namespace

void PlayOracles::gatherSolids(tessel::World& world) {
    solids_.clear();
    playerOnlyFrom_ = 0;
    nextShots_.clear();
    for (std::size_t t = 0; t < std::size(kSolidTypes); ++t) {
        if (t == kPlayerOnly) playerOnlyFrom_ = solids_.size();
        const std::size_t from = solids_.size();
        world.getType(kSolidTypes[t], solids_);
        if (t != kMovers) continue;
        for (std::size_t i = from; i < solids_.size(); ++i) {
            const auto* wall = dynamic_cast<const OneShotWall*>(solids_[i].get());
            if (!wall) continue;
            auto it = std::lower_bound(shots_.begin(), shots_.end(), wall,
                                       [](const Shot& s, const OneShotWall* w) { return s.wall.get() < w; });
            // New: not in the world last step, or sent again since.
            const bool seen = it != shots_.end() && it->wall.get() == wall && it->sentNo == wall->sentNo;
            // Sideways: its own move this step, diagonal or not, changed its x.
            const bool sideways = seen && wall->moveX != 0 && wall->x != it->x;
            // Touching nothing this step: a wall acts on bodies in modes 0
            // and 2, and in mode 1 on pulses only; it moves all the same.
            const int mode = wall->strobeMode;
            const bool acted = mode == 0 || mode == 2 || (mode == 1 && pulseInStep_);
            nextShots_.push_back({solids_[i], wall->sentNo, wall->x, !seen || sideways || !acted});
        }
    }
    std::sort(nextShots_.begin(), nextShots_.end(),
              [](const Shot& a, const Shot& b) { return a.wall.get() < b.wall.get(); });
}

void PlayOracles::overlapsOf(const tessel::Entity& body, bool player) {
    found_.clear();
    const std::size_t end = player ? solids_.size() : playerOnlyFrom_;
    for (std::size_t i = 0; i < end; ++i) {
        const tessel::EntityPtr& e = solids_[i];
        if (e.get() != &body && overlaps(body, *e)) found_.push_back(e);
    }
}

PlayOracles::Keys PlayOracles::keysNow() {
    using tessel::utils::Input;
    return {Input::check("left"), Input::check("right"), Input::pressed(32)};
}

void PlayOracles::reset() {
    world_ = nullptr;
    bodies_.clear();
    pairs_.clear();
    shots_.clear();
    stuck_.reset();
    pulseInStep_ = TheWorld::strobeState;
}

const char* PlayOracles::report(const char* format, ...) {
    // The first finding of a step is the one told.
    if (seen_) return seen_;
    va_list args;
    va_start(args, format);
    std::vsnprintf(message_, sizeof message_, format, args);
    va_end(args);
    seen_ = message_;
    return seen_;
}

// Last step's bodies and pairs are sorted by address: a level may hold
// thousands of monsters.
const PlayOracles::Body* PlayOracles::before(const tessel::Entity* body) const {
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), body,
                               [](const Body& b, const tessel::Entity* e) { return b.body.get() < e; });
    return it != bodies_.end() && it->body.get() == body ? &*it : nullptr;
}

const PlayOracles::Pair* PlayOracles::pairBefore(const tessel::Entity* body, const tessel::Entity* solid) const {
    const std::pair<const tessel::Entity*, const tessel::Entity*> key{body, solid};
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, const auto& k) {
        return std::pair<const tessel::Entity*, const tessel::Entity*>{p.body.get(), p.solid.get()} < k;
    });
    return it != pairs_.end() && it->body.get() == body && it->solid.get() == solid ? &*it : nullptr;
}

const char* PlayOracles::afterStep(int step, const Keys& keys) {
    tessel::World* world = tessel::TSL::getWorld().get();
    if (world != world_) {
        // A portal's level, or the hub: nothing seen before carries over.
        reset();
        world_ = world;
    }
    if (!world) return nullptr;
    seen_ = nullptr;
    checkView(step);

    nextBodies_.clear();
    nextPairs_.clear();
    gatherSolids(*world);
    for (const auto* p : {&TheWorld::player, &TheWorld::playerMirror}) {
        if (*p && (*p)->getWorld() == world) checkBody(step, *p, true);
    }
    monsters_.clear();
    world->getType("monster", monsters_);
    for (const auto& m : monsters_) {
        if (dynamic_cast<TheMonster*>(m.get())) checkBody(step, m, false);
    }
    std::sort(nextBodies_.begin(), nextBodies_.end(),
              [](const Body& a, const Body& b) { return a.body.get() < b.body.get(); });
    std::sort(nextPairs_.begin(), nextPairs_.end(), [](const Pair& a, const Pair& b) {
        return std::pair{a.body.get(), a.solid.get()} < std::pair{b.body.get(), b.solid.get()};
    });
    bodies_.swap(nextBodies_);
    pairs_.swap(nextPairs_);
    shots_.swap(nextShots_);
    solids_.clear();

    checkStuck(step, keys);
    // The strobe turns at the end of a step: what it is now, the next step
    // runs with.
    pulseInStep_ = TheWorld::strobeState;
    return seen_;
}

const char* PlayOracles::checkView(int step) {
    const auto& cam = tessel::TSL::camera;
    if (!cam || (std::isfinite(cam->x) && std::isfinite(cam->y))) return nullptr;
    return report("view not finite: step %d, the camera at %g %g", step, cam->x, cam->y);
}

// Movers whose own rules let a body be inside them, known limits of what a
// level file can make: a moving spike runs through a monster sideways, a
// spike in a strobe mode that never touches bodies (3, or none of the
// game's) through everything, and one in mode 1, which touches bodies on
// pulses only, through anything between them. A one-shot
// wall has no side push: moving sideways it passes through a body in its
// way, one a gun drops over a body at its mouth holds it, and one that
// touches no body this step (mode 1 between pulses) passes through any; a
// body inside one that moves only up or down, or a still one, while it
// acts got there some other way.
bool PlayOracles::passesThrough(const tessel::Entity& body, const tessel::Entity& solid) const {
    if (const auto* spike = dynamic_cast<const MovingSpike*>(&solid))
        return dynamic_cast<const TheMonster*>(&body) || spike->strobeMode < 0 || spike->strobeMode > 2 ||
               (spike->strobeMode == 1 && !pulseInStep_);
    if (!dynamic_cast<const OneShotWall*>(&solid)) return false;
    auto it = std::lower_bound(nextShots_.begin(), nextShots_.end(), &solid,
                               [](const Shot& s, const tessel::Entity* e) { return s.wall.get() < e; });
    return it != nextShots_.end() && it->wall.get() == &solid && it->passes;
}

const char* PlayOracles::checkBody(int step, const tessel::EntityPtr& held, bool player) {
    tessel::Entity& body = *held;
    const Body* was = before(&body);
    const int deaths = player ? static_cast<const ThePlayer&>(body).deaths : 0;
    // Where the level put the body: it came into the level (or back, from a
    // gun's spares) this step, or a player respawned or was moved to the
    // wall tiles' fixed point.
    const bool placed = !was || deaths != was->deaths ||
                        (player && body.x == TheWall::unstickX && body.y == TheWall::unstickY);
    overlapsOf(body, player);
    const bool inSolid =
        std::any_of(found_.begin(), found_.end(), [](const tessel::EntityPtr& e) { return e->collidable; });
    // A body placed inside something solid cannot walk out, and whatever
    // moves it on before it is ever free moves the level's doing along: it
    // is excused for every solid until a step finds it inside none.
    const bool placedInside = inSolid && (placed || (was && was->placedInside));
    const tessel::Entity* solid = nullptr;
    for (const auto& e : found_) {
        const Pair* p = pairBefore(&body, e.get());
        // An overlap keeps the judgement of the step it began in.
        const bool counts =
            !placed && !placedInside && (p ? p->counts : e->collidable && !passesThrough(body, *e));
        nextPairs_.push_back({held, e, counts});
        if (counts && e->collidable && !solid) solid = e.get();
    }
    const int runBefore = was ? was->run : 0;
    const bool spared = TheWorld::spared(modeOf(body));
    const int run = spared ? runBefore : (solid ? runBefore + 1 : 0);
    nextBodies_.push_back({held, run, deaths, placedInside});
    longestInside_ = std::max(longestInside_, run);
    if (run != kInsideSteps + 1 || spared) return nullptr;
    return report("body inside a solid: step %d, %s at %g %g inside %s at %g %g for %d steps", step,
                  body.className().c_str(), body.x, body.y, solid->className().c_str(), solid->x, solid->y,
                  run);
}

bool PlayOracles::excused(const tessel::Entity& body) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), &body,
                               [](const Pair& p, const tessel::Entity* e) { return p.body.get() < e; });
    for (; it != pairs_.end() && it->body.get() == &body; ++it)
        if (!it->counts && it->solid->collidable) return true;
    return false;
}

const char* PlayOracles::checkStuck(int step, const Keys& keys) {
    const auto& p = TheWorld::player;
    if (!p || p->getWorld() != world_) {
        stuck_.reset();
        return nullptr;
    }
    longplay::StuckCheck::Sample s;
    s.x = p->x;
    s.y = p->y;
    s.left = keys.left;
    s.right = keys.right;
    s.jumped = keys.jumped;
    s.climbing = p->onFence;
    // A player that moves only in the flash stands still between flashes.
    s.frozen = p->strobeMode == 2 && !TheWorld::strobeState;
    s.deaths = p->deaths;
    if (!stuck_.observe(s)) return nullptr;
    // Held inside something the level put it in, or a gate that closed on
    // it: the rules' doing, not a fault.
    if (excused(*p)) return nullptr;
    return report("player stuck: step %d, the player at %g %g has moved at most %g px for %d steps "
                  "though it walked both ways and jumped",
                  step, p->x, p->y, longplay::StuckCheck::kSlack, longplay::StuckCheck::kSteps);
}

}  // namespace oracles
