/*
 * Runs the game clock. The constructor fills the shared TSL state, and once the sprite reaches the
 * stage, onStage sets up the stage, enables input and picks one of two loops. With `fixed` set, a
 * platform timer drives onTimer, which adds the time that has passed to `_delta` and runs whole
 * steps of `_rate` milliseconds before one render. Otherwise each enter-frame event runs one
 * update and one render, with the elapsed time capped by maxElapsed. update advances tweens and
 * the current world, and checkWorld swaps in a world waiting in TSL::_goto; render redraws the
 * screen and keeps a ten-frame average in TSL::frameRate.
 */
#include "tessel/Engine.h"

#include <algorithm>
#include <random>

#include "platform/convert.h"
#include "tessel/Entity.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/Tweener.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Draw.h"
#include "tessel/utils/Input.h"

namespace tessel {

namespace {
// The generator is seeded from random_device on the first call only, and each call draws a value
// in [0, 1).
double uniformRandom() {
    static std::mt19937_64 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}
}  // namespace

Engine::Engine(int width, int height, double frameRate, bool fixed) {
    TSL::bounds = std::make_shared<platform::Rectangle>(0, 0, width, height);
    TSL::assignedFrameRate = frameRate;
    TSL::fixed = fixed;
    TSL::engine = this;
    TSL::screen = std::make_shared<Screen>();
    TSL::width = width;
    TSL::height = height;
    // Zero marks an unset seed, so a seed given before construction is kept. The clamp keeps a
    // drawn seed within 1..2147483646, so zero is never stored: a draw of 0.0 gives r = 0, which
    // becomes 1.
    if (TSL::randomSeed == 0) {
        int32_t r = platform::truncToInt(uniformRandom() * 2147483647.0);
        int32_t s = std::clamp(r, 1, 2147483646);
        TSL::randomSeed = TSL::_seed = s;
    }
    TSL::entity = std::make_shared<Entity>();
    TSL::_time = clock();
    maxElapsed = 0.0333;
    paused = false;
    maxFrameSkip = 5;
    tickRate = 4;
    _frameList.clear();
    _delta = _flashTime = _frameLast = 0;
    _frameListSum = 0;
    // The id is kept so that onStage can remove this listener and run only once.
    _onStageId = addEventListener(platform::Event::ADDED_TO_STAGE,
                                  [this](platform::Event& e) { onStage(e); });
}

// Stopping the timer keeps its callback, which captures `this`, from calling onTimer after the
// engine is gone. The global pointer is cleared only if it still names this engine.
Engine::~Engine() {
    if (_timer) _timer->stop();
    if (TSL::engine == this) TSL::engine = nullptr;
}

double Engine::clock() const { return static_cast<double>(platform::Lib::getTimer()); }

void Engine::onStage(platform::Event&) {
    removeEventListener(platform::Event::ADDED_TO_STAGE, _onStageId);
    TSL::stage = stage();
    setStageProperties();
    utils::Input::enable();
    // A world set before start is switched in before init runs.
    if (TSL::_goto) checkWorld();
    init();
    // This is the length of one step in milliseconds: 60 fps gives 16.67 ms.
    _rate = 1000.0 / TSL::assignedFrameRate;
    // `_skip` caps the backlog one tick may work off. At 60 fps with maxFrameSkip 5 it is 16.67 ×
    // 6 = 100 ms, so a tick runs at most six steps.
    if (TSL::fixed) {
        // In Float: the largest maxFrameSkip must not wrap the cap negative.
        _skip = _rate * (static_cast<double>(maxFrameSkip) + 1);
        _last = clock();
        _timer = std::make_shared<platform::Timer>(tickRate);
        _timer->run = [this] { onTimer(); };
        _timer->start();
    } else {
        _last = clock();
        _enterFrameId = addEventListener(platform::Event::ENTER_FRAME,
                                         [this](platform::Event& e) { onEnterFrame(e); });
    }
}

void Engine::setStageProperties() {
    platform::Stage* s = TSL::stage;
    if (!s) return;
    s->frameRate = TSL::assignedFrameRate;
    s->align = platform::StageAlign::TopLeft;
    s->quality = platform::StageQuality::High;
    s->scaleMode = platform::StageScaleMode::NoScale;
    s->displayState = platform::StageDisplayState::Normal;
    resize();
    s->addEventListener(platform::Event::RESIZE, [this](platform::Event&) { resize(); });
    s->addEventListener(platform::Event::ACTIVATE, [this](platform::Event&) {
        TSL::focused = true;
        focusGained();
        if (TSL::_world) TSL::_world->focusGained();
    });
    s->addEventListener(platform::Event::DEACTIVATE, [this](platform::Event&) {
        TSL::focused = false;
        focusLost();
        if (TSL::_world) TSL::_world->focusLost();
    });
}

void Engine::onTimer() {
    _time = clock();
    _delta += _time - _last;
    _last = _time;
    // Until a whole step is due, the time stays in `_delta` and the tick does nothing.
    if (_delta < _rate) return;
    _gameTime = platform::truncToInt(_time);
    TSL::_flashTime = _time - _flashTime;
    if (_delta > _skip) _delta = _skip;
    // Each step uses up one `_rate` and reports a fixed TSL::elapsed in seconds. For example,
    // `_delta` = 40 with `_rate` = 16.67 runs two steps and carries 6.67 to the next tick.
    while (_delta >= _rate) {
        TSL::elapsed = _rate * TSL::rate * 0.001;
        _updateTime = _time;
        _delta -= _rate;
        ++_steps;
        if (!paused) update();
        // The console and input still update while paused, so input state stays current between
        // steps.
        TSL::getConsole()->update();
        utils::Input::update();
        _time = clock();
        TSL::_updateTime = _time - _updateTime;
    }
    _renderTime = _time;
    if (!paused) render();
    double t = clock();
    _flashTime = t;
    _time = t;
    TSL::_renderTime = t - _renderTime;
    TSL::_gameTime = _time - _gameTime;
}

void Engine::onEnterFrame(platform::Event&) {
    _time = _gameTime = clock();
    TSL::_flashTime = _time - _flashTime;
    _updateTime = _time;
    ++_steps;
    // The elapsed time is the wall-clock gap in seconds, capped so that a stall does not make one
    // huge step: a 50 ms gap gives 0.05, which is cut to 0.0333.
    double e = (_time - _last) / 1000.0;
    if (e > maxElapsed) e = maxElapsed;
    TSL::elapsed = e * TSL::rate;
    _last = _time;
    if (!paused) update();
    TSL::getConsole()->update();
    utils::Input::update();
    _time = _renderTime = clock();
    TSL::_updateTime = _time - _updateTime;
    if (!paused) render();
    _time = _flashTime = clock();
    TSL::_renderTime = _time - _renderTime;
    TSL::_gameTime = _time - _gameTime;
}

void Engine::update() {
    if (TSL::tweener->active && TSL::tweener->getTween()) TSL::tweener->updateTweens();
    // swapWorld with nothing pending leaves no current world: there is then
    // nothing to update, and checkWorld keeps a pending world waiting.
    if (std::shared_ptr<World> w = TSL::_world) {
        if (w->active) {
            if (w->getTween()) w->updateTweens();
            w->update();
        }
        // The lists are flushed even when the world is inactive, so queued additions and removals
        // still take effect.
        w->updateLists();
    }
    if (TSL::_goto) checkWorld();
}

// The switch needs both a pending world and a current one. The old world ends and is flushed, and
// it drops its tweens if autoClear is set. The new world then takes the camera and is flushed, and
// its lists are flushed again after begin so that entities added there are linked.
void Engine::checkWorld() {
    if (!TSL::_goto || !TSL::_world) return;
    // Hold both worlds for the whole switch: their hooks may assign TSL::world.
    std::shared_ptr<World> old = TSL::_world;
    old->end();
    old->updateLists();
    if (old->autoClear && old->getTween()) old->clearTweens();
    TSL::_world = TSL::_goto;
    TSL::_goto.reset();
    std::shared_ptr<World> now = TSL::_world;
    TSL::camera = now->camera;
    now->updateLists();
    now->begin();
    now->updateLists();
}

void Engine::render() {
    double t0 = clock();
    // On the first render this seeds the frame clock, so the first interval is measured from now
    // rather than from zero.
    if (_frameLast == 0) _frameLast = platform::truncToInt(t0);
    TSL::screen->swap();
    utils::Draw::resetTarget();
    TSL::screen->refresh();
    std::shared_ptr<World> w = TSL::_world;
    if (w && w->visible) w->render();
    TSL::screen->redraw();
    double t1 = clock();
    // Each entry is the time from the end of the previous render to the end of this one. Only the
    // latest ten are kept, with the sum updated as they come and go.
    int d = platform::truncToInt(t1 - _frameLast);
    _frameList.push_back(d);
    _frameListSum += d;
    if (_frameList.size() > 10) {
        _frameListSum -= _frameList.front();
        _frameList.erase(_frameList.begin());
    }
    // The average interval gives the rate: a sum of 170 over ten frames gives 1000 / 17 ≈ 58.8
    // fps.
    TSL::frameRate = 1000.0 / (static_cast<double>(_frameListSum) / _frameList.size());
    _frameLast = t1;
}

void Engine::resize() {
    platform::Stage* s = TSL::stage;
    if (!s) return;
    // A minimised window reports a zero size: a zero scale would leave a view
    // that no later resize could divide by. Keep the last one.
    if (s->stageWidth <= 0 || s->stageHeight <= 0 || TSL::width <= 0 || TSL::height <= 0) return;
    // The scale is the stage size over the game size: a 1280-wide stage for a 640-wide game gives
    // 2.
    TSL::screen->setScaleX(static_cast<double>(s->stageWidth) / TSL::width);
    TSL::screen->setScaleY(static_cast<double>(s->stageHeight) / TSL::height);
    TSL::resize(s->stageWidth, s->stageHeight);
}

}  // namespace tessel
