#pragma once
// What a moving block leaves behind when it has pushed a body.

#include <array>
#include <cstddef>

#include "tessel/Entity.h"

namespace pushed {

// The blocks' pushes move a body without looking where it goes, so a block
// that sweeps a falling body into the edge of a floor would leave it inside
// the wall, where it can neither walk nor fall out again. Such a body climbs
// onto the wall: it rises to the nearest place, at most its own height up,
// where nothing solid holds it. A body squeezed under a block, or against a
// wall taller than itself, has no such place and is left to the wall's own
// rescue. Only the level's own wall tiles count: gates and doors of type
// "wall" have rules of their own about bodies inside them.
void climbOutOfWall(tessel::Entity& body);

// The bodies one block's contact procedure moved, each looked at once, when
// the block is done with them: a body the procedure pushes twice climbs out
// of where it ends, not of where it passed.
class Bodies {
public:
    // A body a push moved (or null: none); one already here is not added again.
    void add(tessel::Entity* body);
    // climbOutOfWall for each, then none are held.
    void climbOut();

private:
    // More than any procedure moves in one step.
    std::array<tessel::Entity*, 8> bodies_{};
    std::size_t count_ = 0;
};

}  // namespace pushed
