/*
 * Parses a text replay script of "step verb arguments" lines into commands, adds the matching
 * release for each tap, hold and click, and drives a headless game one step at a time, handing
 * each step the raw key and pointer events due at it. Driver clears the library's, engine's,
 * input's and game's statics, seeds the random source, installs a headless backend and opens the
 * game. run then walks from the current step count to one past the last scheduled step, starting
 * levels, pushing events, and printing state or saving pictures after a step has run. begin swaps
 * in a new world and parks the world being left for one step; step restores that world once the
 * engine has moved on.
 */
#include "tools/replay/ReplayDriver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "game/ApplicationMain.h"
#include "game/Assets.h"
#include "game/Main.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/utils/Input.h"
#include "tessel/utils/Key.h"

using tessel::TSL;

namespace replay {

namespace {

// Goes byte by byte, casting to unsigned char so that toupper stays defined for bytes above 127.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

platform::RawEvent pointerEvent(platform::RawEvent::Kind kind, double x, double y) {
    platform::RawEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// Any verb missing from the table throws; parseScript rewraps the error with the line number. For
// example, "hold" takes a key and a step count, and "print" takes nothing.
size_t argCount(const std::string& verb) {
    static const std::map<std::string, size_t> counts{
        {"down", 1}, {"up", 1},      {"tap", 1},     {"hold", 2},  {"move", 2},
        {"press", 2}, {"release", 2}, {"click", 2},  {"level", 1}, {"file", 1}, {"print", 0},
        {"png", 1},  {"end", 0}};
    auto it = counts.find(verb);
    if (it == counts.end()) throw std::runtime_error("unknown command \"" + verb + "\"");
    return it->second;
}

}  // namespace

// The event also carries whether code 18 (ALT in keyCodeOf's table) is held right now, so a key
// pressed while ALT is down arrives with alt set.
platform::RawEvent keyEvent(bool down, int code) {
    platform::RawEvent e;
    e.kind = down ? platform::RawEvent::Kind::KeyDown : platform::RawEvent::Kind::KeyUp;
    e.keyCode = code;
    e.alt = tessel::utils::Input::check(18);
    return e;
}

// A name of two or more digits is a raw code ("65" gives 65), while a single digit is the digit
// key itself ("2" gives its character code, 50). A letter in either case maps to 97 to 122 ("a" or
// "A" gives 97). Any other unknown name gives -1.
int keyCodeOf(const std::string& name) {
    if (name.empty()) return -1;
    bool digits = true;
    for (char c : name) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits && name.size() > 1) return std::stoi(name);
    static const std::map<std::string, int> names{
        {"LEFT", 37},  {"UP", 38},    {"RIGHT", 39}, {"DOWN", 40},      {"SPACE", 32},
        {"ENTER", 13}, {"ESCAPE", 27}, {"ESC", 27},  {"ALT", 18},       {"TAB", 9},
        {"SHIFT", 16}, {"CONTROL", 17}, {"F4", 115}, {"F5", 116},       {"PAGE_DOWN", 34},
        {"BACKSPACE", 8}, {"DELETE", 46}};
    std::string u = upper(name);
    auto it = names.find(u);
    if (it != names.end()) return it->second;
    if (u.size() == 1 && u[0] >= 'A' && u[0] <= 'Z') return u[0] - 'A' + 97;
    if (u.size() == 1 && u[0] >= '0' && u[0] <= '9') return u[0];
    return -1;
}

// Each command is due at its own step. A tap adds an "up" for the same key one step later, and a
// click adds a "release" one step later. A hold adds an "up" after its count: "60 hold UP 30"
// releases UP at step 90. A count of 0 puts the down and the up in the same step. Commands due at
// the same step keep script order.
std::multimap<long long, Command> schedule(const std::vector<Command>& script) {
    std::multimap<long long, Command> due;
    for (const auto& c : script) {
        due.emplace(c.step, c);
        if (c.verb == "tap") due.emplace(c.step + 1, Command{c.step + 1, "up", c.args, c.line});
        if (c.verb == "hold") {
            const long long upAt = c.step + std::stoll(c.args[1]);
            due.emplace(upAt, Command{upAt, "up", {c.args[0]}, c.line});
        }
        if (c.verb == "click") due.emplace(c.step + 1, Command{c.step + 1, "release", c.args, c.line});
    }
    return due;
}

// Down, tap and hold press the key, and up releases it. The pointer verbs always move the pointer
// first, then press (press, click) or release. Every other verb yields no events.
std::vector<platform::RawEvent> eventsOf(const Command& c) {
    using K = platform::RawEvent::Kind;
    if (c.verb == "down" || c.verb == "tap" || c.verb == "hold")
        return {keyEvent(true, keyCodeOf(c.args[0]))};
    if (c.verb == "up") return {keyEvent(false, keyCodeOf(c.args[0]))};
    if (c.verb == "move" || c.verb == "press" || c.verb == "release" || c.verb == "click") {
        const double x = std::stod(c.args[0]), y = std::stod(c.args[1]);
        std::vector<platform::RawEvent> events{pointerEvent(K::MouseMove, x, y)};
        if (c.verb == "press" || c.verb == "click") events.push_back(pointerEvent(K::MouseDown, x, y));
        if (c.verb == "release") events.push_back(pointerEvent(K::MouseUp, x, y));
        return events;
    }
    return {};
}

// Everything from '#' onward is dropped, and blank lines are skipped. A line needs a whole
// non-negative step, a known verb and exactly that verb's argument count. Any fault throws
// runtime_error naming the line. Steps may come in any order, because schedule sorts them.
std::vector<Command> parseScript(const std::string& text) {
    std::vector<Command> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string stepText;
        if (!(words >> stepText)) continue;
        Command c;
        c.line = lineNo;
        try {
            size_t used = 0;
            c.step = std::stoll(stepText, &used);
            // stoll accepts a prefix such as "12x", so `used` must cover the whole word. Throwing
            // here routes the problem to the same "bad step" message.
            if (used != stepText.size() || c.step < 0) throw std::invalid_argument("step");
        } catch (const std::exception&) {
            throw std::runtime_error("line " + std::to_string(lineNo) + ": bad step \"" +
                                     stepText + "\"");
        }
        if (!(words >> c.verb))
            throw std::runtime_error("line " + std::to_string(lineNo) + ": missing command");
        std::string a;
        while (words >> a) c.args.push_back(a);
        size_t want;
        try {
            want = argCount(c.verb);
        } catch (const std::exception& e) {
            throw std::runtime_error("line " + std::to_string(lineNo) + ": " + e.what());
        }
        if (c.args.size() != want)
            throw std::runtime_error("line " + std::to_string(lineNo) + ": \"" + c.verb +
                                     "\" takes " + std::to_string(want) + " argument(s)");
        // Checking key names while parsing makes a bad key fail on load rather than partway
        // through a run.
        if ((c.verb == "down" || c.verb == "up" || c.verb == "tap" || c.verb == "hold") &&
            keyCodeOf(c.args[0]) < 0)
            throw std::runtime_error("line " + std::to_string(lineNo) + ": unknown key \"" +
                                     c.args[0] + "\"");
        out.push_back(std::move(c));
    }
    return out;
}

// Resets come before the backend is set up and the game is opened, so each Driver made with the
// same seed starts from the same statics.
Driver::Driver(int seed, int windowWidth, int windowHeight) {
    platform::Lib::reset();
    TSL::resetAll();
    tessel::utils::Input::resetAll();
    TheWorld::resetStatics();
    TSL::randomSeed = TSL::_seed = seed;
    TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
    backend_ = std::make_shared<platform::headless::HeadlessBackend>(windowWidth, windowHeight);
    platform::Lib::setBackend(backend_);
    platform::Lib::open([this] { main_ = Main::main(); }, Main::kScreenWidth,
                        Main::kScreenHeight, 60.0, 0xFFFFFF,
                        platform::Lib::RESIZABLE | platform::Lib::HARDWARE, Main::kProjectName);
    // "addedToStage": the engine sets up the stage and starts its clock.
    platform::Lib::poll();
}

// main_ is released while the library it was made under is still set up.
Driver::~Driver() {
    main_.reset();
    platform::Lib::reset();
}

// Zero until the game's main exists.
long long Driver::steps() const { return main_ ? main_->steps() : 0; }

// Events are queued before the clock moves, so the step about to run reads them. The guard caps
// the wait at 1000 simulated milliseconds; if no step ran by then, the call ends without one. The
// call also ends early if the library closes.
void Driver::step(const std::vector<platform::RawEvent>& events) {
    for (const auto& e : events) backend_->pushEvent(e);
    long long before = steps();
    // One millisecond at a time, so that each tick finds at most one period
    // banked and runs exactly one step.
    for (int guard = 0; guard < 1000 && steps() == before; ++guard) {
        backend_->advance(1);
        platform::Lib::poll();
        if (platform::Lib::closed()) return;
    }
    // Restores the parked world's own active flag only once the engine has left it.
    if (leaving_ && TSL::getWorld() != leaving_) {
        leaving_->active = leavingWasActive_;
        leaving_.reset();
    }
}

// Zero when the current world is not a TheWorld. pendingLevel gives -1 when nothing is pending.
int Driver::currentLevel() const {
    auto w = std::dynamic_pointer_cast<TheWorld>(TSL::getWorld());
    return w ? w->levelID : 0;
}

int Driver::pendingLevel() const {
    auto w = std::dynamic_pointer_cast<TheWorld>(TSL::_goto);
    return w ? w->levelID : -1;
}

void Driver::begin(const std::shared_ptr<tessel::World>& level) {
    // A hub button or a portal starts a level from inside a step, after the
    // objects of the world being left have acted, and the engine switches at
    // the end of that step. Here the whole step is still ahead, and the level
    // made has already taken the game-wide tables (switches, checkpoints, the
    // player): the world being left would act on them for one more step, its
    // plates writing into the new level's switches. So it sits that step out.
    const std::shared_ptr<tessel::World> current = TSL::getWorld();
    TSL::setWorld(level);
    // Nothing is parked when there was no world, when the same world is restarted, or when that
    // world is already parked. The last case keeps the flag saved first rather than the false this
    // code set.
    if (!current || current == level || current == leaving_) return;
    leaving_ = current;
    leavingWasActive_ = current->active;
    current->active = false;
}

void Driver::startLevel(int id) { begin(std::make_shared<TheWorld>(id)); }

// Returns false when the asset has no bytes; run turns that into an error naming the script line.
bool Driver::startLevelFile(const std::string& asset) {
    auto bytes = Assets::getBytes(asset);
    if (!bytes) return false;
    // As the hub starts a level, with the file's bytes in place of an id.
    auto world = std::make_shared<TheWorld>(0);
    world->loadLevel(*bytes);
    begin(world);
    return true;
}

// Output that runs past 512 bytes is cut short by snprintf. The mirror's position is added only
// when the mirror shares the player's world.
std::string Driver::state() const {
    char buf[512];
    const auto& p = TheWorld::player;
    if (p) {
        std::snprintf(buf, sizeof buf,
                      "step %lld level %d pending %d player %.2f %.2f speed %.3f %.3f mode %d "
                      "checkpoint %d camera %.2f %.2f strobe %d/%d",
                      steps(), currentLevel(), pendingLevel(), p->x, p->y, p->xSpeed, p->ySpeed,
                      p->strobeMode, p->currentCheckpoint, TSL::camera->x, TSL::camera->y,
                      TheWorld::strobeMode ? 1 : 0, TheWorld::strobeState ? 1 : 0);
        const auto& m = TheWorld::playerMirror;
        if (m && m->getWorld() == p->getWorld()) {
            const size_t used = std::strlen(buf);
            std::snprintf(buf + used, sizeof buf - used, " mirror %.2f %.2f", m->x, m->y);
        }
    } else {
        std::snprintf(buf, sizeof buf, "step %lld level %d pending %d player none camera %.2f %.2f",
                      steps(), currentLevel(), pendingLevel(), TSL::camera->x, TSL::camera->y);
    }
    return buf;
}

bool Driver::savePng(const std::string& path) const {
    return TSL::buffer && TSL::buffer->savePng(path);
}

// Runs through last + 1, so the release of a tap on the last step is delivered and the last step's
// commands get a step to act on. With start 0 and the last command at 275, steps 1 to 276 run.
// Commands due before start are never reached.
long long Driver::run(const std::vector<Command>& script, std::ostream& out) {
    const std::multimap<long long, Command> due = schedule(script);
    long long last = 0;
    for (const auto& c : script) last = std::max(last, c.step);
    const long long start = steps();
    for (long long s = start; s <= last + 1; ++s) {
        std::vector<platform::RawEvent> events;
        bool stop = false;
        auto range = due.equal_range(s);
        std::vector<const Command*> after;
        for (auto it = range.first; it != range.second; ++it) {
            const Command& c = it->second;
            // Levels start at once, before this step's events are sent or the step runs.
            if (c.verb == "level") {
                startLevel(std::stoi(c.args[0]));
            } else if (c.verb == "file") {
                if (!startLevelFile(c.args[0]))
                    throw std::runtime_error("line " + std::to_string(c.line) + ": no level file \"" +
                                             c.args[0] + "\"");
            } else if (c.verb == "print" || c.verb == "png" || c.verb == "end") {
                after.push_back(&c);
            } else {
                for (const auto& e : eventsOf(c)) events.push_back(e);
            }
        }
        // Commands at the starting step only set things up (their events
        // arrive with the next step); printing and pictures of a step are
        // taken after it ran.
        if (s > start) step(events);
        else for (const auto& e : events) backend_->pushEvent(e);
        // These act after the step has run. "end" stops the loop, so commands due at later steps
        // never happen.
        for (const Command* c : after) {
            if (c->verb == "print") out << state() << "\n";
            else if (c->verb == "png") {
                if (!savePng(c->args[0]))
                    throw std::runtime_error("could not write \"" + c->args[0] + "\"");
            } else if (c->verb == "end") stop = true;
        }
        if (stop || platform::Lib::closed()) break;
    }
    return steps();
}

}  // namespace replay
