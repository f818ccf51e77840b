#pragma once
// The engine's debug console: every logged line, the watch list and the
// console's modes, and, once enabled, an overlay over the game with the frame
// and memory readouts, the log, the debug panel with the watched members of a
// selected entity, and the buttons and mouse and key controls that pause and
// step the engine and select, move and inspect entities. Nothing in the game
// enables it, so there it only keeps lines and answers `debug`.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/TextField.h"
#include "platform/geom.h"
#include "tessel/Entity.h"
#include "tessel/Object.h"
#include "tessel/debug/LogLines.h"

namespace tessel::debug {

class Console : public Object {
public:
    TESSEL_REFLECT()

    // Sets the fields, then names the arrow keys "_ARROWS" (right, left,
    // down, up) for the overlay's keyboard moves.
    Console();
    ~Console() override;

    virtual void init();
    // Joins the items with blanks and appends the text to LOG, one entry per
    // line ("\n" splits; empty pieces are kept). No items: nothing.
    virtual void log(const std::vector<Value>& items);
    // A ready text, kept as one text item is: split at "\n".
    void log(std::string_view text);
    // The items form for objects that log while they play: the same text,
    // joined in a kept buffer instead of a fresh list of values.
    template <class... A>
    void logItems(const A&... items) {
        if constexpr (sizeof...(A) > 0) {
            _line.clear();
            appendJoined(_line, items...);
            log(std::string_view(_line));
        }
    }
    // Pushes each name onto the front of WATCH_LIST.
    virtual void watch(const std::vector<Value>& names);
    // The trace hook while enabled: "Class(line): value", one LOG entry,
    // echoed on standard output.
    virtual void traceLog(const Value& value, const std::string& className, const Value& lineNumber);
    // Once per step.
    virtual void update();
    // Builds the overlay once and shows it over the game, in debug mode and
    // running; the window's width now decides between the wide and the
    // narrow layout for good.
    virtual void enable();

    virtual bool getDebug() const { return _debug; }
    virtual bool setDebug(bool value);
    virtual bool getPaused() const { return _paused; }
    virtual bool setPaused(bool value);
    virtual bool getVisible() const;
    virtual bool setVisible(bool value);
    // The window's size in window pixels.
    virtual int getWidth() const;
    virtual int getHeight() const;
    bool enabled() const { return _enabled; }

    // --- the overlay's parts ---
    // Rewrites the shared text format: size, colour and alignment by name
    // ("left", "right", "center", "justify").
    virtual const platform::TextFormat& format(double size = 16, uint32_t color = 0xFFFFFF,
                                               const std::string& align = "left");
    virtual void updateButtons();
    virtual void updateEntityCount();
    virtual void updateDebugRead();
    virtual void updateFPSRead();
    virtual void updateLog();
    virtual void renderEntities();
    virtual void updateEntityLists(bool fetchList = true);
    virtual void updateKeyPanning();
    virtual void updateKeyMoving();
    virtual void updateScrolling();
    virtual void startScrolling();
    virtual void selectAll();
    // Window pixels; a negative size counts from the other corner.
    virtual void selectEntities(platform::Rectangle rect);
    virtual void updateSelection();
    virtual void startSelection();
    virtual void setCamera(double x, double y);
    virtual void panCamera(int dx, int dy);
    virtual void updatePanning();
    virtual void startPanning();
    virtual void moveSelected(int dx, int dy);
    virtual void updateDragging();
    virtual void startDragging();
    // One engine step and one render while the engine is paused.
    virtual void stepFrame();
    // The stage's "resize": a new backdrop of the window's size.
    virtual void onResize();

    static inline const std::string kFontId = "font/04B_03__.ttf";
    static inline const std::string kLogoId = "gfx/debug/console_logo.png";
    static inline const std::string kDebugId = "gfx/debug/console_debug.png";
    static inline const std::string kOutputId = "gfx/debug/console_output.png";
    static inline const std::string kPlayId = "gfx/debug/console_play.png";
    static inline const std::string kPauseId = "gfx/debug/console_pause.png";
    static inline const std::string kStepId = "gfx/debug/console_step.png";

    int toggleKey = 192;
    bool _scrolling = false;
    bool _selecting = false;
    bool _dragging = false;
    bool _panning = false;
    platform::SpritePtr _sprite;
    // The readouts' text style: the console font's family name (or
    // TSL::defaultFont when the asset list has no font to give), size 8, white.
    platform::TextFormat _format;
    // Kept so that the format's font name stays known to the text layer.
    platform::FontPtr _font;

    platform::BitmapPtr _back;
    platform::SpritePtr _fpsRead;
    platform::TextFieldPtr _fpsReadText;
    platform::SpritePtr _fpsInfo;
    platform::TextFieldPtr _fpsInfoText0;
    platform::TextFieldPtr _fpsInfoText1;
    platform::TextFieldPtr _memReadText;
    platform::SpritePtr _logRead;
    platform::TextFieldPtr _logReadText0;
    platform::TextFieldPtr _logReadText1;
    int _logHeight = 0;
    // The scroll bar's track in the log panel, and in window pixels.
    platform::Rectangle _logBar;
    platform::Rectangle _logBarGlobal;
    // 0 shows the oldest lines, 1 the newest.
    double _logScroll = 0;
    platform::SpritePtr _entRead;
    platform::TextFieldPtr _entReadText;
    platform::SpritePtr _debRead;
    platform::TextFieldPtr _debReadText0;
    platform::TextFieldPtr _debReadText1;
    platform::SpritePtr _butRead;
    platform::BitmapPtr _butDebug;
    platform::BitmapPtr _butOutput;
    platform::BitmapPtr _butPlay;
    platform::BitmapPtr _butPause;
    platform::BitmapPtr _butStep;
    platform::BitmapPtr _bmpLogo;
    platform::SpritePtr _entScreen;
    platform::SpritePtr _entSelect;
    // The selection rectangle while selecting; the last pointer position
    // while panning or dragging.
    platform::Rectangle _entRect;
    int _logLines = 33;

    // Every logged line, oldest first.
    LogLines LOG;
    std::vector<EntityPtr> ENTITY_LIST;
    // Most recently pushed first.
    std::deque<EntityPtr> SCREEN_LIST;
    std::deque<EntityPtr> SELECT_LIST;
    std::deque<std::string> WATCH_LIST;

    // At least 480 window pixels wide when enabled.
    bool wide() const { return _wide; }

private:
    void buildPanels();
    bool selected(const Entity& e) const;
    // The 6 × 6 marker of `e`, in window pixels.
    platform::Rectangle marker(const Entity& e) const;
    // Right edge of the timing panel.
    double fpsInfoRight() const;
    void setSelectable(bool on);

    // The line being joined, its capacity kept from call to call.
    std::string _line;
    bool _enabled = false;
    bool _paused = false;
    bool _debug = false;
    bool _wide = true;
    // The stage's resize listener, while enabled.
    std::weak_ptr<platform::DisplayObject> _resizeStage;
    uint64_t _resizeId = 0;
};

}  // namespace tessel::debug
