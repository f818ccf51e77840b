#pragma once
// How the three moving guns derive their moving wall body from their own
// level attributes: the body always ranges from the node's tile towards +x
// and +y over the absolute gun ends, starts at the far end on an axis whose
// gun end is positive, and moves at the gun speed on an axis whose gun end
// is not 0.

#include "platform/convert.h"

namespace gunbody {

// The absolute gun end; the most negative one saturates instead of overflowing.
inline int range(int gunEnd) { return gunEnd < 0 ? platform::truncToInt(-static_cast<double>(gunEnd)) : gunEnd; }
inline double speed(int gunEnd, double gunSpeed) { return gunEnd != 0 ? gunSpeed : 0; }
inline int startsFar(int gunEnd) { return gunEnd > 0 ? 1 : 0; }

}  // namespace gunbody
