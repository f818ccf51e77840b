#include "game/objects/PushedBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// Overlapping, not just touching: a body standing on a wall or against it
// is not inside it.
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The solids near a push, gathered once per push; kept from push to push,
// with room made as the program starts for far more than the few a push's
// way crosses, so that no push in play allocates.
std::vector<tessel::EntityPtr> nearSolids = [] {
    std::vector<tessel::EntityPtr> v;
    v.reserve(256);
    return v;
}();

// The first gathered solid the body would overlap at (px, py), or null.
tessel::Entity* solidAt(const tessel::Entity& body, double px, double py) {
    const Box box = boxAt(body, px, py);
    for (const auto& s : nearSolids)
        if (overlap(box, boxAt(*s, s->x, s->y))) return s.get();
    return nullptr;
}

// When, along a way from 0 to 1 that moves `from` by (dx, dy), the body
// first overlaps `solid`: the open interval of overlap along each axis,
// intersected. Infinity when it never does within the way.
double entryTime(const Box& from, double dx, double dy, const Box& solid) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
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

}  // namespace

void Bodies::hold(tessel::Entity* body) {
    if (!body || count_ == held_.size() || find(body)) return;
    const auto* p = dynamic_cast<const ThePlayer*>(body);
    held_[count_++] = {body, body->x, body->y, p ? p->deaths : 0};
}

const Bodies::Held* Bodies::find(const tessel::Entity* body) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (held_[i].body == body) return &held_[i];
    return nullptr;
}

bool Bodies::died(const Held& held) {
    const auto* p = dynamic_cast<const ThePlayer*>(held.body);
    return p && p->deaths != held.deaths;
}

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
    tessel::World* world = body.getWorld();
    if (!world) return;  // taken out meanwhile
    // One that died stands where it respawned, and no push of this block
    // moved it after: there is nothing to settle.
    if (died(held)) return;
    const double fromX = held.x, fromY = held.y, toX = body.x, toY = body.y;
    if (!std::isfinite(fromX) || !std::isfinite(fromY) || !std::isfinite(toX) || !std::isfinite(toY)) return;
    if (fromX == toX && fromY == toY) return;

    // What is solid to the body anywhere along the way: none (the usual
    // case) settles it.
    const Box from = boxAt(body, fromX, fromY), to = boxAt(body, toX, toY);
    const double left = std::min(from.left, to.left), top = std::min(from.top, to.top);
    const double width = std::max(from.right, to.right) - left, height = std::max(from.bottom, to.bottom) - top;
    nearSolids.clear();
    for (const std::string& type : solidsOf(body)) world->collideRectInto(type, left, top, width, height, nearSolids);
    std::erase_if(nearSolids, [this](const tessel::EntityPtr& s) {
        return !s->collidable || s.get() == &block_ || dynamic_cast<TheDoor*>(s.get()) ||
               dynamic_cast<DoorHori*>(s.get());
    });
    if (nearSolids.empty()) return;

    if (solidAt(body, fromX, fromY)) {
        if (solidAt(body, toX, toY)) climbOut(body);
        return;
    }

    // The first solid the way meets, exactly: a swept box, at any speed.
    const double dx = toX - fromX, dy = toY - fromY;
    double first = std::numeric_limits<double>::infinity();
    tessel::Entity* met = nullptr;
    for (const auto& s : nearSolids) {
        const double t = entryTime(from, dx, dy, boxAt(*s, s->x, s->y));
        if (t < first) {
            first = t;
            met = s.get();
        }
    }
    if (!met) return;  // free all the way: the push as it was

    // Pushed into a solid, not through it and not up into it: onto its top.
    if (dy >= 0 && overlap(to, boxAt(*met, met->x, met->y)) && climbOut(body)) return;

    // Where the way first touches it; rounding may leave that a hair inside
    // one, so the last free point before it is searched for then (the way
    // is free everywhere before it).
    double stopX = fromX + dx * first, stopY = fromY + dy * first;
    if (solidAt(body, stopX, stopY)) {
        double lo = 0, hi = first;
        for (int i = 0; i < 64 && lo < hi; ++i) {
            const double mid = lo + (hi - lo) / 2;
            if (mid <= lo || mid >= hi) break;
            if (solidAt(body, fromX + dx * mid, fromY + dy * mid)) hi = mid;
            else lo = mid;
        }
        stopX = fromX + dx * lo;
        stopY = fromY + dy * lo;
        if (solidAt(body, stopX, stopY)) {
            stopX = fromX;
            stopY = fromY;
        }
    }
    body.x = stopX;
    body.y = stopY;
    if (dy > 0) stopFalling(body);
    if (overlap(boxAt(body, stopX, stopY), boxAt(block_, block_.x, block_.y))) crush(body);
}

}  // namespace pushed
