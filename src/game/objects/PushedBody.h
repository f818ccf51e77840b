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
// once the procedure is done with it:
//
// - a body that landed free of the level's wall tiles, passing none on the
//   way, keeps the push exactly;
// - a body swept sideways or down into a wall tile (a block sweeping a
//   falling body into the edge of a floor) climbs onto that wall when there
//   is a free place at most its own height up;
// - otherwise it goes no further than the wall lets it: it stops where the
//   way from where it stood first meets a wall tile;
// - and when it stops inside the block, it has nowhere to go and is crushed:
//   it dies as a hazard kills it (a player or monster in strobe mode 1
//   between pulses is spared, and stays where it stopped).
//
// Only the level's own wall tiles count: gates and doors of type "wall"
// have rules of their own about bodies inside them. A body that stood in a
// wall tile before the push only climbs out, if it can: the block did not
// put it there.
class Bodies {
public:
    explicit Bodies(tessel::Entity& block) : block_(block) {}

    // Before a push may move `body` (or null: none): where it stands now is
    // where it stood, unless it is held already.
    void hold(tessel::Entity* body);
    // Settles each held body as above, then none are held.
    void settle();

private:
    struct Held {
        tessel::Entity* body = nullptr;
        double x = 0;
        double y = 0;
        // A player's deaths when held: one that died meanwhile stands on its
        // spawn point, where no push took it.
        int deaths = 0;
    };
    void settleOne(const Held& held);

    tessel::Entity& block_;
    // More than any procedure moves in one step.
    std::array<Held, 8> held_{};
    std::size_t count_ = 0;
};

}  // namespace pushed
