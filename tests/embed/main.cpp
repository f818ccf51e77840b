// Links the game's libraries the way a user's program would.
#include <cstdio>

#include "game/Assets.h"
#include "tessel/TSL.h"

int main() {
    std::printf("%s %d\n", Assets::root().c_str(), tessel::TSL::width);
    return 0;
}
