#pragma once
// Starts an engine of type T on a fresh headless host, the way the game's
// entry does, and lets a test drive the clock and the loop.

#include <gtest/gtest.h>

#include <memory>

#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"
#include "tessel/Engine.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

namespace testsupport {

template <class T>
struct HeadlessApp {
    std::shared_ptr<platform::headless::HeadlessBackend> backend;
    std::shared_ptr<T> engine;

    template <class... A>
    explicit HeadlessApp(int windowW, int windowH, A&&... engineArgs) {
        platform::Lib::reset();
        tessel::TSL::resetAll();
        tessel::utils::Input::resetAll();
        backend = std::make_shared<platform::headless::HeadlessBackend>(windowW, windowH);
        platform::Lib::setBackend(backend);
        platform::Lib::open(
            [&] { engine = tessel::Engine::start<T>(std::forward<A>(engineArgs)...); }, windowW,
            windowH, 60.0, 0xFFFFFF, platform::Lib::RESIZABLE | platform::Lib::HARDWARE, "test");
        // "addedToStage" arrives with the first poll.
        platform::Lib::poll();
    }

    ~HeadlessApp() {
        engine.reset();
        platform::Lib::reset();
        tessel::TSL::resetAll();
    }

    // Moves the clock to `ms` and runs one tick of the fixed-step clock.
    void tickAt(int64_t ms) {
        backend->setTime(ms);
        engine->onTimer();
    }
};

}  // namespace testsupport
