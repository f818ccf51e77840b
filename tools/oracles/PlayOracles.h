#pragma once
// What no level file may make the game do, judged after every step of a
// level's play:
//
// - the view leaves the finite numbers (the camera's x or y is infinite or
//   not a number);
// - a player or monster stays inside something solid to it for longer than
//   a short run of steps;
// - the player is held still for long although it walks both ways and jumps
//   (longplay::StuckCheck);
// - a push crushes a body that had room: the body could have gone, along
//   the block's push and no further than the block's size either way, to a
//   place free of every block and of everything solid to it, without
//   passing through anything solid on the way but the crushing block
//   (CrushRoom::along). A crush
//   is the rules' last resort for a body with nowhere to go; one with
//   somewhere to go is a push rule that gave up too early;
// - a player that respawned in the step before is crushed although a free
//   place lay within its own size of where it died, reachable or not
//   (CrushRoom::around): a respawn point in a block's way must not become a
//   loop of deaths when a nudge would free it.
//
// "Solid to it" is what the body's own moves stop at (as the game's tests
// judge a push, tests/support/GameLevel.h): for a player the
// types "wall" (wall tiles, closed doors, check gates that bar the main
// player's mode, gate ends, pressure plates, fixed wall guns), "MovingWall"
// (moving walls and spikes, one-shot walls, moving wall guns), "monsterGun"
// and "ProjectileGun"; a monster walks through monster guns. A spring is
// left out: a falling player sinks into one by rule. Only what is solid
// now counts, save that a closed door makes itself not solid while any body
// is inside it, to let out a body it closed on, however that body came in.
// So a door counts while it is closed, and the way in decides: a door that
// closed on a body (open the step before, or when the overlap began) and
// one another body stood in (which lets the next walk in) excuse it; a body
// that came into a door closed and shut to bodies the step before was
// forced in (a push that ignores doors) and counts until the door opens.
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
// in a row (a push into a wall, a gun, a closed gate or a closed door, a
// block that stops in a body it does not crush) is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/objects/PushedBody.h"
#include "tessel/Entity.h"
#include "tools/longplay/StuckCheck.h"

namespace tessel { class World; }

namespace oracles {

// Whether a crushed body had somewhere to go, judged from the crush's record
// against the world as it stands when asked (PlayOracles asks at the crush
// itself, before the step's end takes out what was solid). A free place for the body's
// box: inside the level's area, overlapping (not just touching) no block (a
// moving wall or gun, moving spike or one-shot wall; the crushing block at
// the box it had then) and nothing solid to the body (collidable walls,
// moving walls and projectile guns, for a player monster guns too, and a
// closed door whether or not it lets a body out now). Counting more as solid
// only ever finds less room, the safe side for an oracle.
class CrushRoom {
public:
    // A displacement of the body's box from where it died.
    struct Place {
        double dx = 0;
        double dy = 0;
    };

    CrushRoom();

    // The nearest free place along each axis the block pushed on (both ways),
    // at most the block's size on that axis away, that the body could reach:
    // its box swept there enters nothing solid but the crushing block and
    // what else (not a block) it already overlapped where it died; any other
    // block bars it, as a wall does. Nullopt when none.
    std::optional<Place> along(tessel::World& world, const pushed::Crush& crush);
    // The nearest free place at a whole-pixel displacement of at most the
    // body's own width sideways and height up or down, reachable or not.
    std::optional<Place> around(tessel::World& world, const pushed::Crush& crush);

private:
    struct Box {
        double left, top, right, bottom;
    };
    // What near `region` is a block or solid to the crushed body.
    void gather(tessel::World& world, const pushed::Crush& crush, const Box& region);
    bool free(const Box& box) const;
    bool reachable(const Box& from, const Box& to) const;

    bool player_ = false;
    double originX_ = 0, originY_ = 0;
    std::vector<tessel::EntityPtr> near_;
    std::vector<Box> blocks_, solids_;
    std::vector<double> candidates_;
};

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
    // Watches the game's crushes from now on (pushed::watchCrushes), until
    // another PlayOracles is made or reset, or this one is destroyed.
    PlayOracles();
    ~PlayOracles();
    PlayOracles(const PlayOracles&) = delete;
    PlayOracles& operator=(const PlayOracles&) = delete;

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

    // Where a step's crushes are read from: the game's record
    // (pushed::crushesOf) unless a test hands in crushes of its own, as the
    // game would record them, to judge.
    using CrushSource = std::span<const pushed::Crush> (*)(const tessel::World&);
    void setCrushSource(CrushSource source) { crushSource_ = source ? source : &pushed::crushesOf; }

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
        // A player whose deaths went up this step: it stands where it respawned.
        bool respawned = false;
    };
    // A door as last seen: shut, closed with no body in it (solid to all).
    struct Door {
        tessel::EntityPtr door;
        bool shut = false;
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
    // A crush as judged when it happened: the room it had in the world the
    // crush found (a gun's wall the step's end takes out was still there).
    struct Witnessed {
        std::weak_ptr<tessel::Entity> body;
        std::weak_ptr<tessel::Entity> block;
        double left = 0, top = 0;
        std::optional<CrushRoom::Place> along;
        std::optional<CrushRoom::Place> around;  // judged only where it counts
    };
    // A player whose deaths went up in the step before the one being run
    // or judged: the steps' bodies are last step's until afterStep ends.
    bool respawnedLastStep(const tessel::Entity* body) const;
    static void witness(const pushed::Crush& crush, tessel::World& world, void* self);
    const Witnessed* witnessed(const pushed::Crush& crush) const;
    std::vector<Witnessed> witnessed_;

    // Whether the step being judged ran on a strobe pulse.
    bool pulseInStep_ = true;

    // What reset forgets but the watch and the crushes it saw.
    void forgetLevel();
    // Writes the step's finding, unless it has one already; returns it.
    const char* report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* checkView(int step);
    const char* checkBody(int step, const tessel::EntityPtr& body, bool player);
    const char* checkStuck(int step, const Keys& keys);
    // The step's crushes; before this step's bodies replace last step's.
    const char* checkCrushes(int step, tessel::World& world);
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
    // Whether an overlap of a body with `solid` that begins this step counts.
    bool countsFromNow(const tessel::Entity& body, const tessel::Entity& solid) const;
    // Whether `solid` holds a body inside it now: a closed door does, though
    // it lets the body out.
    static bool holdsNow(const tessel::Entity& solid);
    const Door* doorBefore(const tessel::Entity* door) const;

    tessel::World* world_ = nullptr;
    std::vector<Body> bodies_, nextBodies_;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Shot> shots_, nextShots_;
    std::vector<Door> doors_, nextDoors_;
    std::vector<tessel::EntityPtr> found_, monsters_, solids_;
    // solids_' boxes, in its order: thousands of bodies scan them each step.
    struct SolidBox {
        const tessel::Entity* solid;
        double left, top, right, bottom;
    };
    std::vector<SolidBox> solidBoxes_;
    std::size_t playerOnlyFrom_ = 0;
    longplay::StuckCheck stuck_;
    CrushRoom room_;
    CrushSource crushSource_ = &pushed::crushesOf;
    int longestInside_ = 0;
    char message_[256] = {};
    const char* seen_ = nullptr;
};

}  // namespace oracles
