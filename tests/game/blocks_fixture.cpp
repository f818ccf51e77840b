/*
 * Defines the reflection entry "test.MonsterStandIn", based on tessel::Entity, listing ySpeed and
 * strobeMode as plain fields.
 */
#include "blocks_fixture.h"

namespace blockstest {

TESSEL_DEFINE_CLASS(MonsterStandIn, "test.MonsterStandIn", tessel::Entity) {
    tessel::reflect::plainField(info, "ySpeed", &MonsterStandIn::ySpeed);
    tessel::reflect::plainField(info, "strobeMode", &MonsterStandIn::strobeMode);
}

}  // namespace blockstest
