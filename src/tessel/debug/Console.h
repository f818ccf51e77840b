#pragma once
// The engine's debug console: every logged line, the watch list and the
// console's modes. Nothing in the game enables its overlay, so it only keeps
// lines and answers `debug`.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/TextField.h"
#include "tessel/Object.h"

namespace tessel::debug {

class Console : public Object {
public:
    TESSEL_REFLECT()

    // Sets the fields, then names the arrow keys "_ARROWS" (right, left,
    // down, up) for the overlay's keyboard moves.
    Console();

    virtual void init();
    // Joins the items with blanks and appends the text to LOG, one entry per
    // line ("\n" splits; empty pieces are kept). No items: nothing.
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
    // The window's size in window pixels.
    virtual int getWidth() const;
    virtual int getHeight() const;
    bool enabled() const { return _enabled; }

    static inline const std::string kFontId = "font/04B_03__.ttf";

    int toggleKey = 192;
    int _logLines = 33;
    // The readouts' text style: the console font's family name (or
    // TSL::defaultFont when the asset list has no font to give), size 8, white.
    platform::TextFormat _format;
    // Kept so that the format's font name stays known to the text layer.
    platform::FontPtr _font;
    std::vector<std::string> LOG;
    std::deque<std::string> WATCH_LIST;

private:
    bool _enabled = false;
    bool _paused = false;
    bool _debug = false;
    bool _visible = true;
};

}  // namespace tessel::debug
