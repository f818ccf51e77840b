#include "game/objects/PushedBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/DoorHori.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/convert.h"
#include "tessel/World.h"

namespace pushed {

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

// Gathers into nearSolids what is solid to `body` anywhere on its way from
// (fromX, fromY) to (toX, toY), leaving out `except` (the block that pushes
// it) and doors. False when there is none: the way is free.
bool gatherAlong(tessel::Entity& body, double fromX, double fromY, double toX, double toY,
                 const tessel::Entity* except) {
    nearSolids.clear();
    tessel::World* world = body.getWorld();
    if (!world) return false;
    const Box from = boxAt(body, fromX, fromY), to = boxAt(body, toX, toY);
    const double left = std::min(from.left, to.left), top = std::min(from.top, to.top);
    const double width = std::max(from.right, to.right) - left, height = std::max(from.bottom, to.bottom) - top;
    for (const std::string& type : solidsOf(body)) world->collideRectInto(type, left, top, width, height, nearSolids);
    std::erase_if(nearSolids, [except](const tessel::EntityPtr& s) {
        return !s->collidable || s.get() == except || dynamic_cast<TheDoor*>(s.get()) ||
               dynamic_cast<DoorHori*>(s.get());
    });
    return !nearSolids.empty();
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

// Crushed between a block and something solid: the body dies as a hazard
// kills it.
void crush(tessel::Entity& body) {
    if (auto* p = dynamic_cast<ThePlayer*>(&body)) {
        if (!TheWorld::spared(p->strobeMode)) p->killPlayer();
    } else if (auto* m = dynamic_cast<TheMonster*>(&body)) {
        m->killMonster();
    }
}

int deathsOf(const tessel::Entity& body) {
    const auto* p = dynamic_cast<const ThePlayer*>(&body);
    return p ? p->deaths : 0;
}

tessel::EntityPtr ptrOf(tessel::Entity& e) { return std::static_pointer_cast<tessel::Entity>(e.shared_from_this()); }

// A body left inside a block, to be seen to at the step's end. Not owned: a
// list left over (a block updated outside a world's step) must keep nothing
// alive.
struct Pending {
    std::weak_ptr<tessel::Entity> body;
    std::weak_ptr<tessel::Entity> block;
    // What the push meant to move it and could not.
    double restX = 0;
    double restY = 0;
    // A player's deaths when it was left there.
    int deaths = 0;
    // The block's push stopped it there: pinned, unless the rest of the
    // push is free by the step's end. Otherwise the block ended over it.
    bool pinned = false;
};

// Kept from step to step like nearSolids; a step with more bodies left
// inside blocks than this grows it once.
std::vector<Pending> pending = [] {
    std::vector<Pending> v;
    v.reserve(64);
    return v;
}();

void leave(tessel::Entity& body, tessel::Entity& block, double restX, double restY, bool pinned) {
    for (Pending& p : pending) {
        if (p.body.lock().get() != &body || p.block.lock().get() != &block) continue;
        // Pinned by the push outweighs merely found inside.
        if (pinned && !p.pinned) p = {p.body, p.block, restX, restY, p.deaths, true};
        return;
    }
    pending.push_back({ptrOf(body), ptrOf(block), restX, restY, deathsOf(body), pinned});
}

// Moves the body along (dx, dy) as far as the solids let it, `block` left
// out; whether it moved at all.
bool moveAsFarAsFree(tessel::Entity& body, double dx, double dy, const tessel::Entity& block) {
    const double fromX = body.x, fromY = body.y;
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return false;
    Point stop{fromX + dx, fromY + dy};
    if (gatherAlong(body, fromX, fromY, stop.x, stop.y, &block)) {
        if (solidAt(body, fromX, fromY)) return false;
        const double first = firstMeet(body, fromX, fromY, dx, dy);
        if (first < kNever) stop = lastFreeBefore(body, fromX, fromY, dx, dy, first);
    }
    if (stop.x == fromX && stop.y == fromY) return false;
    body.x = stop.x;
    body.y = stop.y;
    if (dy > 0) stopFalling(body);
    return true;
}

// Out of the block by the shortest of its four sides whose way is free of
// everything else solid to the body; false when none is.
bool outOf(tessel::Entity& body, const tessel::Entity& block) {
    const Box b = boxOf(body), k = boxOf(block);
    Point ways[] = {{k.left - b.right, 0}, {k.right - b.left, 0}, {0, k.top - b.bottom}, {0, k.bottom - b.top}};
    auto length = [](const Point& w) { return std::abs(w.x) + std::abs(w.y); };
    std::sort(std::begin(ways), std::end(ways),
              [&](const Point& a, const Point& c) { return length(a) < length(c); });
    for (const Point& w : ways) {
        if (!std::isfinite(w.x) || !std::isfinite(w.y)) continue;
        const double toX = body.x + w.x, toY = body.y + w.y;
        if (gatherAlong(body, body.x, body.y, toX, toY, &block) && firstMeet(body, body.x, body.y, w.x, w.y) < kNever)
            continue;
        body.x = toX;
        body.y = toY;
        // Put out over the block's top: standing on it now.
        if (w.y < 0) stopFalling(body);
        return true;
    }
    return false;
}

void resolve(const Pending& p, tessel::World& world) {
    const tessel::EntityPtr heldBody = p.body.lock(), heldBlock = p.block.lock();
    if (!heldBody || !heldBlock) return;
    tessel::Entity& body = *heldBody;
    const tessel::Entity& block = *heldBlock;
    if (body.getWorld() != &world || deathsOf(body) != p.deaths) return;
    // A block gone or no longer solid holds nothing.
    if (block.getWorld() != &world || !block.collidable) return;
    if (!overlap(boxOf(body), boxOf(block))) return;
    if (p.restX != 0 || p.restY != 0) {
        moveAsFarAsFree(body, p.restX, p.restY, block);
        if (!overlap(boxOf(body), boxOf(block))) return;
    }
    if (!p.pinned) {
        // Inside something else as well, which the block did not put it in
        // (the level placed it there): that is not the block's to settle.
        if (gatherAlong(body, body.x, body.y, body.x, body.y, &block) && solidAt(body, body.x, body.y)) return;
        if (outOf(body, block)) return;
    }
    crush(body);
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
        if (depthAt(body, toX, toY) <= depthAt(body, fromX, fromY)) return;
        // Deeper in: it goes no further than where it stood.
        body.x = fromX;
        body.y = fromY;
        if (overlap(boxOf(body), boxOf(block_))) leave(body, block_, dx, dy, true);
        return;
    }

    tessel::Entity* met = nullptr;
    const double first = firstMeet(body, fromX, fromY, dx, dy, &met);
    if (!met) return;  // free all the way: the push as it was

    // Pushed into a solid, not through it and not up into it: onto its top.
    if (dy >= 0 && overlap(boxAt(body, toX, toY), boxOf(*met)) && climbOut(body)) return;

    const Point stop = lastFreeBefore(body, fromX, fromY, dx, dy, first);
    body.x = stop.x;
    body.y = stop.y;
    if (dy > 0) stopFalling(body);
    // Stopped inside the block: pinned, unless what stopped it moves away
    // before the step is out.
    if (overlap(boxOf(body), boxOf(block_))) leave(body, block_, toX - stop.x, toY - stop.y, true);
}

Moved moveBlock(tessel::Entity& block, double dx, double dy) {
    const double fromX = block.x, fromY = block.y;
    block.moveBy(dx, dy);
    return {block.x - fromX, block.y - fromY};
}

void leaveNoneInside(tessel::Entity& block, const std::string& type, double movedY) {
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
        if (ahead) leave(*body, block, 0, movedY, true);
        else leave(*body, block, 0, 0, false);
    }
    inside.clear();
}

void finishStep(tessel::World& world) {
    // By index, each one copied: nothing a crush sets off may leave a body
    // here, but a list that grew meanwhile must not be read through a
    // stale reference.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Pending p = pending[i];
        resolve(p, world);
    }
    pending.clear();
    nearSolids.clear();
}

}  // namespace pushed
