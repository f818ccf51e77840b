#pragma once
// Where a body ends that a moving block pushed.

#include <array>
#include <cstddef>
#include <string>

#include "tessel/Entity.h"

namespace tessel { class World; }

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
// - and when it stops inside the block, it may be pinned: what stopped it
//   may be another block that moves away later in the same step (two blocks
//   carrying a body between them), so the crush waits for the step's end
//   (see finishStep).
//
// Doors are left out: a door that closes on a body lets it out by its own
// rule, so a body pushed into one can always leave. A body that stood inside
// something solid before the push keeps a push that frees it or takes it no
// deeper, climbs out if it can, and is otherwise pushed no further: it goes
// back to where it stood, pinned there when the block is on it.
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

// A block's own move by (dx, dy): whole pixels, its fractions carried,
// nothing stopping it. What it really moved is what its pushes move a body
// inside it by, so that a slow block leaves none a fraction inside.
struct Moved {
    double x = 0;
    double y = 0;
};
Moved moveBlock(tessel::Entity& block, double dx, double dy);

// A block whose contact procedure is done leaves no body of `type` inside
// it: each one still overlapping it (a body it passed over by a pixel, one
// that respawned in its way, one its fractional step left a hair inside) is
// put out of it at the step's end, by the shortest way that is free, or
// crushed when none is. A body that lies ahead of the block's rise or fall
// this step (`movedY`, what it really moved) is pushed along by it instead,
// as the procedure pushes the one body of a type it acts on, and is pinned
// when that push is not free by the step's end.
void leaveNoneInside(tessel::Entity& block, const std::string& type, double movedY);

// The end of a step, once every block of `world` has moved: each body a push
// left inside its block first makes the rest of that push, now that the
// other blocks stand where the step put them; one that another block's
// later move made room for is then free. A body still inside the block that
// pushed it is pinned and crushed; one the block merely ended over is put
// out of it by the shortest free way, and crushed only when there is none.
// The world's update calls this after its entities' updates.
void finishStep(tessel::World& world);

}  // namespace pushed
