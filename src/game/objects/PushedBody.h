#pragma once
// Where a body ends that a moving block pushed.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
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
// tiles, gates that bar its mode, plates, guns, the other blocks, and a
// closed door that holds no body (a door that closes on a body lets it out
// by its own rule, so a push must not put one in).
//
// - a body that landed free of them, meeting none on the way, keeps the
//   push exactly;
// - a body swept sideways or down into one (a block sweeping a falling body
//   into the edge of a floor) climbs onto it when there is a free place at
//   most its own height up;
// - otherwise the push is made axis by axis, sideways then up or down, each
//   part going no further than the solids on its own axis let it (found
//   exactly at any speed): a floor that refuses the fall of a diagonal push
//   leaves its sideways part;
// - and when it stops inside the block, it may be pinned: what stopped it
//   may be another block that moves away later in the same step (two blocks
//   carrying a body between them), so the crush waits for the step's end
//   (see finishStep).
//
// A body that stood inside something solid before the push keeps a push
// that frees it or takes it no deeper, climbs out if it can, and is
// otherwise pushed no further: it goes back to where it stood, pinned there
// when the block is on it.
class Bodies {
public:
    // `pushX`, `pushY`: the block's push this step (what it moved, or its
    // step when it stood still), the axes along which it may pin a body.
    Bodies(tessel::Entity& block, double pushX, double pushY) : block_(block), pushX_(pushX), pushY_(pushY) {}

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
    double pushX_ = 0;
    double pushY_ = 0;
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

// The block's push along one axis, as its Bodies and leaveNoneInside take
// it: what it moved this step, or its step when it moved no whole pixel (a
// slow block between pixels, one standing still), so that an axis it is on
// its way along stays an axis of its push.
inline double pushAlong(double moved, double step) { return moved != 0 ? moved : step; }

// A block whose contact procedure is done leaves no body of `type` inside
// it: each one still overlapping it (a body it passed over by a pixel, one
// that respawned in its way, one its fractional step left a hair inside) is
// seen to at the step's end as finishStep says. A body that lies ahead of
// the block's rise or fall this step (`movedY`, what it really moved) is
// pushed along by it there, as the procedure pushes the one body of a type
// it acts on. `pushX`, `pushY`: the block's push (pushAlong).
void leaveNoneInside(tessel::Entity& block, const std::string& type, double pushX, double pushY, double movedY);

// The end of a step, once every block of `world` has moved. Each body a push
// left inside its block first makes the rest of that push, axis by axis, now
// that the other blocks stand where the step put them; one that another
// block's later move made room for is then free. A body still inside is
// pinned where the block's own move along an axis was blocked.
// - A pinned body, or one deeper inside than the block's step (the push did
//   not put it there), goes out along the block's push to the nearest free
//   place within the block's size, through the face the block leads with
//   first, then the one it trails.
// - A pinned body with no such place is crushed.
// - Any other body (deeper than the step, one the block merely ended over,
//   a player that respawned in the step before) goes out by the shortest
//   free way: straight through one of the block's faces, or to any free
//   place within its own size; it is crushed only when there is none.
// A free place is clear of everything solid to the body, blocks included,
// and inside the level's area; along the push and straight through a face
// it is reached without crossing anything solid but the block (and what
// else the body stands in already), within the body's own size it need not
// be. Then a player that respawned in this step inside a block goes
// out of it at once by the shortest free way (not out of a one-shot wall,
// which holds a body it lies over).
// The world's update calls this after its entities' updates.
void finishStep(tessel::World& world);

// A body a push killed in the step just run, as it stood when it died: for
// tools that judge a level's play (the fuzzer's oracles). Not owned.
struct Crush {
    std::weak_ptr<tessel::Entity> body;
    std::weak_ptr<tessel::Entity> block;
    // The body's box where it died, and the block's then.
    double left = 0, top = 0, width = 0, height = 0;
    double blockLeft = 0, blockTop = 0, blockWidth = 0, blockHeight = 0;
    // The block's push that killed it (what it moved, or its step when it
    // stood still): the axes along which it pinned the body.
    double pushX = 0, pushY = 0;
};
// The crushes of the last finishStep of `world` (none for another world).
std::span<const Crush> crushesOf(const tessel::World& world);

// Told of each crush as it happens, before the body dies, with the world as
// the crush found it: what was solid to the body then (a gun's wall that
// the step's end takes out) may be gone once the step is over. For tools
// that judge a crush against the world it happened in (the fuzzer's
// oracles); a crush a spared body survives is told too. Null: none. One
// watcher at a time; `context` is handed back to it.
using CrushWatch = void (*)(const Crush& crush, tessel::World& world, void* context);
void watchCrushes(CrushWatch watch, void* context);
// Stops `context`'s watch, if it is still the one watching.
void unwatchCrushes(const void* context);

// Forgets every body left inside a block, every player's respawn and the
// last crushes: a new level's statics start clean.
void reset();

// The movers: what pushes bodies (moving walls and guns, one-shot walls,
// moving spikes).
bool isBlock(const tessel::Entity& e);

// A door's closed state, or null for what is not a door.
const bool* doorClosed(const tessel::Entity& e);

}  // namespace pushed
