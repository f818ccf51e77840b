/*
 * Holds the player's position at the start of a stretch and counts steps, key holds and jumps
 * while it stays there; any move past kSlack, a climb, a death or a pending reset starts a new
 * stretch, and a full stretch is reported once.
 */
#include "tools/longplay/StuckCheck.h"

#include <cmath>

namespace longplay {

void StuckCheck::restart(const Sample& s) {
    fresh_ = false;
    reported_ = false;
    anchorX_ = s.x;
    anchorY_ = s.y;
    deaths_ = s.deaths;
    steps_ = 0;
    leftSteps_ = 0;
    rightSteps_ = 0;
    jumps_ = 0;
}

bool StuckCheck::observe(const Sample& s) {
    // A position that is no number never compares as close: it restarts.
    const bool still = std::fabs(s.x - anchorX_) <= kSlack && std::fabs(s.y - anchorY_) <= kSlack;
    if (fresh_ || s.climbing || s.deaths != deaths_ || !still) {
        restart(s);
        return false;
    }
    // A frozen step has already passed the stillness test, so it keeps the anchor but adds nothing
    // to any count.
    if (s.frozen) return false;
    ++steps_;
    if (s.left) ++leftSteps_;
    if (s.right) ++rightSteps_;
    if (s.jumped) ++jumps_;
    if (reported_ || steps_ < kSteps || leftSteps_ < kTriedSteps || rightSteps_ < kTriedSteps ||
        jumps_ < kTriedJumps)
        return false;
    reported_ = true;
    return true;
}

}  // namespace longplay
