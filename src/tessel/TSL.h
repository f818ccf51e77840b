#pragma once
// The engine's shared state and utilities: everything the engine and the game
// reach without holding a reference (the running engine, the stage, the
// screen, the current world, the camera, the console, scratch objects).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/geom.h"
#include "tessel/Object.h"

namespace tessel {

class Engine;
class Screen;
class World;
class Entity;
class Tweener;
namespace debug { class Console; }
namespace tweens::misc { class MultiVarTween; }

class TSL {
public:
    // --- constants ---
    static inline const std::string VERSION = "1.6.7";
    static constexpr int BASELAYER = 10;
    static constexpr double NUMBER_MAX_VALUE = 1.79e308;
    static constexpr int blackColor = 0;
    static inline const std::string defaultFont = "font/04B_03__.ttf";
    static constexpr double DEG = -180.0 / 3.14159265358979323846;
    static constexpr double RAD = 3.14159265358979323846 / -180.0;

    // --- display, size and engine ---
    static Engine* engine;
    static platform::Stage* stage;
    static std::shared_ptr<Screen> screen;
    static platform::BitmapDataPtr buffer;
    static int width, height;
    static int windowWidth, windowHeight;
    static double halfWidth, halfHeight;
    static std::shared_ptr<platform::Rectangle> bounds;
    static std::shared_ptr<platform::Point> camera;

    // --- timing ---
    static double assignedFrameRate;
    static double frameRate;
    static bool fixed;
    static double rate;
    static double elapsed;
    static bool focused;
    static double _time;
    static double _updateTime, _renderTime, _gameTime, _flashTime;

    // --- worlds, console, tweens, bitmaps ---
    static std::shared_ptr<World> _world;
    static std::shared_ptr<World> _goto;
    static std::shared_ptr<debug::Console> _console;
    static std::shared_ptr<Tweener> tweener;
    static std::map<std::string, platform::BitmapDataPtr> _bitmap;

    // --- random and sound ---
    static int32_t randomSeed;
    static int32_t _seed;
    static double _volume;
    static double _pan;

    // --- scratch objects, shared by everyone; never replaced ---
    static std::shared_ptr<platform::Point> point;
    static std::shared_ptr<platform::Point> point2;
    static std::shared_ptr<platform::Point> zero;
    static std::shared_ptr<platform::Rectangle> rect;
    static std::shared_ptr<platform::Matrix> matrix;
    static std::shared_ptr<platform::Sprite> sprite;
    static std::shared_ptr<Entity> entity;

    // --- world switching ---
    static std::shared_ptr<World> getWorld() { return _world; }
    // Queues a switch to `w` (applied by the engine at the end of the step);
    // returns the current world.
    static std::shared_ptr<World> setWorld(const std::shared_ptr<World>& w);
    static void swapWorld();
    static bool gotoIsNull() { return _goto == nullptr; }

    static void resize(int width, int height);
    static void setCamera(double x = 0, double y = 0);
    static void resetCamera();

    // --- console ---
    // Makes the console on first use.
    static std::shared_ptr<debug::Console> getConsole();
    // Forward to the console once it exists; dropped before that.
    static void log(const std::vector<Value>& items);
    static void watch(const std::vector<Value>& names);
    template <class... A>
    static void logItems(const A&... a) { log(std::vector<Value>{asValue(a)...}); }
    static Value asValue(const char* s) { return Value(std::string(s)); }
    template <class T>
    static Value asValue(const T& v) { return Value(v); }

    // --- bitmaps ---
    static platform::BitmapDataPtr createBitmap(int width, int height, bool transparent = false,
                                                uint32_t color = 0);
    // Cached lookup of an image asset by name; null (not cached) when missing.
    static platform::BitmapDataPtr getBitmap(const std::string& source);
    // Where getBitmap asks the asset list; the game installs its manifest here.
    using BitmapSource = platform::BitmapDataPtr (*)(const std::string& id);
    static BitmapSource bitmapSource;

    // --- sound settings (kept as plain values: nothing plays sound) ---
    static double getVolume() { return _volume; }
    static double setVolume(double value);
    static double getPan() { return _pan; }
    static double setPan(double value);

    // --- clock ---
    static double timeFlag();
    static double setTime(double value);

    // Puts every member back to its start value (tests start each case afresh).
    static void resetAll();

    // ---- maths, colour and random: begin (TSLMath.cpp) ----
    // ---- maths, colour and random: end ----
};

}  // namespace tessel
