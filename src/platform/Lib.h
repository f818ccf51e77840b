#pragma once
// The application host: package data, the window, the main loop, the clock,
// periodic timers, trace output and the top-level error box.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Display.h"

namespace platform {

class Timer;

class Lib {
public:
    static constexpr int RESIZABLE = 4;
    static constexpr int HARDWARE = 8;

    static void setPackage(const std::string& company, const std::string& file,
                           const std::string& packageName, const std::string& version);

    // Chooses the host. Must be called before create(); the entry uses the SDL
    // backend, tests and tools a headless one.
    static void setBackend(std::shared_ptr<Backend> backend);
    static Backend* backend();

    // Opens the window, calls `onReady` once the stage exists, then runs the
    // loop until close() or the window's close button. Returns false when the
    // window could not be opened.
    static bool create(const std::function<void()>& onReady, int width, int height,
                       double frameRate, uint32_t color, int flags, const std::string& title,
                       const BitmapDataPtr& icon = nullptr);
    // Like create(), but returns as soon as the stage exists, without running
    // the loop; the caller then drives it with poll(). For tests and tools.
    static bool open(const std::function<void()>& onReady, int width, int height,
                     double frameRate, uint32_t color, int flags, const std::string& title,
                     const BitmapDataPtr& icon = nullptr);

    // One pass of the loop: dispatch the queued "addedToStage" events, then
    // the pending input and window events one at a time; fire each due timer
    // at most once (its due time moves on by one interval); then, when the
    // stage's next frame is due (every 1000 / frameRate ms), dispatch
    // "enterFrame" and present the composed stage. When the stage is one
    // opaque bitmap that the host scales itself, a changed bitmap is shown
    // at once (with the box in which it differs from the one shown before,
    // when that one still holds what is on show) and an unchanged one not
    // again. Does not sleep.
    static void poll();
    // Sleeps until the next timer or stage frame is due or an event arrives.
    static void waitForWork();
    // poll() + waitForWork() until close().
    static void run();

    static Stage* stage();
    // The root container under the stage.
    static Sprite* current();
    static SpritePtr currentPtr();
    // Whole milliseconds of the host clock.
    static int32_t getTimer();
    static void close();
    static bool closed();

    // Forgets the stage, timers and backend (tests start each case afresh).
    static void reset();

    // Queues an event object for dispatch to `target` at the next poll.
    static void queueDispatch(const std::shared_ptr<DisplayObject>& target, std::string type);

private:
    friend class Timer;
    // Fires each running timer due at `now` once, moving its due time on.
    static void fireTimers(int64_t now);
};

// A periodic timer polled by the loop on the main thread.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    // Fires every `delayMs` once started; `repeatCount` > 0 stops it after
    // that many firings, 0 never.
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer();
    std::function<void()> run;
    void start();
    void stop();
    bool running() const { return running_; }
    double delay() const { return delay_; }
    double due() const { return due_; }

private:
    friend class Lib;
    double delay_;
    int repeatCount_;
    bool running_ = false;
    double due_ = 0;
    int count_ = 0;  // times fired since start()
};

using TimerPtr = std::shared_ptr<Timer>;

class Mouse {
public:
    static void show();
    static void hide();
};

// One trace line on standard output: "file:line: message", unless a handler
// is installed, which then takes every line instead.
void trace(const std::string& file, int line, const std::string& message);
using TraceHandler = std::function<void(const std::string& file, int line, const std::string& message)>;
// An empty handler restores the standard output line.
void setTraceHandler(TraceHandler handler);
// Shows the top-level error: a message box titled "Error" where a display
// exists; on standard error otherwise.
void showError(const std::string& text);

}  // namespace platform
