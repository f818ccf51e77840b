#include "tools/oracles/PlayOracles.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <utility>

#include "game/TheWorld.h"
#include "game/objects/DoorHori.h"
#include "game/objects/LevelArea.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/PushedBody.h"
#include "game/objects/TheDoor.h"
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

int modeOf(const tessel::Entity& body) {
    if (auto* p = dynamic_cast<const ThePlayer*>(&body)) return p->strobeMode;
    if (auto* m = dynamic_cast<const TheMonster*>(&body)) return m->strobeMode;
    return 0;
}

using pushed::doorClosed;
using pushed::isBlock;

// "3 px up", "2 px left and 26 px up": a place's displacement, in words.
void describe(const CrushRoom::Place& p, char* out, std::size_t size) {
    const char* side = p.dx < 0 ? "left" : "right";
    const char* upDown = p.dy < 0 ? "up" : "down";
    if (p.dy == 0) std::snprintf(out, size, "%g px %s", std::abs(p.dx), side);
    else if (p.dx == 0) std::snprintf(out, size, "%g px %s", std::abs(p.dy), upDown);
    else std::snprintf(out, size, "%g px %s and %g px %s", std::abs(p.dx), side, std::abs(p.dy), upDown);
}

}  // namespace

// ---- room for a crushed body ------------------------------------------------

CrushRoom::CrushRoom() {
    // Crushes are rare, but none may allocate once the first has grown these.
    near_.reserve(256);
    blocks_.reserve(64);
    solids_.reserve(256);
    candidates_.reserve(256);
}

void CrushRoom::gather(tessel::World& world, const pushed::Crush& crush, const Box& region) {
    const tessel::EntityPtr body = crush.body.lock(), block = crush.block.lock();
    // A crushed body that is gone was a monster: the players are held by the
    // world's statics.
    player_ = dynamic_cast<const ThePlayer*>(body.get()) != nullptr;
    originX_ = body ? body->originX : 0;
    originY_ = body ? body->originY : 0;
    blocks_.clear();
    solids_.clear();
    blocks_.push_back({crush.blockLeft, crush.blockTop, crush.blockLeft + crush.blockWidth,
                       crush.blockTop + crush.blockHeight});
    near_.clear();
    for (const char* type : kSolidTypes) world.getType(type, near_);
    for (const tessel::EntityPtr& e : near_) {
        if (e == block || e == body) continue;
        const double left = e->x - e->originX, top = e->y - e->originY;
        const Box box{left, top, left + e->width, top + e->height};
        if (!(box.left < region.right && region.left < box.right && box.top < region.bottom &&
              region.top < box.bottom))
            continue;
        if (isBlock(*e)) {
            blocks_.push_back(box);
        } else if (const bool* closed = doorClosed(*e)) {
            if (*closed || e->collidable) solids_.push_back(box);
        } else if (e->collidable && (player_ || e->getType() != "monsterGun")) {
            solids_.push_back(box);
        }
    }
    near_.clear();
}

namespace {

bool overlap(double aLeft, double aTop, double aRight, double aBottom, double bLeft, double bTop, double bRight,
             double bBottom) {
    return aLeft < bRight && bLeft < aRight && aTop < bBottom && bTop < aBottom;
}

}  // namespace

bool CrushRoom::free(const Box& b) const {
    if (!LevelArea::holds(b.left + originX_, b.top + originY_)) return false;
    auto hits = [&b](const Box& s) {
        return overlap(b.left, b.top, b.right, b.bottom, s.left, s.top, s.right, s.bottom);
    };
    return std::none_of(blocks_.begin(), blocks_.end(), hits) &&
           std::none_of(solids_.begin(), solids_.end(), hits);
}

bool CrushRoom::reachable(const Box& from, const Box& to) const {
    const Box swept{std::min(from.left, to.left), std::min(from.top, to.top), std::max(from.right, to.right),
                    std::max(from.bottom, to.bottom)};
    auto entered = [&](const Box& s) {
        return overlap(swept.left, swept.top, swept.right, swept.bottom, s.left, s.top, s.right, s.bottom);
    };
    auto bars = [&](const Box& s) {
        return entered(s) && !overlap(from.left, from.top, from.right, from.bottom, s.left, s.top, s.right, s.bottom);
    };
    // The crushing block (the first of blocks_) is the one block the way
    // may cross: the body stands in it. Any other block bars it, even one
    // the body stands in too (the other jaw of a pinch).
    return std::none_of(solids_.begin(), solids_.end(), bars) &&
           std::none_of(blocks_.begin() + (blocks_.empty() ? 0 : 1), blocks_.end(), entered);
}

std::optional<CrushRoom::Place> CrushRoom::along(tessel::World& world, const pushed::Crush& crush) {
    const Box from{crush.left, crush.top, crush.left + crush.width, crush.top + crush.height};
    const double sizeX = crush.pushX != 0 ? crush.blockWidth : 0, sizeY = crush.pushY != 0 ? crush.blockHeight : 0;
    if (!(sizeX > 0) && !(sizeY > 0)) return std::nullopt;
    gather(world, crush,
           {from.left - sizeX - 1, from.top - sizeY - 1, from.right + sizeX + 1, from.bottom + sizeY + 1});
    std::optional<Place> best;
    for (const bool xAxis : {true, false}) {
        const double size = xAxis ? sizeX : sizeY;
        if (!(size > 0)) continue;
        for (const double sign : {-1.0, 1.0}) {
            // The free stretches of the way begin or end where the box just
            // touches something, or at a whole pixel: those are the places
            // worth trying, nearest first.
            candidates_.clear();
            for (int d = 1; d <= std::min(size, 4096.0); ++d) candidates_.push_back(d);
            candidates_.push_back(size);
            auto faces = [&](const Box& s) {
                const double near = xAxis ? (sign > 0 ? s.left - from.right : from.left - s.right)
                                          : (sign > 0 ? s.top - from.bottom : from.top - s.bottom);
                const double far = xAxis ? (sign > 0 ? s.right - from.left : from.right - s.left)
                                         : (sign > 0 ? s.bottom - from.top : from.bottom - s.top);
                for (const double d : {near, far})
                    if (d > 0 && d <= size) candidates_.push_back(d);
            };
            std::for_each(blocks_.begin(), blocks_.end(), faces);
            std::for_each(solids_.begin(), solids_.end(), faces);
            std::sort(candidates_.begin(), candidates_.end());
            for (const double d : candidates_) {
                if (best && d >= std::abs(best->dx) + std::abs(best->dy)) break;
                const Place move{xAxis ? sign * d : 0, xAxis ? 0 : sign * d};
                const Box to{from.left + move.dx, from.top + move.dy, from.right + move.dx, from.bottom + move.dy};
                if (!free(to)) continue;
                // Farther on the swept box only grows: an unreachable place
                // has none reachable beyond it.
                if (!reachable(from, to)) break;
                best = move;
                break;
            }
        }
    }
    return best;
}

std::optional<CrushRoom::Place> CrushRoom::around(tessel::World& world, const pushed::Crush& crush) {
    if (!(crush.width >= 0 && crush.width <= 4096 && crush.height >= 0 && crush.height <= 4096))
        return std::nullopt;
    const Box from{crush.left, crush.top, crush.left + crush.width, crush.top + crush.height};
    const int most = static_cast<int>(crush.width), mostY = static_cast<int>(crush.height);
    gather(world, crush,
           {from.left - most - 1, from.top - mostY - 1, from.right + most + 1, from.bottom + mostY + 1});
    std::optional<Place> best;
    int bestLength = 0;
    for (int dy = -mostY; dy <= mostY; ++dy) {
        for (int dx = -most; dx <= most; ++dx) {
            const int length = std::abs(dx) + std::abs(dy);
            if (best && length >= bestLength) continue;
            if (!free({from.left + dx, from.top + dy, from.right + dx, from.bottom + dy})) continue;
            best = Place{static_cast<double>(dx), static_cast<double>(dy)};
            bestLength = length;
        }
    }
    return best;
}

// ---- the oracles --------------------------------------------------------------

void PlayOracles::gatherSolids(tessel::World& world) {
    solids_.clear();
    playerOnlyFrom_ = 0;
    nextShots_.clear();
    nextDoors_.clear();
    for (std::size_t t = 0; t < std::size(kSolidTypes); ++t) {
        if (t == kPlayerOnly) playerOnlyFrom_ = solids_.size();
        const std::size_t from = solids_.size();
        world.getType(kSolidTypes[t], solids_);
        if (t == 0) {
            for (std::size_t i = from; i < solids_.size(); ++i)
                if (const bool* closed = doorClosed(*solids_[i]))
                    nextDoors_.push_back({solids_[i], *closed && solids_[i]->collidable});
            continue;
        }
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
    // overlaps' sums, made once per solid.
    solidBoxes_.clear();
    for (const tessel::EntityPtr& e : solids_) {
        const double left = e->x - e->originX, top = e->y - e->originY;
        solidBoxes_.push_back({e.get(), left, top, left + e->width, top + e->height});
    }
    std::sort(nextShots_.begin(), nextShots_.end(),
              [](const Shot& a, const Shot& b) { return a.wall.get() < b.wall.get(); });
    std::sort(nextDoors_.begin(), nextDoors_.end(),
              [](const Door& a, const Door& b) { return a.door.get() < b.door.get(); });
}

const PlayOracles::Door* PlayOracles::doorBefore(const tessel::Entity* door) const {
    auto it = std::lower_bound(doors_.begin(), doors_.end(), door,
                               [](const Door& d, const tessel::Entity* e) { return d.door.get() < e; });
    return it != doors_.end() && it->door.get() == door ? &*it : nullptr;
}

bool PlayOracles::holdsNow(const tessel::Entity& solid) {
    const bool* closed = doorClosed(solid);
    return closed ? *closed : solid.collidable;
}

bool PlayOracles::countsFromNow(const tessel::Entity& body, const tessel::Entity& solid) const {
    if (const bool* closed = doorClosed(solid)) {
        // A door closing on a body lets it out by its own rule, and one that
        // another body stood in let this one walk in: only a door that was
        // shut to bodies the step before and is closed still was entered by
        // force. A door first seen now is taken as it stands.
        const Door* was = doorBefore(&solid);
        return *closed && (was ? was->shut : solid.collidable);
    }
    return solid.collidable && !passesThrough(body, solid);
}

void PlayOracles::overlapsOf(const tessel::Entity& body, bool player) {
    found_.clear();
    const std::size_t end = player ? solids_.size() : playerOnlyFrom_;
    // Boxes overlap when each begins before the other ends.
    const double left = body.x - body.originX, top = body.y - body.originY;
    const double right = left + body.width, bottom = top + body.height;
    for (std::size_t i = 0; i < end; ++i) {
        const SolidBox& s = solidBoxes_[i];
        if (left < s.right && s.left < right && top < s.bottom && s.top < bottom && s.solid != &body)
            found_.push_back(solids_[i]);
    }
}

PlayOracles::Keys PlayOracles::keysNow() {
    using tessel::utils::Input;
    return {Input::check("left"), Input::check("right"), Input::pressed(32)};
}

PlayOracles::PlayOracles() {
    // Crushes are rare, but none may allocate once the first has grown this.
    witnessed_.reserve(16);
    pushed::watchCrushes(&PlayOracles::witness, this);
}

PlayOracles::~PlayOracles() { pushed::unwatchCrushes(this); }

void PlayOracles::witness(const pushed::Crush& crush, tessel::World& world, void* self) {
    auto& o = *static_cast<PlayOracles*>(self);
    Witnessed w{crush.body, crush.block, crush.left, crush.top, o.room_.along(world, crush), std::nullopt};
    if (o.respawnedLastStep(crush.body.lock().get())) w.around = o.room_.around(world, crush);
    o.witnessed_.push_back(std::move(w));
}

bool PlayOracles::respawnedLastStep(const tessel::Entity* body) const {
    if (!dynamic_cast<const ThePlayer*>(body)) return false;
    const Body* was = before(body);
    return was && was->respawned;
}

const PlayOracles::Witnessed* PlayOracles::witnessed(const pushed::Crush& crush) const {
    const tessel::EntityPtr body = crush.body.lock(), block = crush.block.lock();
    for (const Witnessed& w : witnessed_)
        if (w.body.lock() == body && w.block.lock() == block && w.left == crush.left && w.top == crush.top)
            return &w;
    return nullptr;
}

void PlayOracles::reset() {
    pushed::watchCrushes(&PlayOracles::witness, this);
    witnessed_.clear();
    forgetLevel();
}

void PlayOracles::forgetLevel() {
    world_ = nullptr;
    bodies_.clear();
    pairs_.clear();
    shots_.clear();
    doors_.clear();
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
        // A portal's level, or the hub: nothing seen before carries over
        // but the crushes of the step just run, in that level.
        forgetLevel();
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
    checkCrushes(step, *world);
    witnessed_.clear();
    std::sort(nextBodies_.begin(), nextBodies_.end(),
              [](const Body& a, const Body& b) { return a.body.get() < b.body.get(); });
    std::sort(nextPairs_.begin(), nextPairs_.end(), [](const Pair& a, const Pair& b) {
        return std::pair{a.body.get(), a.solid.get()} < std::pair{b.body.get(), b.solid.get()};
    });
    bodies_.swap(nextBodies_);
    pairs_.swap(nextPairs_);
    shots_.swap(nextShots_);
    doors_.swap(nextDoors_);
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
        std::any_of(found_.begin(), found_.end(), [](const tessel::EntityPtr& e) { return holdsNow(*e); });
    // A body placed inside something solid cannot walk out, and whatever
    // moves it on before it is ever free moves the level's doing along: it
    // is excused for every solid until a step finds it inside none.
    const bool placedInside = inSolid && (placed || (was && was->placedInside));
    const tessel::Entity* solid = nullptr;
    for (const auto& e : found_) {
        const Pair* p = pairBefore(&body, e.get());
        // An overlap keeps the judgement of the step it began in.
        const bool counts = !placed && !placedInside && (p ? p->counts : countsFromNow(body, *e));
        nextPairs_.push_back({held, e, counts});
        if (counts && holdsNow(*e) && !solid) solid = e.get();
    }
    const int runBefore = was ? was->run : 0;
    const bool spared = TheWorld::spared(modeOf(body));
    const int run = spared ? runBefore : (solid ? runBefore + 1 : 0);
    // A player first seen having died was crushed or killed in the level's
    // first step, and stands where it respawned.
    nextBodies_.push_back({held, run, deaths, placedInside, was ? deaths != was->deaths : deaths > 0});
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

const char* PlayOracles::checkCrushes(int step, tessel::World& world) {
    for (const pushed::Crush& c : crushSource_(world)) {
        const tessel::EntityPtr body = c.body.lock(), block = c.block.lock();
        // A crushed body that is gone was a monster: the players are held.
        const char* cls = body ? body->className().c_str() : TheMonster::staticClassInfo().name().c_str();
        const char* by = block ? block->className().c_str() : "a block since gone";
        const double x = c.left + (body ? body->originX : 0), y = c.top + (body ? body->originY : 0);
        const double blockX = c.blockLeft + (block ? block->originX : 0);
        const double blockY = c.blockTop + (block ? block->originY : 0);
        // The record is of the last step the world ran: one it did not run
        // (inactive, paused) killed no one. A crushed player's deaths went
        // up, a crushed monster left the world.
        const auto* player = dynamic_cast<const ThePlayer*>(body.get());
        const Body* was = player ? before(body.get()) : nullptr;
        if (player ? was && player->deaths == was->deaths : body && body->getWorld() == &world) continue;
        // Judged at the crush where the watch saw it; a crush handed in by
        // a test, against the world as it stands.
        const Witnessed* seen = witnessed(c);
        char room[64];
        if (respawnedLastStep(body.get())) {
            if (const auto place = seen ? seen->around : room_.around(world, c)) {
                describe(*place, room, sizeof room);
                return report("crushed after a respawn with room: step %d, %s at %g %g, respawned the step "
                              "before, killed by %s at %g %g, free %s",
                              step, cls, x, y, by, blockX, blockY, room);
            }
        }
        if (const auto place = seen ? seen->along : room_.along(world, c)) {
            describe(*place, room, sizeof room);
            return report("crush with room: step %d, %s at %g %g killed by %s at %g %g, free %s", step, cls, x, y,
                          by, blockX, blockY, room);
        }
    }
    return nullptr;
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
