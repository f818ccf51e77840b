#include "game/objects/PushedBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/StepBound.h"
#include "game/TheWorld.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheWall.h"
#include "platform/convert.h"
#include "tessel/World.h"

namespace pushed {

namespace {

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

// The level's wall tiles near a push, gathered once per push; kept from
// push to push, with room made as the program starts for far more than the
// few tiles a push's way can cross, so that no push in play allocates.
std::vector<tessel::EntityPtr> nearTiles = [] {
    std::vector<tessel::EntityPtr> v;
    v.reserve(256);
    return v;
}();

// The first gathered tile the body would overlap at (px, py), or null.
tessel::Entity* tileAt(const tessel::Entity& body, double px, double py) {
    const Box box = boxAt(body, px, py);
    for (const auto& t : nearTiles)
        if (overlap(box, boxAt(*t, t->x, t->y))) return t.get();
    return nullptr;
}

void stopFalling(tessel::Entity& body) {
    if (auto* p = dynamic_cast<ThePlayer*>(&body); p && p->ySpeed > 0) p->ySpeed = 0;
    if (auto* m = dynamic_cast<TheMonster*>(&body); m && m->ySpeed > 0) m->ySpeed = 0;
}

// Rises to the nearest place at most the body's own height up where nothing
// solid holds it; a fall ends there, on the wall's top. False when there is
// no such place.
bool climbOut(tessel::Entity& body) {
    static const tessel::Types solid{"wall", "MovingWall", "monsterGun", "ProjectileGun"};
    const int most = platform::truncToInt(body.height);
    for (int up = 1; up <= most; ++up) {
        if (body.collideTypes(solid, body.x, body.y - up)) continue;
        body.y -= up;
        stopFalling(body);
        return true;
    }
    return false;
}

// Crushed between a block and a wall: the body dies as a hazard kills it.
void crush(tessel::Entity& body) {
    if (auto* p = dynamic_cast<ThePlayer*>(&body)) {
        if (!TheWorld::spared(p->strobeMode)) p->killPlayer();
    } else if (auto* m = dynamic_cast<TheMonster*>(&body)) {
        m->killMonster();
    }
}

}  // namespace

void Bodies::hold(tessel::Entity* body) {
    if (!body || count_ == held_.size()) return;
    const auto end = held_.begin() + static_cast<std::ptrdiff_t>(count_);
    if (std::find_if(held_.begin(), end, [body](const Held& h) { return h.body == body; }) != end) return;
    const auto* p = dynamic_cast<const ThePlayer*>(body);
    held_[count_++] = {body, body->x, body->y, p ? p->deaths : 0};
}

void Bodies::settle() {
    for (std::size_t i = 0; i < count_; ++i) settleOne(held_[i]);
    count_ = 0;
    nearTiles.clear();
}

void Bodies::settleOne(const Held& held) {
    tessel::Entity& body = *held.body;
    tessel::World* world = body.getWorld();
    if (!world) return;  // taken out meanwhile
    if (const auto* p = dynamic_cast<const ThePlayer*>(&body); p && p->deaths != held.deaths) return;
    const double fromX = held.x, fromY = held.y, toX = body.x, toY = body.y;
    if (!std::isfinite(fromX) || !std::isfinite(fromY) || !std::isfinite(toX) || !std::isfinite(toY)) return;

    // The wall tiles anywhere along the way: none (the usual case) settles it.
    const Box from = boxAt(body, fromX, fromY), to = boxAt(body, toX, toY);
    const double left = std::min(from.left, to.left), top = std::min(from.top, to.top);
    nearTiles.clear();
    world->collideRectInto("wall", left, top, std::max(from.right, to.right) - left,
                           std::max(from.bottom, to.bottom) - top, nearTiles);
    std::erase_if(nearTiles, [](const tessel::EntityPtr& t) {
        return !t->collidable || !dynamic_cast<TheWall*>(t.get());
    });
    if (nearTiles.empty()) return;

    if (tileAt(body, fromX, fromY)) {
        if (tileAt(body, toX, toY)) climbOut(body);
        return;
    }

    // Walk the way in steps of at most a pixel to the first wall tile met.
    const double dx = toX - fromX, dy = toY - fromY;
    const int steps = std::max(1, stepbound::walkLength(platform::truncToInt(
                                      std::ceil(std::max(std::fabs(dx), std::fabs(dy))))));
    tessel::Entity* met = nullptr;
    double stopX = fromX, stopY = fromY;
    for (int i = 1; i <= steps; ++i) {
        const double px = i == steps ? toX : fromX + dx * i / steps;
        const double py = i == steps ? toY : fromY + dy * i / steps;
        if ((met = tileAt(body, px, py))) break;
        stopX = px;
        stopY = py;
    }
    if (!met) return;  // free all the way: the push as it was

    // Pushed into a wall, not through it and not up into it: onto its top.
    if (dy >= 0 && overlap(to, boxAt(*met, met->x, met->y)) && climbOut(body)) return;

    body.x = stopX;
    body.y = stopY;
    if (dy > 0) stopFalling(body);
    if (overlap(boxAt(body, stopX, stopY), boxAt(block_, block_.x, block_.y))) crush(body);
}

}  // namespace pushed
