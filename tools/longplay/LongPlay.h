#pragma once
// Plays levels for a long time with random keys, as a restless player
// would, and measures what a long session costs: resident memory, entities,
// log lines, the slowest step, and places where the player is stuck for
// good. The game runs headless through the replay driver; steps are run
// directly (the engine's clock stands still), with a render every few steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "tools/longplay/StuckCheck.h"

class ThePlayer;
namespace replay { class Driver; }

namespace longplay {

// Random keys that look like a player's: walking held for stretches, jumps
// tapped, up or down held mostly near ladders, E, R and 1-4 tapped now and
// then. Never Esc (it leaves the level), never the debug keys.
class KeyModel {
public:
    explicit KeyModel(uint32_t seed);
    // The events for the next step; `nearLadder`: the player touches one.
    void next(bool nearLadder, std::vector<platform::RawEvent>& events);
    // Every key this model may be holding, let go.
    void release(std::vector<platform::RawEvent>& events);
    bool leftHeld() const { return walk_ == Left; }
    bool rightHeld() const { return walk_ == Right; }
    // Jump went down in the last step's events.
    bool jumped() const;

private:
    enum Walk { None, Left, Right };
    int between(int lo, int hi);
    bool chance(double p);

    std::mt19937 rng_;
    Walk walk_ = None;
    int walkLeft_ = 0;  // steps until the walking key changes
    int climbKey_ = 0;  // UP or DOWN held, or 0
    int climbLeft_ = 0;
    std::vector<int> tapped_;  // keys down in the last step, up in this one
};

// The main player's deaths over a level's run. A player counts its own
// deaths, so a restart (a portal's round trip makes a new player) would set
// the count back to 0: each player's last count is kept when another takes
// its place. Only a weak hold on the player, so that the old world's
// teardown still frees it when it would have.
class DeathCount {
public:
    // After a step: the main player now (null when there is none).
    void observe(const std::shared_ptr<ThePlayer>& player);
    long long total() const { return banked_ + seen_; }

private:
    std::weak_ptr<ThePlayer> player_;
    int seen_ = 0;  // the last count read from player_
    long long banked_ = 0;  // the players before it
};

// What the play oracles (tools/oracles) saw in a level's play, with
// Options::oracles.
struct Finding {
    std::string level;
    long long step = 0;
    std::string what;
};

struct Stuck {
    std::string level;
    long long step = 0;
    double x = 0;
    double y = 0;
};

struct LevelRow {
    std::string level;
    bool played = false;  // false: no such level file
    double rssStartMb = 0;
    double rssEndMb = 0;
    int entitiesStart = 0;
    int entitiesEnd = 0;
    int entitiesMost = 0;
    size_t logLines = 0;
    double slowestStepMs = 0;  // CPU time of the game's thread
    // The same over the second half of the run, once first uses (pictures
    // decoded, spares made) are behind: what a long session settles to.
    double slowestLateMs = 0;
    int stuck = 0;
    int restarts = 0;  // a portal led elsewhere and the level started again
    long long deaths = 0;  // the main player's, summed over the restarts
    int findings = 0;  // the play oracles' (Options::oracles only)
};

struct Options {
    uint32_t seed = 1;
    long long steps = 20000;
    int renderEvery = 60;
    // Where a picture of each stuck player goes ("<level>-<step>.png"); empty:
    // none.
    std::string shotsDir;
    // The play oracles judge every step, as the level fuzzer's do.
    bool oracles = false;
};

// The level files of the asset list, in its order.
std::vector<std::string> shippedLevels();

class LongPlay {
public:
    explicit LongPlay(const Options& options);
    ~LongPlay();

    // Plays the level (an asset path, "levels/X.oel") for options.steps
    // steps; each stuck player found goes to `stuck` as it is found.
    LevelRow play(const std::string& level, std::vector<Stuck>& stuck);
    // The same for a level file's bytes (a level of the tool's own), under
    // `name`.
    LevelRow playBytes(const std::string& name, const std::vector<uint8_t>& bytes, std::vector<Stuck>& stuck);

    // Starts a level file from its bytes (tests' own levels); false when the
    // loader rejects it.
    bool startBytes(const std::vector<uint8_t>& bytes);
    // One step with these events; returns the step's CPU time in ms.
    double step(const std::vector<platform::RawEvent>& events);
    StuckCheck::Sample sample(bool left, bool right, bool jumped) const;
    // With options.shotsDir set: renders the screen and writes it there.
    void shoot(const std::string& level, long long step) const;

    static void printHeader(std::ostream& out);
    static void printRow(std::ostream& out, const LevelRow& row);

    // What the oracles saw so far, over every level played (Options::oracles).
    const std::vector<Finding>& findings() const { return findings_; }

private:
    bool start(const std::string& level);
    LevelRow playFrom(const std::string& level, const std::function<bool()>& start, std::vector<Stuck>& stuck);

    Options options_;
    std::unique_ptr<replay::Driver> driver_;
    std::vector<Finding> findings_;
    long long stepsRun_ = 0;
};

}  // namespace longplay
