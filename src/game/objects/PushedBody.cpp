#include "game/objects/PushedBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/DoorHori.h"
#include "game/objects/LevelArea.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "tessel/World.h"

namespace pushed {

bool isBlock(const tessel::Entity& e) {
    return dynamic_cast<const MovingWall*>(&e) || dynamic_cast<const MovingSpike*>(&e) ||
           dynamic_cast<const OneShotWall*>(&e);
}

const bool* doorClosed(const tessel::Entity& e) {
    if (const auto* d = dynamic_cast<const TheDoor*>(&e)) return &d->objState;
    if (const auto* d = dynamic_cast<const DoorHori*>(&e)) return &d->objState;
    return nullptr;
}

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// What stops each body, as its own walk has it (a monster passes through
// monster guns; springs bar only a sideways walk, and a body in one can
// always jump or fall out).
const tessel::Types& solidsOf(const tessel::Entity& body) {
    return dynamic_cast<const TheMonster*>(&body) ? TheMonster::solidTypes() : ThePlayer::solidTypes();
}

struct Box {
    double left, top, right, bottom;
};

Box boxAt(const tessel::Entity& e, double px, double py) {
    const double left = px - e.originX, top = py - e.originY;
    return {left, top, left + e.width, top + e.height};
}

Box boxOf(const tessel::Entity& e) { return boxAt(e, e.x, e.y); }

// Overlapping, not just touching: a body standing on a wall or against it
// is not inside it.
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

double overlapArea(const Box& a, const Box& b) {
    const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The solids near a push, gathered once per push; kept from push to push,
// with room made as the program starts for far more than the few a push's
// way crosses, so that no push in play allocates.
std::vector<tessel::EntityPtr> nearSolids = [] {
    std::vector<tessel::EntityPtr> v;
    v.reserve(256);
    return v;
}();

// A door is solid to a push while it is closed and holds no body. Its own
// rule lets out a body it closes on (it stops being solid while one is in
// it), so a push must not put one in; and whether it holds one is what the
// door itself saw when it last looked (its collidable flag), not what
// overlaps it now: a body this step's pushes have just put in it (the one
// before this one on a lift, say) is held by nothing, and must not open the
// way for the next. The pushed body counts as held only where its way
// begins (`from`).
bool solidDoor(const tessel::Entity& door, bool closed, const Box& from) {
    return closed && door.collidable && !overlap(from, boxOf(door));
}

// Whether what was gathered stops a body's way from `from`: a door by its
// state, anything else while it is collidable.
bool stopsPush(const tessel::Entity& s, const Box& from) {
    if (const bool* closed = doorClosed(s)) return solidDoor(s, *closed, from);
    return s.collidable;
}

// Gathers into nearSolids what is solid to `body` in the box spanning it at
// (fromX, fromY) and at (toX, toY), grown by `grow` on every side, leaving
// out `except` (the block that pushes it). False when there is none: the
// way is free.
bool gatherAround(tessel::Entity& body, double fromX, double fromY, double toX, double toY,
                  const tessel::Entity* except, double grow) {
    nearSolids.clear();
    tessel::World* world = body.getWorld();
    if (!world) return false;
    const Box from = boxAt(body, fromX, fromY), to = boxAt(body, toX, toY);
    const double left = std::min(from.left, to.left) - grow, top = std::min(from.top, to.top) - grow;
    const double width = std::max(from.right, to.right) + grow - left,
                 height = std::max(from.bottom, to.bottom) + grow - top;
    // The rectangle query finds what is not collidable too: a closed door
    // a body stood in last step is judged by stopsPush.
    for (const std::string& type : solidsOf(body)) world->collideRectInto(type, left, top, width, height, nearSolids);
    std::erase_if(nearSolids, [&](const tessel::EntityPtr& s) { return s.get() == except || !stopsPush(*s, from); });
    return !nearSolids.empty();
}

// What is solid to `body` anywhere on its way from (fromX, fromY) to (toX,
// toY), `except` left out, into nearSolids; false when the way is free.
bool gatherAlong(tessel::Entity& body, double fromX, double fromY, double toX, double toY,
                 const tessel::Entity* except) {
    return gatherAround(body, fromX, fromY, toX, toY, except, 0);
}

// The first gathered solid the body would overlap at (px, py), or null.
tessel::Entity* solidAt(const tessel::Entity& body, double px, double py) {
    const Box box = boxAt(body, px, py);
    for (const auto& s : nearSolids)
        if (overlap(box, boxOf(*s))) return s.get();
    return nullptr;
}

// How deep the body would be in the gathered solids at (px, py), all told.
double depthAt(const tessel::Entity& body, double px, double py) {
    const Box box = boxAt(body, px, py);
    double area = 0;
    for (const auto& s : nearSolids) area += overlapArea(box, boxOf(*s));
    return area;
}

// Whether the body at (px, py) would overlap a gathered solid that `which`
// picks (a door, say, or what is not a block).
bool overlapsGathered(const tessel::Entity& body, double px, double py, bool (*which)(const tessel::Entity&)) {
    const Box box = boxAt(body, px, py);
    for (const auto& s : nearSolids)
        if (which(*s) && overlap(box, boxOf(*s))) return true;
    return false;
}

bool isDoor(const tessel::Entity& e) { return doorClosed(e) != nullptr; }
bool isNotBlock(const tessel::Entity& e) { return !isBlock(e); }

// When, along a way from 0 to 1 that moves `from` by (dx, dy), the body
// first overlaps `solid`: the open interval of overlap along each axis,
// intersected. Infinity when it never does within the way.
double entryTime(const Box& from, double dx, double dy, const Box& solid) {
    double enter = -kNever, exit = kNever;
    // False when the axis never overlaps within the way.
    auto axis = [&](double lo, double hi, double sLo, double sHi, double d) {
        if (d == 0) return lo < sHi && sLo < hi;
        const double a = (sLo - hi) / d, b = (sHi - lo) / d;
        enter = std::max(enter, std::min(a, b));
        exit = std::min(exit, std::max(a, b));
        return true;
    };
    if (!axis(from.left, from.right, solid.left, solid.right, dx)) return kNever;
    if (!axis(from.top, from.bottom, solid.top, solid.bottom, dy)) return kNever;
    if (!(enter < exit) || !(enter < 1) || !(exit > 0)) return kNever;
    return std::max(enter, 0.0);
}

// The first gathered solid the way meets, exactly (a swept box, at any
// speed), and when; infinity when it meets none.
double firstMeet(const tessel::Entity& body, double fromX, double fromY, double dx, double dy,
                 tessel::Entity** met = nullptr) {
    const Box from = boxAt(body, fromX, fromY);
    double first = kNever;
    for (const auto& s : nearSolids) {
        const double t = entryTime(from, dx, dy, boxOf(*s));
        if (t < first) {
            first = t;
            if (met) *met = s.get();
        }
    }
    return first;
}

struct Point {
    double x, y;
};

// Where the way first touches a solid, at `first`; rounding may leave that a
// hair inside one, so the last free point before it is searched for then
// (the way is free everywhere before it).
Point lastFreeBefore(const tessel::Entity& body, double fromX, double fromY, double dx, double dy, double first) {
    Point stop{fromX + dx * first, fromY + dy * first};
    if (!solidAt(body, stop.x, stop.y)) return stop;
    double lo = 0, hi = first;
    for (int i = 0; i < 64 && lo < hi; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        if (solidAt(body, fromX + dx * mid, fromY + dy * mid)) hi = mid;
        else lo = mid;
    }
    stop = {fromX + dx * lo, fromY + dy * lo};
    if (solidAt(body, stop.x, stop.y)) stop = {fromX, fromY};
    return stop;
}

void stopFalling(tessel::Entity& body) {
    if (auto* p = dynamic_cast<ThePlayer*>(&body); p && p->ySpeed > 0) p->ySpeed = 0;
    if (auto* m = dynamic_cast<TheMonster*>(&body); m && m->ySpeed > 0) m->ySpeed = 0;
}

// Rises to the nearest place at most the body's own height up where nothing
// solid holds it; a fall ends there, on the solid's top. False when there is
// no such place.
bool climbOut(tessel::Entity& body) {
    const tessel::Types& solid = solidsOf(body);
    const int most = platform::truncToInt(body.height);
    for (int up = 1; up <= most; ++up) {
        if (body.collideTypes(solid, body.x, body.y - up)) continue;
        body.y -= up;
        stopFalling(body);
        return true;
    }
    return false;
}

// What the last finishStep crushed, and in which world; kept like
// nearSolids.
std::vector<Crush> crushes = [] {
    std::vector<Crush> v;
    v.reserve(16);
    return v;
}();
const tessel::World* crushWorld = nullptr;

tessel::EntityPtr ptrOf(tessel::Entity& e) { return std::static_pointer_cast<tessel::Entity>(e.shared_from_this()); }

CrushWatch crushWatch = nullptr;
void* crushWatchContext = nullptr;

// Crushed between a block and something solid: the body dies as a hazard
// kills it. `pushX`, `pushY`: the block's push that pinned it.
void crush(tessel::Entity& body, tessel::Entity& block, double pushX, double pushY, tessel::World& world) {
    const Box b = boxOf(body), k = boxOf(block);
    Crush c{ptrOf(body), ptrOf(block), b.left, b.top, b.right - b.left, b.bottom - b.top,
            k.left, k.top, k.right - k.left, k.bottom - k.top, pushX, pushY};
    if (crushWatch) crushWatch(c, world, crushWatchContext);
    bool died = false;
    if (auto* p = dynamic_cast<ThePlayer*>(&body)) {
        const int before = p->deaths;
        if (!TheWorld::spared(p->strobeMode)) p->killPlayer();
        died = p->deaths != before;
    } else if (auto* m = dynamic_cast<TheMonster*>(&body)) {
        const tessel::World* w = m->getWorld();
        m->killMonster();
        died = w && !m->getWorld();
    }
    if (died) crushes.push_back(std::move(c));
}

int deathsOf(const tessel::Entity& body) {
    const auto* p = dynamic_cast<const ThePlayer*>(&body);
    return p ? p->deaths : 0;
}

// A body left inside a block, to be seen to at the step's end. Not owned: a
// list left over (a block updated outside a world's step) must keep nothing
// alive.
struct Pending {
    std::weak_ptr<tessel::Entity> body;
    std::weak_ptr<tessel::Entity> block;
    // What the push meant to move it and could not.
    double restX = 0;
    double restY = 0;
    // The block's push: the axes along which it may pin the body.
    double pushX = 0;
    double pushY = 0;
    // A player's deaths when it was left there.
    int deaths = 0;
    // Along which axes something solid stopped the push.
    bool blockedX = false;
    bool blockedY = false;
};

// Kept from step to step like nearSolids; a step with more bodies left
// inside blocks than this grows it once.
std::vector<Pending> pending = [] {
    std::vector<Pending> v;
    v.reserve(64);
    return v;
}();

void leave(tessel::Entity& body, tessel::Entity& block, double restX, double restY, double pushX, double pushY,
           bool blockedX, bool blockedY) {
    for (Pending& p : pending) {
        if (p.body.lock().get() != &body || p.block.lock().get() != &block) continue;
        // Stopped by a solid outweighs merely found inside.
        if ((blockedX || blockedY) && !(p.blockedX || p.blockedY))
            p = {p.body, p.block, restX, restY, pushX, pushY, p.deaths, blockedX, blockedY};
        return;
    }
    pending.push_back({ptrOf(body), ptrOf(block), restX, restY, pushX, pushY, deathsOf(body), blockedX, blockedY});
}

// Moves the body along one axis by (dx, dy) as far as the solids gathered
// for that way let it, `except` left out; true when one stopped it short.
bool sweepAxis(tessel::Entity& body, double dx, double dy, const tessel::Entity* except) {
    const double fromX = body.x, fromY = body.y;
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return false;
    if (gatherAlong(body, fromX, fromY, fromX + dx, fromY + dy, except)) {
        const double first = firstMeet(body, fromX, fromY, dx, dy);
        if (first < kNever) {
            const Point stop = lastFreeBefore(body, fromX, fromY, dx, dy, first);
            body.x = stop.x;
            body.y = stop.y;
            return true;
        }
    }
    body.x = fromX + dx;
    body.y = fromY + dy;
    return false;
}

bool insideBlock(const tessel::Entity& body, const tessel::Entity& block) {
    return overlap(boxOf(body), boxOf(block));
}

// Whether the body stands inside something solid to it besides `block`.
bool insideOtherSolid(tessel::Entity& body, const tessel::Entity& block) {
    return gatherAlong(body, body.x, body.y, body.x, body.y, &block) && solidAt(body, body.x, body.y);
}

// Whether the body at (px, py) is in a free place: clear of everything
// solid to it (blocks included) and inside the level's area. Reads
// nearSolids.
bool freeAt(const tessel::Entity& body, double px, double py) {
    return LevelArea::holds(px, py) && !solidAt(body, px, py);
}

// The nearest free place along one axis, in the direction `sign` (+1 or
// -1), at most `most` away: out of `block` past its face, and past anything
// else solid but a block that the body stands in already there (a body the
// level put in a wall); reached without entering anything solid on the way
// but `block` itself and what the body stands in already. Moves the body
// there; false when there is none. A body put out upward stands there.
bool outAlong(tessel::Entity& body, const tessel::Entity& block, bool alongX, int sign, double most) {
    const Box start = boxOf(body);
    auto past = [&](const Box& k) {
        if (alongX) return sign > 0 ? k.right - start.left : start.right - k.left;
        return sign > 0 ? k.bottom - start.top : start.bottom - k.top;
    };
    double d = past(boxOf(block));
    if (!(d > 0) || !(d <= most)) return false;
    const double fromX = body.x, fromY = body.y;
    const double farX = alongX ? fromX + sign * most : fromX, farY = alongX ? fromY : fromY + sign * most;
    gatherAlong(body, fromX, fromY, farX, farY, &block);
    for (int tries = 0; tries < 64 && d <= most; ++tries) {
        const double wx = alongX ? sign * d : 0, wy = alongX ? 0 : sign * d;
        const double px = fromX + wx, py = fromY + wy;
        // What the way enters that the body did not stand in: it bars the
        // way, as does any other block.
        for (const auto& s : nearSolids) {
            if (!isBlock(*s) && overlap(start, boxOf(*s))) continue;
            if (entryTime(start, wx, wy, boxOf(*s)) < 1) return false;
        }
        if (!LevelArea::holds(px, py)) return false;
        const Box at = boxAt(body, px, py);
        double further = d;
        for (const auto& s : nearSolids)
            if (overlap(at, boxOf(*s))) further = std::max(further, past(boxOf(*s)));
        if (further == d) {
            body.x = px;
            body.y = py;
            if (wy < 0) stopFalling(body);
            return true;
        }
        d = further;
    }
    return false;
}

// How far the body and the block overlap along one axis.
double overlapAlong(const Box& b, const Box& k, bool alongX) {
    if (alongX) return std::min(b.right, k.right) - std::max(b.left, k.left);
    return std::min(b.bottom, k.bottom) - std::max(b.top, k.top);
}

// Out along the block's push, within the block's size: through the face
// it leads with first, then the one it trails. False when neither axis of
// the push has a free place.
bool outAlongPush(tessel::Entity& body, const tessel::Entity& block, double pushX, double pushY) {
    const int sx = pushX > 0 ? 1 : -1, sy = pushY > 0 ? 1 : -1;
    const double w = block.width, h = block.height;
    const Box b = boxOf(body), k = boxOf(block);
    // Of the faces it leads with (two for a diagonal block), the nearer
    // first.
    const double leadX = sx > 0 ? k.right - b.left : b.right - k.left;
    const double leadY = sy > 0 ? k.bottom - b.top : b.bottom - k.top;
    const bool xFirst = pushX != 0 && (pushY == 0 || leadX < leadY);
    if (xFirst && outAlong(body, block, true, sx, w)) return true;
    if (pushY != 0 && outAlong(body, block, false, sy, h)) return true;
    if (!xFirst && pushX != 0 && outAlong(body, block, true, sx, w)) return true;
    if (pushY != 0 && outAlong(body, block, false, -sy, h)) return true;
    if (pushX != 0 && outAlong(body, block, true, -sx, w)) return true;
    return false;
}

// Out of the block by the shortest free way: straight out through one of
// its four faces, no further than the block's size along that axis, when
// nothing else solid is on that way; or to any free place within the
// body's own size in any direction (whole pixels, and the faces exactly).
// Moves the body there; false when there is none. A body put on a block's
// top stands on it.
bool outNearest(tessel::Entity& body, const tessel::Entity& block) {
    const double w = body.width, h = body.height;
    const double fromX = body.x, fromY = body.y;
    const Box b = boxOf(body), k = boxOf(block);
    const double faceX[] = {k.left - b.right, k.right - b.left};
    const double faceY[] = {k.top - b.bottom, k.bottom - b.top};
    double bestX = 0, bestY = 0, best = kNever;
    // Through the faces, the top first: on a tie the first found wins.
    const Point faces[] = {{0, faceY[0]}, {0, faceY[1]}, {faceX[0], 0}, {faceX[1], 0}};
    for (const Point& f : faces) {
        const double d = f.x * f.x + f.y * f.y;
        if (!(d < best) || !LevelArea::holds(fromX + f.x, fromY + f.y)) continue;
        if (std::abs(f.x) > block.width || std::abs(f.y) > block.height) continue;
        if (gatherAlong(body, fromX, fromY, fromX + f.x, fromY + f.y, &block) &&
            firstMeet(body, fromX, fromY, f.x, f.y) < kNever)
            continue;
        best = d;
        bestX = f.x;
        bestY = f.y;
    }
    gatherAround(body, fromX, fromY, fromX, fromY, nullptr, std::max(w, h) + 1);
    auto tryAt = [&](double dx, double dy) {
        const double d = dx * dx + dy * dy;
        if (!(d < best) || std::abs(dx) > w || std::abs(dy) > h) return;
        if (!freeAt(body, fromX + dx, fromY + dy)) return;
        best = d;
        bestX = dx;
        bestY = dy;
    };
    const int mostX = platform::truncToInt(w), mostY = platform::truncToInt(h);
    for (int dy = -mostY; dy <= mostY; ++dy) {
        for (int dx = -mostX; dx <= mostX; ++dx) tryAt(dx, dy);
        for (double dx : faceX) tryAt(dx, dy);
    }
    for (double dy : faceY) {
        for (int dx = -mostX; dx <= mostX; ++dx) tryAt(dx, dy);
        for (double dx : faceX) tryAt(dx, dy);
    }
    if (best == kNever) return false;
    body.x = fromX + bestX;
    body.y = fromY + bestY;
    if (bestY < 0) stopFalling(body);
    return true;
}

// The players as the last step's end saw them: a player whose deaths
// changed since respawned in the step; one that respawned in it or in the
// step before is spared a crush while any place within its own size is
// free.
struct Respawn {
    // Held, not pointed at: a player made where a freed one stood must not
    // inherit its deaths.
    std::weak_ptr<tessel::Entity> player;
    int deaths = 0;
    // Step ends since its last respawn: 0 in the step after it.
    int age = 0;
};
std::array<Respawn, 2> respawns{};

// Respawned in the step before, or in this one before a block pinned it
// where it respawned (a monster on its spawn point killed it first).
bool respawnedLately(const tessel::Entity& body) {
    for (const Respawn& r : respawns)
        if (r.player.lock().get() == &body) return r.age == 0 || r.deaths != deathsOf(body);
    return false;
}

void resolve(const Pending& p, tessel::World& world) {
    const tessel::EntityPtr heldBody = p.body.lock(), heldBlock = p.block.lock();
    if (!heldBody || !heldBlock) return;
    tessel::Entity& body = *heldBody;
    tessel::Entity& block = *heldBlock;
    if (body.getWorld() != &world || deathsOf(body) != p.deaths) return;
    // A block gone or no longer solid holds nothing.
    if (block.getWorld() != &world || !block.collidable) return;
    if (!insideBlock(body, block)) return;
    bool blockedX = p.blockedX, blockedY = p.blockedY;
    if (p.restX != 0 || p.restY != 0) {
        // The rest of the push, axis by axis, now that every block stands
        // where the step put it: one that moved away may have made room.
        if (!insideOtherSolid(body, block)) {
            const double fromY = body.y;
            if (p.restX != 0) blockedX = sweepAxis(body, p.restX, 0, &block);
            if (p.restY != 0) blockedY = sweepAxis(body, 0, p.restY, &block);
            if (p.restY > 0 && body.y != fromY) stopFalling(body);
        }
        if (!insideBlock(body, block)) return;
    }
    const bool pinned = (blockedX && p.pushX != 0) || (blockedY && p.pushY != 0);
    if (!pinned) {
        // Inside something else as well, which the block did not put it in
        // (the level placed it there): that is not the block's to settle.
        if (insideOtherSolid(body, block)) return;
    }
    // Deeper in than the block's step along its push: the push did not put
    // it there (it respawned or was placed there). The block's own way out,
    // through the face it leads with, is the first place to go, then the
    // shortest free way; it dies only where no place is free.
    const Box b = boxOf(body), k = boxOf(block);
    // A body the block's move along one axis could have put where it is (a
    // side hit, however deep along the other axis) is not deep.
    const bool deep = (p.pushX != 0 || p.pushY != 0) &&
                      (p.pushX == 0 || overlapAlong(b, k, true) > std::abs(p.pushX)) &&
                      (p.pushY == 0 || overlapAlong(b, k, false) > std::abs(p.pushY));
    if ((pinned || deep) && outAlongPush(body, block, p.pushX, p.pushY)) return;
    if (!pinned || deep || respawnedLately(body)) {
        if (outNearest(body, block)) return;
    }
    crush(body, block, p.pushX, p.pushY, world);
}

// After a step's crushes: a player that respawned in it inside a block goes
// out at once, to the nearest free place within its own size, or by the
// shortest free side of the block; the ages move on.
void seeRespawns(tessel::World& world) {
    const tessel::EntityPtr players[] = {TheWorld::player, TheWorld::playerMirror};
    for (std::size_t i = 0; i < respawns.size(); ++i) {
        Respawn& r = respawns[i];
        tessel::Entity* p = players[i].get();
        if (!p || p->getWorld() != &world) {
            r = {};
            continue;
        }
        const bool first = r.player.lock().get() != p;
        if (!first && r.deaths == deathsOf(*p)) {
            r.age = std::min(r.age + 1, 2);
            continue;
        }
        r = {players[i], deathsOf(*p), 0};
        // A player new to this list that has never died came with the
        // level. One that has (crushed in the level's first step, where its
        // start lies in a block's way) respawned in this step like any other.
        if (first && r.deaths == 0) {
            r.age = 2;
            continue;
        }
        gatherAlong(*p, p->x, p->y, p->x, p->y, nullptr);
        for (const auto& s : nearSolids) {
            // A one-shot wall holds a body it lies over by its own rule (a
            // gun's wall dropped over a body at its mouth), and a respawn
            // point in a gun's lane is that case: it carries the player on
            // until it is gone or pins it.
            if (!isBlock(*s) || dynamic_cast<const OneShotWall*>(s.get()) || !insideBlock(*p, *s)) continue;
            // Held: the search gathers anew into the list being read.
            const tessel::EntityPtr block = s;
            outNearest(*p, *block);
            break;
        }
    }
}

// A block's own body scan, kept like nearSolids.
std::vector<tessel::EntityPtr> inside = [] {
    std::vector<tessel::EntityPtr> v;
    v.reserve(16);
    return v;
}();

}  // namespace

void Bodies::hold(tessel::Entity* body) {
    if (!body || count_ == held_.size() || find(body)) return;
    held_[count_++] = {body, body->x, body->y, deathsOf(*body)};
}

const Bodies::Held* Bodies::find(const tessel::Entity* body) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (held_[i].body == body) return &held_[i];
    return nullptr;
}

bool Bodies::died(const Held& held) { return deathsOf(*held.body) != held.deaths; }

bool Bodies::diedMeanwhile(const tessel::Entity* body) const {
    const Held* h = find(body);
    return h && died(*h);
}

void Bodies::settle() {
    for (std::size_t i = 0; i < count_; ++i) settleOne(held_[i]);
    count_ = 0;
    nearSolids.clear();
}

void Bodies::settleOne(const Held& held) {
    tessel::Entity& body = *held.body;
    if (!body.getWorld()) return;  // taken out meanwhile
    // One that died stands where it respawned, and no push of this block
    // moved it after: there is nothing to settle.
    if (died(held)) return;
    const double fromX = held.x, fromY = held.y, toX = body.x, toY = body.y;
    if (!std::isfinite(fromX) || !std::isfinite(fromY) || !std::isfinite(toX) || !std::isfinite(toY)) return;
    if (fromX == toX && fromY == toY) return;
    const double dx = toX - fromX, dy = toY - fromY;

    // What is solid to the body anywhere along the way: none (the usual
    // case) settles it.
    if (!gatherAlong(body, fromX, fromY, toX, toY, &block_)) return;

    if (solidAt(body, fromX, fromY)) {
        // It stood inside something already: a push that frees it or takes
        // it no deeper stands, and so does one it can climb out of.
        if (!solidAt(body, toX, toY) || climbOut(body)) return;
        // Only what the level put it in may be traded for more of the same:
        // a body that stood inside nothing but other blocks (a twin block
        // left it a pixel inside the first) is stopped by anything else
        // solid as any push is, and a closed door it did not stand in stops
        // every body.
        const bool levelPutIt = overlapsGathered(body, fromX, fromY, isNotBlock);
        if (depthAt(body, toX, toY) <= depthAt(body, fromX, fromY) && !overlapsGathered(body, toX, toY, isDoor) &&
            (levelPutIt || !overlapsGathered(body, toX, toY, isNotBlock)))
            return;
        // Deeper in: it goes no further than where it stood.
        body.x = fromX;
        body.y = fromY;
        if (insideBlock(body, block_)) leave(body, block_, dx, dy, pushX_, pushY_, dx != 0, dy != 0);
        return;
    }

    tessel::Entity* met = nullptr;
    const double first = firstMeet(body, fromX, fromY, dx, dy, &met);
    if (!met || !(first < kNever)) return;  // free all the way: the push as it was

    // Pushed into a solid, not through it and not up into it: onto its top.
    if (dy >= 0 && overlap(boxAt(body, toX, toY), boxOf(*met)) && climbOut(body)) return;

    // Axis by axis, each stopping at its own solid: a floor that refuses
    // the fall of a diagonal push leaves its sideways part.
    body.x = fromX;
    body.y = fromY;
    const bool blockedX = sweepAxis(body, dx, 0, &block_);
    const bool blockedY = sweepAxis(body, 0, dy, &block_);
    if (dy > 0) stopFalling(body);
    // Still inside the block: pinned where its own move is blocked, unless
    // what stopped the body moves away before the step is out.
    if (insideBlock(body, block_)) leave(body, block_, toX - body.x, toY - body.y, pushX_, pushY_, blockedX, blockedY);
}

Moved moveBlock(tessel::Entity& block, double dx, double dy) {
    const double fromX = block.x, fromY = block.y;
    block.moveBy(dx, dy);
    return {block.x - fromX, block.y - fromY};
}

void leaveNoneInside(tessel::Entity& block, const std::string& type, double pushX, double pushY, double movedY) {
    inside.clear();
    block.collideInto(type, block.x, block.y, inside);
    const Box k = boxOf(block);
    const double blockMiddle = (k.top + k.bottom) / 2;
    for (const tessel::EntityPtr& body : inside) {
        if (!dynamic_cast<ThePlayer*>(body.get()) && !dynamic_cast<TheMonster*>(body.get())) continue;
        // Only what the body cannot be in: a monster walks through monster
        // guns, and comes out of one when it is released.
        const tessel::Types& solid = solidsOf(*body);
        if (std::find(solid.begin(), solid.end(), block.getType()) == solid.end()) continue;
        const Box b = boxOf(*body);
        if (!overlap(b, k)) continue;
        // The procedure pushes one body of a type along the block's rise or
        // fall; another one it ran into that way (a second monster under a
        // sinking block) is pushed as that one is, and pinned as it is.
        const double bodyMiddle = (b.top + b.bottom) / 2;
        const bool ahead = (movedY > 0 && bodyMiddle > blockMiddle) || (movedY < 0 && bodyMiddle < blockMiddle);
        leave(*body, block, 0, ahead ? movedY : 0, pushX, pushY, false, false);
    }
    inside.clear();
}

void finishStep(tessel::World& world) {
    crushes.clear();
    crushWorld = &world;
    // By index, each one copied: nothing a crush sets off may leave a body
    // here, but a list that grew meanwhile must not be read through a
    // stale reference.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Pending p = pending[i];
        resolve(p, world);
    }
    pending.clear();
    seeRespawns(world);
    nearSolids.clear();
}

void reset() {
    pending.clear();
    respawns = {};
    crushes.clear();
    crushWorld = nullptr;
    nearSolids.clear();
}

void watchCrushes(CrushWatch watch, void* context) {
    crushWatch = watch;
    crushWatchContext = watch ? context : nullptr;
}

void unwatchCrushes(const void* context) {
    if (crushWatchContext != context) return;
    crushWatch = nullptr;
    crushWatchContext = nullptr;
}

std::span<const Crush> crushesOf(const tessel::World& world) {
    if (&world != crushWorld) return {};
    return crushes;
}

}  // namespace pushed
