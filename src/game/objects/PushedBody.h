#pragma once
// Where a body ends that a moving block pushed.

#include <array>
#include <cstddef>

#include "tessel/Entity.h"

namespace pushed {

// The blocks' pushes move a body by whole steps without looking where it
// goes: a fast block would carry a body into a wall or through it, where it
// can neither walk nor fall out again. So a block holds every body its
// contact procedure may move, remembering where it stood, and settles each
// once the procedure is done with it, against everything that is solid to
// that body at that moment, by the rule the body itself walks by: wall
// tiles, gates that bar its mode, plates, guns and the other blocks.
//
// - a body that landed free of them, meeting none on the way, keeps the
//   push exactly;
// - a body swept sideways or down into one (a block sweeping a falling body
//   into the edge of a floor) climbs onto it when there is a free place at
//   most its own height up;
// - otherwise it goes no further than the solid lets it: it stops where the
//   way from where it stood first meets one, found exactly at any speed;
// - and when it stops inside the block, it has nowhere to go and is crushed:
//   it dies as a hazard kills it (a player or monster in strobe mode 1
//   between pulses is spared, and stays where it stopped).
//
// Doors are left out: a door that closes on a body lets it out by its own
// rule, so a body pushed into one can always leave. A body that stood inside
// something solid before the push only climbs out, if it can: the block did
// not put it there.
class Bodies {
public:
    explicit Bodies(tessel::Entity& block) : block_(block) {}

    // Before a push may move `body` (or null: none): where it stands now is
    // where it stood, unless it is held already.
    void hold(tessel::Entity* body);
    // True for a player this block killed while holding it: it stands on
    // its spawn point now, where this block's later pushes in the same step
    // must not move it (they were aimed at where it died).
    bool diedMeanwhile(const tessel::Entity* body) const;
    // Settles each held body as above, then none are held.
    void settle();

private:
    struct Held {
        tessel::Entity* body = nullptr;
        double x = 0;
        double y = 0;
        // A player's deaths when held.
        int deaths = 0;
    };
    static bool died(const Held& held);
    void settleOne(const Held& held);
    const Held* find(const tessel::Entity* body) const;

    tessel::Entity& block_;
    // More than any procedure moves in one step.
    std::array<Held, 8> held_{};
    std::size_t count_ = 0;
};

}  // namespace pushed
