#pragma once
// The engine's shared state and utilities: everything the engine and the game
// reach without holding a reference (the running engine, the stage, the
// screen, the current world, the camera, the console, scratch objects).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/geom.h"
#include "tessel/Object.h"

namespace platform { class Font; }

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
    // logItems' line, its capacity kept from call to call.
    static std::string _logLine;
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
    // A ready text, split at "\n" as a single text item is.
    static void log(std::string_view text);
    static void watch(const std::vector<Value>& names);
    // The items form without a list of values: joined into a kept buffer.
    template <class... A>
    static void logItems(const A&... a) {
        if (!_console || sizeof...(A) == 0) return;
        _logLine.clear();
        appendJoined(_logLine, a...);
        log(std::string_view(_logLine));
    }

    // --- bitmaps ---
    static platform::BitmapDataPtr createBitmap(int width, int height, bool transparent = false,
                                                uint32_t color = 0);
    // Cached lookup of an image asset by name; null (not cached) when missing.
    static platform::BitmapDataPtr getBitmap(const std::string& source);
    // Where getBitmap asks the asset list; the game installs its manifest here.
    using BitmapSource = platform::BitmapDataPtr (*)(const std::string& id);
    static BitmapSource bitmapSource;
    // Where the console asks the asset list for its font; null when no font
    // can be had (the console then names TSL::defaultFont).
    using FontSource = std::shared_ptr<platform::Font> (*)(const std::string& id);
    static FontSource fontSource;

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
    // Anything with numeric x and y: a reflected object, whose members are
    // read and written by name (a missing member reads as 0 and takes no
    // write), or a platform point. An empty pointer reads as (0, 0).
    class XY {
    public:
        XY(Object& o) : _object(&o) {}
        template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
        XY(const std::shared_ptr<T>& o) : _object(o.get()) {}
        XY(platform::Point& p) : _point(&p) {}
        XY(const std::shared_ptr<platform::Point>& p) : _point(p.get()) {}
        double x() const;
        double y() const;
        void setX(double v) const;
        void setY(double v) const;

    private:
        Object* _object = nullptr;
        platform::Point* _point = nullptr;
    };

    // The bounds may come in either order.
    static double clamp(double value, double min, double max);
    // Maps [min, max] onto [min2, max2], without limiting.
    static double scale(double value, double min, double max, double min2, double max2);
    static double scaleClamp(double value, double min, double max, double min2, double max2);
    static double lerp(double a, double b, double t = 1);
    // Moves value toward target by amount without passing it.
    static double approach(double value, double target, double amount);
    static int sign(double value);
    // To `precision` decimal places (negative: to tens, hundreds, ...).
    static double round(double num, int precision);
    // Degrees in [0, 360), counter-clockwise on screen; 90 points up.
    static double angle(double x1, double y1, double x2, double y2);
    static void angleXY(XY object, double angle, double length = 1, double x = 0, double y = 0);
    static void rotateAround(XY object, XY anchor, double angle = 0, bool relative = true);
    static void anchorTo(XY object, XY anchor, double distance = 0);
    static void stepTowards(XY object, double x, double y, double distance = 1);
    static void clampInRect(XY object, double x, double y, double width, double height,
                            double padding = 0);
    static double distance(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceSquared(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2,
                                double w2, double h2);
    static double distanceRectPoint(double px, double py, double rx, double ry, double rw,
                                    double rh);

    // Colours are 0xRRGGBB, or 0xAARRGGBB where alpha matters.
    static int getColorRGB(int r = 0, int g = 0, int b = 0);
    // h is a fraction of a full turn.
    static int getColorHSV(double h, double s, double v);
    static int getRed(int color);
    static int getGreen(int color);
    static int getBlue(int color);
    static int colorLerp(int fromColor = 0, int toColor = 0, double t = 1);
    static int convertColor(int color);

    // Park-Miller minimal standard generator: every call below advances it.
    static double getRandom();
    static int rand(int amount);
    // Clamped to 1 .. 2147483646; returns the seed taken.
    static int32_t setRandomSeed(int32_t value);
    static void randomizeSeed();

    // One element, or the empty value of T for an empty array (the draw is
    // made all the same, so the sequence does not depend on the array).
    template <class T>
    static T choose(const std::vector<T>& objs) {
        int i = rand(static_cast<int>(objs.size()));
        if (i < 0 || static_cast<size_t>(i) >= objs.size()) return T{};
        return objs[static_cast<size_t>(i)];
    }

    // Fisher-Yates, driven by the generator: a seed fixes the order.
    template <class T>
    static void shuffle(std::vector<T>& a) {
        for (int i = static_cast<int>(a.size()) - 1; i > 0; --i) {
            int j = rand(i + 1);
            if (j < 0 || j > i) continue;
            std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        }
    }

    // Same object, or equal numbers or texts.
    static bool valuesEqual(const Value& a, const Value& b);

    template <class T>
    static int indexOf(const std::vector<T>& a, const T& v) {
        for (size_t i = 0; i < a.size(); ++i) {
            bool same;
            if constexpr (std::is_same_v<T, Value>) same = valuesEqual(a[i], v);
            else same = a[i] == v;
            if (same) return static_cast<int>(i);
        }
        return -1;
    }

    // The element after current (wrapping, or staying at the last); the
    // empty value of T for an empty array.
    template <class T>
    static T next(const T& current, const std::vector<T>& options, bool loop = true) {
        if (options.empty()) return T{};
        long long n = static_cast<long long>(options.size());
        long long i = indexOf(options, current);
        long long k = loop ? (i + 1) % n : (i + 1 < n - 1 ? i + 1 : n - 1);
        return options[static_cast<size_t>(k)];
    }

    // The element before current (wrapping, or staying at the first); the
    // empty value of T for an empty array.
    template <class T>
    static T prev(const T& current, const std::vector<T>& options, bool loop = true) {
        if (options.empty()) return T{};
        long long n = static_cast<long long>(options.size());
        long long i = indexOf(options, current);
        long long k = loop ? (i - 1 + n) % n : (i - 1 > 0 ? i - 1 : 0);
        // A missing current in a one-element array gives -1 % 1, which is 0.
        if (k < 0) k += n;
        return options[static_cast<size_t>(k)];
    }

    template <class T>
    static T swap(const T& current, const T& a, const T& b) {
        bool same;
        if constexpr (std::is_same_v<T, Value>) same = valuesEqual(current, a);
        else same = current == a;
        return same ? b : a;
    }

    // from .. to inclusive in steps of skip + 1, counting down when from > to.
    static std::vector<int> frames(int from, int to, int skip = 0);

    template <class T>
    static void clear(std::vector<T>& array) { array.clear(); }

    // Multi-field tweens (MultiVarTween.cpp): a one-shot MultiVarTween of
    // `values` on `object`, started and added to the object itself when it is
    // a tweener, else to TSL::tweener. TweenOptions is completed in
    // tweens/misc/MultiVarTween.h.
    struct TweenOptions;
    static std::shared_ptr<tweens::misc::MultiVarTween> tween(const ObjectPtr& object,
                                                              const Value& values, double duration);
    static std::shared_ptr<tweens::misc::MultiVarTween> tween(const ObjectPtr& object,
                                                              const Value& values, double duration,
                                                              const TweenOptions& options);

    // ---- maths, colour and random: end ----
};

}  // namespace tessel
