#include "game/objects/PushedBody.h"

#include <algorithm>

#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheWall.h"
#include "platform/convert.h"

namespace pushed {

void climbOutOfWall(tessel::Entity& body) {
    if (!dynamic_cast<TheWall*>(body.collide("wall", body.x, body.y).get())) return;
    static const tessel::Types solid{"wall", "MovingWall", "monsterGun", "ProjectileGun"};
    const int most = platform::truncToInt(body.height);
    for (int up = 1; up <= most; ++up) {
        if (body.collideTypes(solid, body.x, body.y - up)) continue;
        body.y -= up;
        // A fall ends on the wall's top.
        if (auto* p = dynamic_cast<ThePlayer*>(&body); p && p->ySpeed > 0) p->ySpeed = 0;
        if (auto* m = dynamic_cast<TheMonster*>(&body); m && m->ySpeed > 0) m->ySpeed = 0;
        return;
    }
}

void Bodies::add(tessel::Entity* body) {
    const auto held = bodies_.begin() + static_cast<std::ptrdiff_t>(count_);
    if (!body || count_ == bodies_.size() || std::find(bodies_.begin(), held, body) != held) return;
    bodies_[count_++] = body;
}

void Bodies::climbOut() {
    for (std::size_t i = 0; i < count_; ++i) climbOutOfWall(*bodies_[i]);
    count_ = 0;
}

}  // namespace pushed
