#pragma once
// What a moving block leaves behind when it has pushed a body.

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

}  // namespace pushed
