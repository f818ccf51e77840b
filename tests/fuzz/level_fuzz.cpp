// libFuzzer target: the input is read as a level file, the way the game reads
// one, and the level is then played for a few hundred steps with keys held
// and tapped and a render now and then. A crash, a sanitizer report, a leak
// or a step that takes seconds (a timeout) is a finding; a file the loader
// rejects with the game's own error is not.
//
// Built with -DQUORVAIN_FUZZ=ON under clang; see docs/ARCHITECTURE.md.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/TheWorld.h"
#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"
#include "tessel/Engine.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/Tweener.h"
#include "tessel/World.h"
#include "tessel/utils/Input.h"
#include "tools/replay/ReplayDriver.h"

namespace {

constexpr int kSteps = 300;
constexpr int kRenderEvery = 25;

// What the player does, as a replay script: walk right then left, jump,
// climb, switch the strobe and its rate, use whatever is at hand.
const char* const kKeys = R"(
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

const std::multimap<long long, replay::Command>& keySchedule() {
    static const auto due = replay::schedule(replay::parseScript(kKeys));
    return due;
}

// One step as the engine's clock runs it, without the clock.
void step(tessel::Engine& engine) {
    engine.update();
    tessel::TSL::getConsole()->update();
    tessel::utils::Input::update();
}

// The game, started once: making it costs far more than a level's run.
// Between inputs it rests in an empty world with every key up, so each input
// starts from the same state.
class Game {
public:
    Game() : driver_(std::make_unique<replay::Driver>()) {
        engine_ = tessel::TSL::engine;
        step(*engine_);  // the hub becomes current
        rest();
    }

    bool usable() const { return engine_ && !platform::Lib::closed(); }

    // False when the loader rejects the file; the game is then untouched.
    bool load(const std::vector<uint8_t>& bytes) {
        tessel::TSL::randomSeed = tessel::TSL::_seed = 12345;
        tessel::TSL::getConsole()->LOG.clear();
        TheWorld::resetStatics();
        std::shared_ptr<TheWorld> level = std::make_shared<TheWorld>(0);
        try {
            level->loadLevel(bytes);
        } catch (const tessel::Error&) {
            return false;  // the game reports a broken level file
        }
        tessel::TSL::setWorld(level);
        return true;
    }

    void play() {
        const auto& due = keySchedule();
        for (long long s = 1; s <= kSteps && !platform::Lib::closed(); ++s) {
            auto range = due.equal_range(s);
            for (auto it = range.first; it != range.second; ++it)
                for (const auto& e : replay::eventsOf(it->second)) driver_->backend().pushEvent(e);
            platform::Lib::poll();  // the events only: the virtual clock stands still
            step(*engine_);
            if (s % kRenderEvery == 0) engine_->render();
        }
        rest();
    }

private:
    void rest() {
        for (const auto& [s, c] : keySchedule()) {
            replay::Command up = c;
            up.verb = "up";
            for (const auto& e : replay::eventsOf(up)) driver_->backend().pushEvent(e);
        }
        platform::Lib::poll();
        tessel::TSL::tweener->clearTweens();
        tessel::TSL::setWorld(std::make_shared<tessel::World>());
        step(*engine_);
        step(*engine_);
    }

    std::unique_ptr<replay::Driver> driver_;
    tessel::Engine* engine_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Game> game;
    if (!game || !game->usable()) {
        game.reset();
        game = std::make_unique<Game>();
    }
    if (!game->load(std::vector<uint8_t>(data, data + size))) return 0;
    try {
        game->play();
    } catch (const tessel::Error&) {
        // One of the game's own errors during play: the game shows its
        // "Error" box and stops. The next input starts a new game.
        game.reset();
    }
    return 0;
}
