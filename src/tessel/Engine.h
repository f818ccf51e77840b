#pragma once
// The root of the running game: a sprite under the platform's root that owns
// the game clock and turns platform callbacks into update steps and renders.

#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Lib.h"

namespace tessel {

class Engine : public platform::Sprite {
public:
    // Fills TSL; the engine joins the display list through start().
    Engine(int width, int height, double frameRate = 60, bool fixed = false);
    ~Engine() override;

    // Makes an engine of type T and adds it to the platform's root container,
    // which keeps it alive; "addedToStage" then arrives with the next poll.
    template <class T, class... A>
    static std::shared_ptr<T> start(A&&... args) {
        auto e = std::make_shared<T>(std::forward<A>(args)...);
        platform::Lib::current()->addChild(e);
        return e;
    }

    virtual void checkWorld();
    virtual void onTimer();
    virtual void onEnterFrame(platform::Event& event);
    virtual void onStage(platform::Event& event);
    virtual void resize();
    virtual void setStageProperties();
    virtual void render();
    virtual void update();
    virtual void focusLost() {}
    virtual void focusGained() {}
    virtual void init() {}

    bool paused = false;
    double maxElapsed = 0.0333;
    int maxFrameSkip = 5;
    int tickRate = 4;

    // Clock state, readable for tests and the console.
    double delta() const { return _delta; }
    double frameRateMs() const { return _rate; }
    double skip() const { return _skip; }
    const std::vector<int>& frameList() const { return _frameList; }
    const platform::TimerPtr& timer() const { return _timer; }
    // Steps run since start-up, paused ones included (tools drive the game
    // step by step with it).
    long long steps() const { return _steps; }

private:
    double clock() const;

    long long _steps = 0;
    double _delta = 0;
    double _time = 0;
    double _last = 0;
    platform::TimerPtr _timer;
    double _rate = 0;
    double _skip = 0;
    double _updateTime = 0;
    double _renderTime = 0;
    double _gameTime = 0;
    double _flashTime = 0;
    double _frameLast = 0;
    int _frameListSum = 0;
    std::vector<int> _frameList;
    platform::ListenerId _onStageId = 0;
    platform::ListenerId _enterFrameId = 0;
};

}  // namespace tessel
