#pragma once
// Level fixtures: the bytes of a file under tests/data/levels, and an asset
// folder whose pictures and font are the game's but whose "levels" folder is
// a fixture folder, so that level ids load small known files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

namespace loadertest {

namespace fs = std::filesystem;

inline std::string levelsDir() { return std::string(QUORVAIN_TEST_DATA) + "/levels"; }

inline std::vector<uint8_t> fixtureBytes(const std::string& name) {
    std::ifstream in(levelsDir() + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// While alive, "levels/<name>.oel" reads tests/data/levels/<folder>/<name>.oel.
class FixtureLevelRoot {
public:
    explicit FixtureLevelRoot(const std::string& folder) : saved_(Assets::root()) {
        dir_ = fs::temp_directory_path() /
               ("quorvain-levels-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::create_directories(dir_);
        fs::create_directory_symlink(fs::absolute(saved_) / "gfx", dir_ / "gfx");
        fs::create_directory_symlink(fs::absolute(saved_) / "font", dir_ / "font");
        fs::create_directory_symlink(levelsDir() + "/" + folder, dir_ / "levels");
        Assets::setRoot(dir_.string());
    }
    ~FixtureLevelRoot() {
        Assets::setRoot(saved_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    FixtureLevelRoot(const FixtureLevelRoot&) = delete;
    FixtureLevelRoot& operator=(const FixtureLevelRoot&) = delete;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string saved_;
    fs::path dir_;
};

// The grid text a world read, joined again.
inline std::string gridText(const TheWorld& w) {
    std::string s;
    for (const auto& c : w.levelArray) s += c;
    return s;
}

// The entities a world has queued, in the order they were added.
inline std::vector<tessel::EntityPtr> linkedInAddOrder(tessel::World& w) {
    w.updateLists();
    std::vector<tessel::EntityPtr> all;
    w.getAll(all);
    return std::vector<tessel::EntityPtr>(all.rbegin(), all.rend());
}

// Each test starts and ends with the engine and the level statics as a new
// game has them; `loadEntities` reads a one-tile level of the given nodes
// into a fresh `world`.
struct LevelStatics : ::testing::Test {
    void SetUp() override {
        tessel::TSL::resetAll();
        tessel::utils::Input::resetAll();
        TheWorld::resetStatics();
    }
    void TearDown() override {
        TheWorld::resetStatics();
        tessel::TSL::resetAll();
    }

    // The entities the nodes make, in add order; the console's log then
    // holds only what loading them wrote.
    std::vector<tessel::EntityPtr> loadEntities(const std::string& entities) {
        world = std::make_shared<TheWorld>(0);
        tessel::TSL::getConsole()->LOG.clear();
        world->loadLevel(bytesOf("<l width=\"30\" height=\"30\"><Entities>" + entities + "</Entities></l>"));
        return linkedInAddOrder(*world);
    }

    std::shared_ptr<TheWorld> world;
};

}  // namespace loadertest
