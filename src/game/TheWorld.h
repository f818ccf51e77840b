#pragma once
// The world of one level: resets the game-wide level state, loads the level
// file by id, runs the strobe cycle after the entities' updates, and keeps
// the switch and checkpoint registries.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tessel/World.h"

class ThePlayer;
class StrobeFX;
namespace gui { class StrobeHud; }

// Entries by id; `length()` is the highest id registered + 1, as for a
// growable array, but storage is sparse: ids come from level files, and a
// huge id must not cost a huge array.
class Registry {
public:
    // Stores `obj` under `id` (replacing); ids below 0 are not stored.
    void set(int id, const std::shared_ptr<tessel::Entity>& obj);
    // The entry under `id`, or null.
    std::shared_ptr<tessel::Entity> get(int id) const;
    // Calls `f(entity)` for each entry from `start` to `end` (inclusive), in
    // increasing id order; as many calls as entries, however wide the range.
    template <class F>
    void forEachIn(int start, int end, F&& f) const {
        if (start > end) return;
        for (auto it = entries_.lower_bound(start); it != entries_.end() && it->first <= end; ++it)
            if (it->second) f(*it->second);
    }
    // The entry with the lowest id at or above `from`, with that id; a null
    // entry when there is none.
    std::pair<int, std::shared_ptr<tessel::Entity>> firstFrom(int from) const;
    // 64 bits: the highest possible id + 1 does not fit in an int.
    int64_t length() const { return length_; }
    void clear();

private:
    std::map<int, std::shared_ptr<tessel::Entity>> entries_;
    int64_t length_ = 0;
};

class TheWorld : public tessel::World {
public:
    TESSEL_REFLECT()

    explicit TheWorld(int levelID);

    virtual void loadLevel(const std::vector<uint8_t>& bytes);
    virtual void loadLevelID(int levelID);
    void update() override;

    // The asset path of a level id, or empty when the id is not in the table.
    static std::string levelPath(int levelID);

    std::vector<std::string> levelArray;
    // The id this level was made for (tools and tests read it).
    int levelID = 0;

    static double timeRate;
    static int tileRes;
    static bool strobeState;
    static bool strobeMode;
    static int frameCounter;
    static int strobeInterval;
    static double monsterCount;
    static Registry switchArray;
    static Registry checkpointArray;
    static std::shared_ptr<ThePlayer> player;
    static std::shared_ptr<ThePlayer> playerMirror;
    static std::shared_ptr<StrobeFX> strobe;
    static std::shared_ptr<tessel::World> hubWorld;
    static std::shared_ptr<gui::StrobeHud> strobeHud;

    // Back to the program-start values (tests).
    static void resetStatics();

    // Whether a body in strobe mode `mode` is out of every hazard's reach
    // now: mode 1 between pulses (with the strobe cycle off, never).
    static bool spared(int mode) { return mode == 1 && !strobeState; }

    // How faded a mode-1 player, monster or shot is between pulses.
    static constexpr double fadedAlpha = 0.1;
    // Makes the faded pictures of those three ahead (once per process), so
    // that their first fade in a level makes nothing.
    static void prepareFades();

private:
    void expectSentOut();
    // Names the file in load errors; empty when bytes came from elsewhere.
    std::string levelFile_;
};
