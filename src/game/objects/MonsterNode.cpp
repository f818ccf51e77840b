/*
 * Registers a script-callable toggleObj and places the node as a square one tile plus 4 pixels
 * wide, shifted 2 pixels up and left of its cell.
 */
#include "game/objects/MonsterNode.h"

#include <vector>

#include "game/TheWorld.h"

TESSEL_DEFINE_CLASS(MonsterNode, "MonsterNode", tessel::Entity) {
    info.method("toggleObj", [](tessel::Object& o, const std::vector<tessel::Value>&) {
        static_cast<MonsterNode&>(o).toggleObj();
        return tessel::Value();
    });
}

MonsterNode::MonsterNode(int x, int y) {
    width = TheWorld::tileRes + 4;
    height = TheWorld::tileRes + 4;
    originX = 0;
    originY = 0;
    setType("node");
    this->x = static_cast<double>(x) * TheWorld::tileRes - 2;
    this->y = static_cast<double>(y) * TheWorld::tileRes - 2;
}

// Toggling only flips collidable, so a second call restores it.
void MonsterNode::toggleObj() { collidable = !collidable; }
