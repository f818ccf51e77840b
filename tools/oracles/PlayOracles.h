#pragma once
// What no level file may make the game do, judged after every step of a
// level's play:
//
// - the view leaves the finite numbers (the camera's x or y is infinite or
//   not a number);
// - a player or monster stays inside something solid to it for longer than
//   a short run of steps;
// - the player is held still for long although it walks both ways and jumps
//   (longplay::StuckCheck).
//
// "Solid to it" is what the body's own moves stop at (as the game's tests
// judge a push, tests/support/GameLevel.h): for a player the
// types "wall" (wall tiles, closed doors, check gates that bar the main
// player's mode, gate ends, pressure plates, fixed wall guns), "MovingWall"
// (moving walls and spikes, one-shot walls, moving wall guns), "monsterGun"
// and "ProjectileGun"; a monster walks through monster guns. A spring is
// left out: a falling player sinks into one by rule. Only what is solid
// now counts (a door shut on a body, which lets it out, is not).
//
// The rules put a body inside something solid in four ways that are not
// faults, and those overlaps are not counted:
// - the level put it there: where a body first appears (its start, a gun's
//   release point), where a player respawns and the fixed point a wall tile
//   or plate moves a stuck player to; a body placed in a wall cannot walk
//   out, and that is the level's doing. Whatever moves it on before it is
//   ever free (a block pushing it from one wall tile into the next) is too:
//   a body placed inside something solid is excused for every solid until
//   the first step it is inside nothing solid to it;
// - a mover's own rule lets it through the body: a moving spike running
//   sideways through a monster, a spike in a strobe mode that never touches
//   bodies through anything, a spike in mode 1 through anything between
//   pulses, and a one-shot wall, which has no side push, through a body in
//   its way while it moves sideways, or over one it is
//   dropped on by a gun (an overlap that begins in the step the wall
//   appears), or through anything in a step it touches no body (mode 1
//   between pulses); an overlap that begins while the wall moves only up
//   or down, or stands still, and acts, counts;
// - it came in while the thing was not solid and the thing turned solid
//   around it: a check gate that closes when the main player's mode changes
//   holds a body that walked through while it was open, until the mode
//   opens it again;
// - steps in which a mode-1 body is spared between pulses neither count nor
//   end a run: a block stopping in such a body leaves it there until the
//   pulse, which is as long as the level's strobe rate makes it.
// Anything else that holds a body inside for more than kInsideSteps steps
// in a row (a push into a wall, a gun or a closed gate, a block that stops
// in a body it does not crush) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tessel/Entity.h"
#include "tools/longplay/StuckCheck.h"

namespace tessel { class World; }

namespace oracles {

// What the player does in the level fuzzer's play of each input, as a
// replay script over kPlaySteps steps: walk right then left, jump, climb,
// switch the strobe and its rate, use whatever is at hand. A player stuck
// from step 120 on or earlier has, within the stuck check's three seconds,
// held right and left for 20 steps each and jumped twice, so the stuck
// oracle can find it.
inline constexpr int kPlaySteps = 300;
inline constexpr const char* kPlayKeys = R"(
1 down RIGHT
10 tap R
20 tap SPACE
45 tap SPACE
60 hold UP 30
70 tap SPACE
100 tap 2
120 tap E
150 up RIGHT
150 down LEFT
160 tap SPACE
185 tap SPACE
200 tap R
210 hold DOWN 20
240 tap 4
250 tap SPACE
275 tap E
)";

class PlayOracles {
public:
    // The longest run of steps a body may stay inside something solid to
    // it. Every rule that moves a body or a block settles an overlap it
    // makes within the step that made it (a push climbs the body out, stops
    // it short of what is solid or crushes it; a wall tile moves a player
    // whose position is inside it at once), and over every shipped level and
    // fuzz seed no body is inside anything for a single step; the margin
    // allows for one object updated before the other in a step and the next
    // step settling it.
    static constexpr int kInsideSteps = 3;

    // The keys held and pressed in the step, as the player read them.
    struct Keys {
        bool left = false;
        bool right = false;
        bool jumped = false;
    };

    // The keys as the player reads them in the step about to run: after the
    // step's events are polled, before the step.
    static Keys keysNow();

    // Call after every step with the step's number; null when all is well,
    // else what was seen (valid until the next call).
    const char* afterStep(int step, const Keys& keys);
    // A new level starts: what was seen before is forgotten.
    void reset();

    // The longest run so far of a body inside something solid, whether or
    // not it was a finding (for choosing kInsideSteps).
    int longestInside() const { return longestInside_; }

private:
    // Held, not pointed at: an entity freed and another made in its place
    // must not inherit what was seen of it.
    struct Pair {
        tessel::EntityPtr body;
        tessel::EntityPtr solid;
        bool counts = false;  // false: the rules put or keep it there
    };
    struct Body {
        tessel::EntityPtr body;
        int run = 0;
        int deaths = 0;
        // Placed inside something solid and not free since: nothing it is
        // inside counts.
        bool placedInside = false;
    };
    // A one-shot wall as last seen; `sentNo` tells a wall sent again from
    // the spares from the one it was.
    struct Shot {
        tessel::EntityPtr wall;
        std::uint64_t sentNo = 0;
        double x = 0;
        // An overlap beginning this step is the wall's own doing: it is new,
        // moved sideways or touched no body this step.
        bool passes = false;
    };
    // Whether the step being judged ran on a strobe pulse.
    bool pulseInStep_ = true;

    // Writes the step's finding, unless it has one already; returns it.
    const char* report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* checkView(int step);
    const char* checkBody(int step, const tessel::EntityPtr& body, bool player);
    const char* checkStuck(int step, const Keys& keys);
    const Body* before(const tessel::Entity* body) const;
    const Pair* pairBefore(const tessel::Entity* body, const tessel::Entity* solid) const;
    // Whether `body` is inside something solid to it that the rules put or
    // keep it in.
    bool excused(const tessel::Entity& body);
    // The step's solids, every type once; those only a player stops at last.
    // Also what the one-shot walls among them did this step, into nextShots_.
    void gatherSolids(tessel::World& world);
    // Whether an overlap of `body` with `solid` beginning this step is one a
    // mover's own rule makes.
    bool passesThrough(const tessel::Entity& body, const tessel::Entity& solid) const;
    // What of them overlaps `body`, solid now or not, into found_.
    void overlapsOf(const tessel::Entity& body, bool player);

    tessel::World* world_ = nullptr;
    std::vector<Body> bodies_, nextBodies_;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Shot> shots_, nextShots_;
    std::vector<tessel::EntityPtr> found_, monsters_, solids_;
    std::size_t playerOnlyFrom_ = 0;
    longplay::StuckCheck stuck_;
    int longestInside_ = 0;
    char message_[256] = {};
    const char* seen_ = nullptr;
};

}  // namespace oracles
