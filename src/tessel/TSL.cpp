/*
 * Defines the engine-wide statics and the operations on them: world switching, resizing, the
 * camera, logging, the bitmap cache, sound level and timing. A file-scope StartValues object runs
 * resetAll to give the statics that are objects their first values. setWorld only records a
 * pending world, and swapWorld installs it later. resize derives the logical view size from the
 * window and the screen's scales, then rebuilds the screen. The console exists only after
 * getConsole, so logging and watching do nothing until it has been called.
 */
#include "tessel/TSL.h"

#include <chrono>

#include "platform/Lib.h"
#include "platform/convert.h"
#include "tessel/Screen.h"
#include "tessel/Tweener.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"

namespace tessel {

Engine* TSL::engine = nullptr;
platform::Stage* TSL::stage = nullptr;
std::shared_ptr<Screen> TSL::screen;
platform::BitmapDataPtr TSL::buffer;
int TSL::width = 0;
int TSL::height = 0;
int TSL::windowWidth = 0;
int TSL::windowHeight = 0;
double TSL::halfWidth = 0;
double TSL::halfHeight = 0;
std::shared_ptr<platform::Rectangle> TSL::bounds;
// resetAll replaces this object, so a pointer to the camera taken before a reset no longer follows
// setCamera.
std::shared_ptr<platform::Point> TSL::camera = std::make_shared<platform::Point>();

double TSL::assignedFrameRate = 0;
double TSL::frameRate = 0;
bool TSL::fixed = false;
double TSL::rate = 1;
double TSL::elapsed = 0;
bool TSL::focused = false;
double TSL::_time = 0;
double TSL::_updateTime = 0;
double TSL::_renderTime = 0;
double TSL::_gameTime = 0;
double TSL::_flashTime = 0;

std::shared_ptr<World> TSL::_world;
std::shared_ptr<World> TSL::_goto;
std::shared_ptr<debug::Console> TSL::_console;
std::string TSL::_logLine;
std::shared_ptr<Tweener> TSL::tweener;
// Cache of loaded bitmaps, keyed by the source text given to getBitmap.
std::map<std::string, platform::BitmapDataPtr> TSL::_bitmap;

int32_t TSL::randomSeed = 0;
int32_t TSL::_seed = 0;
double TSL::_volume = 1;
double TSL::_pan = 0;

std::shared_ptr<platform::Point> TSL::point = std::make_shared<platform::Point>();
std::shared_ptr<platform::Point> TSL::point2 = std::make_shared<platform::Point>();
std::shared_ptr<platform::Point> TSL::zero = std::make_shared<platform::Point>();
std::shared_ptr<platform::Rectangle> TSL::rect = std::make_shared<platform::Rectangle>();
std::shared_ptr<platform::Matrix> TSL::matrix = std::make_shared<platform::Matrix>();
std::shared_ptr<platform::Sprite> TSL::sprite;
std::shared_ptr<Entity> TSL::entity;
TSL::BitmapSource TSL::bitmapSource = nullptr;
TSL::FontSource TSL::fontSource = nullptr;

namespace {
// World and Tweener need the engine's other statics to exist before they are
// made, so the start values that are objects are made on first use here
// rather than by static initialisation order.
struct StartValues {
    StartValues() { TSL::resetAll(); }
};
}  // namespace

// Returns the statics listed here to their start values. bitmapSource, fontSource and _logLine are
// left as they are.
void TSL::resetAll() {
    engine = nullptr;
    stage = nullptr;
    screen.reset();
    buffer.reset();
    width = height = windowWidth = windowHeight = 0;
    halfWidth = halfHeight = 0;
    bounds.reset();
    assignedFrameRate = 0;
    frameRate = 0;
    fixed = false;
    rate = 1;
    elapsed = 0;
    focused = false;
    _time = _updateTime = _renderTime = _gameTime = _flashTime = 0;
    // In the start order: camera, tweener, then the first world.
    camera = std::make_shared<platform::Point>();
    tweener = std::make_shared<Tweener>();
    // A fresh world replaces the current one, and any pending switch and the console are dropped.
    _world = std::make_shared<World>();
    _goto.reset();
    _console.reset();
    _bitmap.clear();
    _volume = 1;
    _pan = 0;
    randomSeed = 0;
    _seed = 0;
    point = std::make_shared<platform::Point>();
    point2 = std::make_shared<platform::Point>();
    zero = std::make_shared<platform::Point>();
    rect = std::make_shared<platform::Rectangle>();
    matrix = std::make_shared<platform::Matrix>();
    // The scratch sprite is made here, so a Screen built after a reset finds one to attach.
    sprite = std::make_shared<platform::Sprite>();
    entity.reset();
}

// Defined after every static above, so within this file those already exist when resetAll
// overwrites them.
static StartValues startValues;

std::shared_ptr<World> TSL::setWorld(const std::shared_ptr<World>& w) {
    // Asking for the current world changes nothing and leaves any earlier pending world in place.
    // Otherwise the caller gets back the world still running, and the switch waits for swapWorld.
    if (w == _world) return w;
    _goto = w;
    return _world;
}

void TSL::swapWorld() {
    // The pending world is installed exactly as recorded, and the pending slot is then cleared.
    _world = _goto;
    _goto.reset();
}

void TSL::resize(int w, int h) {
    windowWidth = w;
    windowHeight = h;
    // Needs a screen, and divides by both scales: a 640 window with scale 2 and scaleX 1 gives
    // width 320.
    width = platform::truncToInt(w / screen->getScale() / screen->getScaleX());
    height = platform::truncToInt(h / screen->getScale() / screen->getScaleY());
    halfWidth = width * 0.5;
    halfHeight = height * 0.5;
    // Only the size of bounds follows the view; its position is kept.
    if (bounds) {
        bounds->width = width;
        bounds->height = height;
    }
    // Comes last because Screen::resize reads TSL::width and TSL::height.
    screen->resize();
}

void TSL::setCamera(double x, double y) {
    camera->x = x;
    camera->y = y;
}

void TSL::resetCamera() {
    camera->x = 0;
    camera->y = 0;
}

std::shared_ptr<debug::Console> TSL::getConsole() {
    if (!_console) {
        _console = std::make_shared<debug::Console>();
        // The log line's storage is reserved once, when the console is first made.
        _logLine.reserve(256);
    }
    return _console;
}

void TSL::log(const std::vector<Value>& items) {
    // Without getConsole having been called, log items are dropped.
    if (_console) _console->log(items);
}

void TSL::log(std::string_view text) {
    if (_console) _console->log(text);
}

void TSL::watch(const std::vector<Value>& names) {
    if (_console) _console->watch(names);
}

platform::BitmapDataPtr TSL::createBitmap(int w, int h, bool transparent, uint32_t color) {
    return platform::BitmapData::create(w, h, transparent, color);
}

platform::BitmapDataPtr TSL::getBitmap(const std::string& source) {
    auto it = _bitmap.find(source);
    // A cache hit skips bitmapSource entirely.
    if (it != _bitmap.end()) return it->second;
    platform::BitmapDataPtr bmp = bitmapSource ? bitmapSource(source) : nullptr;
    // A null result is not cached, so a later call asks bitmapSource again.
    if (bmp) _bitmap[source] = bmp;
    return bmp;
}

double TSL::setVolume(double value) {
    // Volume has a floor of 0 but no ceiling.
    if (value < 0) value = 0;
    if (value != _volume) _volume = value;
    return _volume;
}

double TSL::setPan(double value) {
    // Pan is clamped to the range -1 to 1, so 1.5 becomes 1.
    if (value < -1) value = -1;
    if (value > 1) value = 1;
    if (value != _pan) _pan = value;
    return _pan;
}

double TSL::timeFlag() {
    // getTimer is in milliseconds and is converted to seconds. The result is the time since the
    // previous timeFlag or setTime: 2.0 then 2.5 gives 0.5.
    double t = platform::Lib::getTimer() / 1000.0;
    double e = t - _time;
    _time = t;
    return e;
}

double TSL::setTime(double value) {
    // Sets the reference point that the next timeFlag measures from.
    _time = value;
    return value;
}

}  // namespace tessel
