#pragma once
// The engine's debug console: every logged line, the watch list and the
// console's modes. Nothing in the game enables its overlay, so it only keeps
// lines and answers `debug`.

#include <deque>
#include <string>
#include <vector>

#include "tessel/Object.h"

namespace tessel::debug {

class Console : public Object {
public:
    TESSEL_REFLECT()

    Console();

    virtual void init();
    // Joins the items with blanks and appends the text to LOG, one entry per
    // line ("\n" splits; empty pieces are kept).
    virtual void log(const std::vector<Value>& items);
    // Pushes each name onto the front of WATCH_LIST.
    virtual void watch(const std::vector<Value>& names);
    // The trace hook while enabled: "Class(line): value", one LOG entry,
    // echoed on standard output.
    virtual void traceLog(const Value& value, const std::string& className, const Value& lineNumber);
    // Once per step.
    virtual void update();

    virtual bool getDebug() const { return _debug; }
    virtual bool setDebug(bool value);
    virtual bool getPaused() const { return _paused; }
    virtual bool setPaused(bool value);
    virtual bool getVisible() const { return _visible; }
    virtual bool setVisible(bool value);
    bool enabled() const { return _enabled; }

    int toggleKey = 192;
    int _logLines = 33;
    std::vector<std::string> LOG;
    std::deque<std::string> WATCH_LIST;

private:
    bool _enabled = false;
    bool _paused = false;
    bool _debug = false;
    bool _visible = true;
};

}  // namespace tessel::debug
