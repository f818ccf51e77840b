#pragma once
// Runs the real game (Main, the headless host, a fixed random seed) one step
// at a time from a per-step input script, and reports what happened.
//
// Script: one command per line, "#" starts a comment.
//   <step> down <key>          key down (a code or a name: LEFT, SPACE, A, ...)
//   <step> up <key>            key up
//   <step> tap <key>           key down at <step>, up at <step> + 1
//   <step> hold <key> <n>      key down at <step>, up at <step> + n
//   <step> move <x> <y>        pointer to window pixel (x, y)
//   <step> press <x> <y>       pointer to (x, y), left button down
//   <step> release <x> <y>     pointer to (x, y), left button up
//   <step> click <x> <y>       press at <step>, release at <step> + 1
//   <step> level <id>          start the level with that id
//   <step> file <asset>        start the level of that file ("levels/X.oel"),
//                              for the files no level id reaches
//   <step> print               print the state
//   <step> png <path>          write the screen buffer as PNG
//   <step> end                 stop after this step
// Events of a step are delivered just before that step runs.

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform::headless { class HeadlessBackend; }
namespace tessel { class World; }
class Main;

namespace replay {

struct Command {
    long long step = 0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};

// Parses a script; throws std::runtime_error naming the line on a bad command.
std::vector<Command> parseScript(const std::string& text);
// A key name or code to the engine's key code; -1 when unknown.
int keyCodeOf(const std::string& name);
// The script's commands by the step whose start they precede, with the key
// up that ends a tap or hold and the release that ends a click.
std::multimap<long long, Command> schedule(const std::vector<Command>& script);
// A key going down or up; Alt as the game holds it now (Alt+F4 quits).
platform::RawEvent keyEvent(bool down, int code);
// The input events a command delivers; none for the other commands.
std::vector<platform::RawEvent> eventsOf(const Command& c);

class Driver {
public:
    explicit Driver(int seed = 12345, int windowWidth = 640, int windowHeight = 480);
    ~Driver();

    // Runs the script's commands; printing goes to `out`. Returns the last
    // step run.
    long long run(const std::vector<Command>& script, std::ostream& out);

    // Runs exactly one step, delivering `events` first.
    void step(const std::vector<platform::RawEvent>& events = {});
    long long steps() const;
    // One line of state: step, level id, player position and speeds, strobe
    // mode, checkpoint, camera, the strobe cycle, and the mirror player's
    // position when the current level has one.
    std::string state() const;
    bool savePng(const std::string& path) const;
    // The id of the current level (0 in the hub), and of a pending one
    // (-1 when no switch is pending or the pending world is not a level).
    int currentLevel() const;
    int pendingLevel() const;
    // Starts the level with that id, as the hub does: it is made now and
    // becomes current at the end of the next step, the first step it plays
    // being the one after. The world being left sits that step out.
    void startLevel(int id);
    // Starts the level of a listed level file (its id reads 0) in the same
    // way; false when the asset list has no such file.
    bool startLevelFile(const std::string& asset);

    platform::headless::HeadlessBackend& backend() { return *backend_; }

private:
    // Makes `level` the world that the next step switches to.
    void begin(const std::shared_ptr<tessel::World>& level);

    std::shared_ptr<platform::headless::HeadlessBackend> backend_;
    std::shared_ptr<Main> main_;
    // The world a level start is leaving, held inactive until the engine has
    // switched away from it, and whether it was active before.
    std::shared_ptr<tessel::World> leaving_;
    bool leavingWasActive_ = false;
};

}  // namespace replay
