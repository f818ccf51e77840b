/*
 * Keeps every logged line and, once enable has built it, drives an overlay of sprites and text
 * fields over the game, refreshed by update each step. update branches on the modes: running, it
 * shows timings and the entity count; paused in output mode, it scrolls the full log; paused in
 * debug mode, the pointer and keys select, drag, pan and step while the engine is stopped, and
 * only the entity lists are refreshed while it runs. Entities flow from ENTITY_LIST (fetched from
 * the world) to SCREEN_LIST (those meeting the camera's view) to SELECT_LIST (those whose marker
 * meets a selection box), and renderEntities draws from the last two. The panel methods
 * dereference what buildPanels creates, so they need enable to have run first.
 */
#include "tessel/debug/Console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Graphics.h"
#include "platform/Lib.h"
#include "platform/System.h"
#include "platform/convert.h"
#include "tessel/Engine.h"
#include "tessel/Mask.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/utils/Input.h"
#include "tessel/utils/Key.h"

namespace tessel::debug {

using utils::Input;

TESSEL_DEFINE_CLASS(Console, "tessel.debug.Console", Object) {}

namespace {

// The console whose traceLog takes the platform's trace lines.
Console* tracing = nullptr;

// Builds a readout field with the default format set before size and position, so text set later
// is laid out in that format; x and y default to 0.
platform::TextFieldPtr textField(const platform::TextFormat& format, double w, double h,
                                 double x = 0, double y = 0) {
    auto tf = std::make_shared<platform::TextField>();
    tf->setDefaultTextFormat(format);
    tf->setWidth(w);
    tf->setHeight(h);
    tf->setX(x);
    tf->setY(y);
    return tf;
}

// Wraps the bitmap data that TSL::getBitmap returns for an asset id in a new display bitmap.
platform::BitmapPtr picture(const std::string& id) {
    return std::make_shared<platform::Bitmap>(TSL::getBitmap(id));
}

// Readouts are rewritten every step; an unchanged text keeps its layout.
void show(platform::TextField& tf, const std::string& text) {
    if (tf.text() != text) tf.setText(text);
}

// Numbers go through the engine's Value text conversion, so readouts print them the way logged
// values are printed.
std::string number(double v) { return toText(Value(v)); }

// Pointer inside the picture of `b`, in the bitmap's own coordinates.
bool pointerOver(const platform::Bitmap& b) {
    // A bitmap without data has no area, so it is never under the pointer.
    if (!b.bitmapData) return false;
    // mouseX and mouseY are local to the bitmap, so the test does not depend on where the button
    // sits inside _butRead.
    return b.bitmapData->rect().contains(b.mouseX(), b.mouseY());
}

// Rectangles meet when they share some area, not only an edge.
bool intersects(const platform::Rectangle& a, const platform::Rectangle& b) {
    // Example: a at x 0 and b at x 10, both 10 wide: 10 < 10 fails, so rectangles that only touch
    // do not meet.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// The game-to-window scale is the per-axis scale times the overall scale, e.g. scaleX 1 and scale
// 2 give 2; with no screen it is 1.
double screenScaleX() {
    return TSL::screen ? TSL::screen->getScaleX() * TSL::screen->getScale() : 1;
}

double screenScaleY() {
    return TSL::screen ? TSL::screen->getScaleY() * TSL::screen->getScale() : 1;
}

}  // namespace

Console::Console() {
    // Warm from the start: the first line an object logs in play finds room.
    _line.reserve(256);
    // init builds a fresh root sprite and clears every list, so a new console starts with an empty
    // log and only the default watch names.
    init();
    utils::Input::define("_ARROWS", {39, 37, 40, 38});
}

Console::~Console() {
    // Only the console that installed the trace hook removes it, so destroying another console
    // leaves that hook in place.
    if (tracing == this) {
        platform::setTraceHandler(nullptr);
        tracing = nullptr;
    }
    // The stage is held weakly; if it is already gone, there is no listener left to remove.
    if (auto s = _resizeStage.lock()) s->removeEventListener(platform::Event::RESIZE, _resizeId);
    if (_sprite && _sprite->parent()) _sprite->parent()->removeChild(_sprite.get());
}

void Console::init() {
    toggleKey = 192;
    _enabled = _paused = _debug = false;
    _scrolling = _selecting = _dragging = _panning = false;
    // The panels that enable builds are all added under this root sprite, so showing or hiding it
    // covers the whole overlay.
    _sprite = std::make_shared<platform::Sprite>();
    _logScroll = 0;
    // A starting value only; buildPanels derives the real count from the window height.
    _logLines = 33;
    // The engine cannot reach the game's asset list itself; the game installs
    // TSL::fontSource for it.
    _font = TSL::fontSource ? TSL::fontSource(kFontId) : nullptr;
    _format = platform::TextFormat(_font ? _font->fontName() : TSL::defaultFont, 8.0, 0xFFFFFFu);
    LOG.clear();
    ENTITY_LIST.clear();
    SCREEN_LIST.clear();
    SELECT_LIST.clear();
    WATCH_LIST.clear();
    // Two pushes to the front leave the order x, y, and names added later by watch go ahead of
    // both.
    WATCH_LIST.push_front("x");
    WATCH_LIST.push_front("y");
}

void Console::log(const std::vector<Value>& items) {
    if (items.empty()) return;
    // One text, the usual case, needs no joining.
    if (const auto* text = items.size() == 1 ? std::get_if<std::string>(&items[0]) : nullptr) {
        log(std::string_view(*text));
        return;
    }
    // _line is reused from call to call, so joining stops allocating once its capacity is large
    // enough; items a and b become "a b".
    _line.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) _line += ' ';
        appendText(_line, items[i]);
    }
    log(std::string_view(_line));
}

void Console::log(std::string_view text) {
    // Example: "a\n\nb" gives three entries: a, an empty one and b. A trailing newline leaves an
    // empty last entry.
    for (;;) {
        const size_t nl = text.find('\n');
        LOG.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    // The overlay is redrawn only while it is built and shown; otherwise lines just accumulate for
    // the next redraw.
    if (_enabled && getVisible()) updateLog();
}

void Console::watch(const std::vector<Value>& names) {
    // Names given together end up in reverse order: watch({hp, speed}) leaves speed, hp, x, y.
    for (const auto& n : names) WATCH_LIST.push_front(toText(n));
}

void Console::traceLog(const Value& value, const std::string& className, const Value& lineNumber) {
    std::string line = className + "(" + toText(lineNumber) + "): " + toText(value);
    LOG.push_back(line);
    std::printf("%s\n", line.c_str());
    // Flushed at once so the echo reaches standard output even if the process stops right
    // afterwards.
    std::fflush(stdout);
    if (_enabled && getVisible()) updateLog();
}

// ---- modes --------------------------------------------------------------------

void Console::update() {
    // The entity count is re-aligned to the right edge every step, since both the window width and
    // its text width can change.
    if (!_enabled) return;
    _entRead->setX(getWidth() - _entReadText->width());
    if (!_paused) {
        updateFPSRead();
        updateEntityCount();
    } else {
        updateButtons();
        if (!_debug) {
            // A press starts a scroll only on the bar's track; after that, the scroll follows the
            // pointer until the button is released.
            if (_scrolling) updateScrolling();
            else if (Input::mousePressed) startScrolling();
        } else {
            // While the engine is paused, the pointer edits; while it runs under a paused console,
            // only the lists and readouts are refreshed.
            if (TSL::engine && TSL::engine->paused) {
                const int fx = Input::getMouseFlashX(), fy = Input::getMouseFlashY();
                if (Input::mousePressed) {
                    // The debug panel's body and the top strip take no clicks.
                    if (fy > 20 && (fx > _debReadText1->width() || fy < _debRead->y())) {
                        // A shift-press drags the selection if there is one and otherwise pans the
                        // camera; a plain press starts a box selection.
                        if (Input::check(utils::Key::SHIFT)) {
                            if (!SELECT_LIST.empty()) startDragging();
                            else startPanning();
                        } else {
                            startSelection();
                        }
                    }
                } else {
                    // A press and its follow-up never run in the same step: the start method sets
                    // the flag, and the update methods run from the next step on.
                    if (_selecting) updateSelection();
                    if (_dragging) updateDragging();
                    if (_panning) updatePanning();
                }
                if (Input::pressed(utils::Key::A)) selectAll();
                if (Input::check(utils::Key::SHIFT)) {
                    // Shift with an arrow press nudges the selection one pixel per press; with
                    // nothing selected, held arrows pan the camera one pixel per step.
                    if (!SELECT_LIST.empty() && Input::pressed("_ARROWS")) updateKeyMoving();
                    if (SELECT_LIST.empty() && Input::check("_ARROWS")) updateKeyPanning();
                }
            } else {
                // The world is refetched only when its count has changed; otherwise SCREEN_LIST is
                // rebuilt from the existing list for the current camera.
                const int count = TSL::_world ? TSL::_world->getCount() : 0;
                updateEntityLists(count != static_cast<int>(ENTITY_LIST.size()));
                renderEntities();
                updateFPSRead();
                updateEntityCount();
            }
            updateDebugRead();
        }
    }
    // The toggle is read last, so the step in which it flips the mode has already run under the
    // old mode.
    if (Input::pressed(toggleKey)) setPaused(!_paused);
}

// Does nothing and returns false while disabled. Debug mode refetches every entity, output mode
// redraws the log, and renderEntities then shows or hides the markers to match.
bool Console::setDebug(bool value) {
    if (!_enabled) return false;
    _debug = value;
    _debRead->visible = value;
    _logRead->visible = !value;
    if (value) updateEntityLists(true);
    else updateLog();
    renderEntities();
    return _debug;
}

// Pausing the console pauses the engine too. Unpausing goes back to the one-line log and drops
// every entity list, so the next debug pause fetches them again.
bool Console::setPaused(bool value) {
    if (!_enabled) return false;
    _paused = value;
    if (TSL::engine) TSL::engine->paused = value;
    _back->visible = value;
    _entScreen->visible = value;
    _butRead->visible = value;
    if (value) {
        // Showing the panels for the chosen mode: setDebug(true) turns the debug panel back on and
        // refetches its lists.
        if (_debug) setDebug(true);
        else updateLog();
    } else {
        _debRead->visible = false;
        _logRead->visible = true;
        updateLog();
        ENTITY_LIST.clear();
        SCREEN_LIST.clear();
        SELECT_LIST.clear();
    }
    return _paused;
}

int Console::getWidth() const { return TSL::windowWidth; }

int Console::getHeight() const { return TSL::windowHeight; }

bool Console::getVisible() const { return _sprite->visible; }

bool Console::setVisible(bool value) {
    _sprite->visible = value;
    // Showing the overlay redraws the log, so lines logged while it was hidden appear.
    if (_enabled && value) updateLog();
    return _sprite->visible;
}

void Console::enable() {
    if (_enabled) return;
    // Loaded before buildPanels, which positions and adds these button bitmaps.
    _bmpLogo = picture(kLogoId);
    _butDebug = picture(kDebugId);
    _butOutput = picture(kOutputId);
    _butPlay = picture(kPlayId);
    _butPause = picture(kPauseId);
    _butStep = picture(kStepId);

    _enabled = true;
    // With no engine, the overlay is built but has no parent to be shown in.
    if (TSL::engine) TSL::engine->addChild(_sprite);
    buildPanels();

    // Debug first, then unpaused: setPaused(false) hides the debug panel and leaves the one-line
    // log, so the console starts as a bottom strip with debug mode chosen for the next pause.
    setDebug(true);
    if (platform::Stage* s = platform::Lib::stage()) {
        // The destructor uses this weak reference to remove the listener, which captures this,
        // before the console goes away.
        _resizeStage = s->weak_from_this();
        _resizeId = s->addEventListener(platform::Event::RESIZE,
                                        [this](platform::Event&) { onResize(); });
    }
    setPaused(false);

    // The hook reaches the console through the static pointer; the destructor clears both the
    // pointer and the handler, so a destroyed console is never called.
    tracing = this;
    platform::setTraceHandler([](const std::string& file, int line, const std::string& message) {
        if (tracing) tracing->traceLog(Value(message), file, Value(line));
    });

    LOG.push_back("-- Tessel v" + TSL::VERSION + " --");
    if (getVisible()) updateLog();
}

// ---- building ----------------------------------------------------------------

const platform::TextFormat& Console::format(double size, uint32_t color, const std::string& align) {
    // The single shared format is changed in place and returned, so each result must be used
    // before the next call. An unknown align name keeps the previous alignment.
    _format.size = size;
    _format.color = color;
    if (align == "left") _format.align = platform::TextFormatAlign::Left;
    else if (align == "right") _format.align = platform::TextFormatAlign::Right;
    else if (align == "center") _format.align = platform::TextFormatAlign::Center;
    else if (align == "justify") _format.align = platform::TextFormatAlign::Justify;
    return _format;
}

void Console::buildPanels() {
    const int w = getWidth(), h = getHeight();
    // Fixed here for good: a 479-wide window gets the narrow layout, with no timing panel, a
    // 120-wide FPS backdrop and 8-point log text.
    _wide = w >= 480;

    _back = std::make_shared<platform::Bitmap>();
    _sprite->addChild(_back);

    _entScreen = std::make_shared<platform::Sprite>();
    _entSelect = std::make_shared<platform::Sprite>();
    _entScreen->addChild(_entSelect);
    _sprite->addChild(_entScreen);

    _entRead = std::make_shared<platform::Sprite>();
    _entReadText = textField(format(16, 0xFFFFFF, "right"), 100, 20);
    _entRead->addChild(_entReadText);
    {
        platform::Graphics& g = _entRead->graphics();
        g.beginFill(0, 0.5);
        // Drawn from y -20 while the sprite stays at y 0, so only the lower half of the rounded
        // box shows, as a tab hanging from the top edge.
        g.drawRoundRect(0, -20, _entReadText->width() + 40, 40, 20);
        g.endFill();
    }
    _sprite->addChild(_entRead);

    _fpsRead = std::make_shared<platform::Sprite>();
    _fpsReadText = textField(format(16), 70, 20, 2, 1);
    _fpsRead->addChild(_fpsReadText);
    {
        platform::Graphics& g = _fpsRead->graphics();
        g.beginFill(0, 0.75);
        g.drawRoundRect(-20, -20, _wide ? 220 : 120, 40, 20);
        g.endFill();
    }
    _sprite->addChild(_fpsRead);

    _fpsInfo = std::make_shared<platform::Sprite>();
    _fpsInfo->setX(75);
    // In the narrow layout the timing panel is built but not added, yet fpsInfoRight still
    // measures it.
    if (_wide) _sprite->addChild(_fpsInfo);
    _fpsInfoText0 = textField(format(8, 0xAAAAAA), 60, 20);
    _fpsInfoText1 = textField(format(8, 0xAAAAAA), 60, 20, 60);
    _fpsInfo->addChild(_fpsInfoText0);
    _fpsInfo->addChild(_fpsInfoText1);

    // fpsInfoRight is 75 + max(0 + 60, 60 + 60) = 195, so the memory readout starts at x 200.
    _memReadText = textField(format(16), 110, 20, fpsInfoRight() + 5, 1);
    _fpsRead->addChild(_memReadText);

    _logRead = std::make_shared<platform::Sprite>();
    _logReadText0 = textField(format(16), 80, 20, 2, 3);
    _logReadText0->selectable = false;
    _logReadText0->setText("OUTPUT:");
    _logReadText1 = textField(format(_wide ? 16 : 8), w, 20);
    _logRead->addChild(_logReadText0);
    _logRead->addChild(_logReadText1);
    // Example: a 600-tall wide window gives _logHeight 540 and 540 / 16.5 = 32 lines. updateLog
    // recomputes the height and the track on every redraw, but not the line count.
    _logHeight = h - 60;
    _logBar = platform::Rectangle(8, 24, 16, h - 68);
    // The paused log panel sits at y 40, so the track in window pixels is the panel's track moved
    // down by 40.
    _logBarGlobal = _logBar;
    _logBarGlobal.y += 40;
    _logLines = platform::truncToInt(_logHeight / (_wide ? 16.5 : 8.5));
    _sprite->addChild(_logRead);

    _debRead = std::make_shared<platform::Sprite>();
    _debReadText0 = textField(format(16), 80, 20, 2, 3);
    _debReadText0->selectable = false;
    _debReadText0->setText("DEBUG:");
    // Starts a quarter of the window tall; updateDebugRead then fits it to its text.
    _debReadText1 = textField(format(8), 160, platform::truncToInt(h * 0.25), 2, 24);
    _debRead->addChild(_debReadText0);
    _debRead->addChild(_debReadText1);
    // Bottom-aligned: y is h minus 24 minus the text field's height.
    _debRead->setY(h - (_debReadText1->y() + _debReadText1->height()));
    _sprite->addChild(_debRead);

    _butRead = std::make_shared<platform::Sprite>();
    // Debug and Output share the left slot, and Play and Pause the middle one; updateButtons shows
    // one bitmap of each pair.
    _butDebug->setX(0);
    _butOutput->setX(0);
    _butPlay->setX(20);
    _butPause->setX(20);
    _butStep->setX(40);
    for (const auto& b : {_butDebug, _butOutput, _butPlay, _butPause, _butStep})
        _butRead->addChild(b);
    updateButtons();
    {
        platform::Graphics& g = _butRead->graphics();
        g.beginFill(0, 0.75);
        g.drawRoundRect(-20, -20, 100, 40, 20);
        g.endFill();
    }
    _sprite->addChild(_butRead);
}

void Console::onResize() {
    if (!_enabled) return;
    // The first resize finds no backdrop to dispose of.
    if (_back->bitmapData) _back->bitmapData->dispose();
    const int w = getWidth(), h = getHeight();
    auto back = TSL::createBitmap(w, h, true, 0xFFFFFFFF);
    if (_bmpLogo->bitmapData) {
        const platform::BitmapData& logo = *_bmpLogo->bitmapData;
        platform::Matrix m;
        // Centred, and clamped at 0 so that a logo larger than the window starts at the top-left;
        // a 640-wide window and a 200-wide logo give tx 220.
        m.tx = std::max(0.0, (back->width() - logo.width()) / 2.0);
        m.ty = std::max(0.0, (back->height() - logo.height()) / 2.0);
        // Multiply over white leaves the logo's own colours.
        back->draw(logo, &m, nullptr, platform::BlendMode::Multiply);
    }
    // Inverted over a copy of itself: white turns black, the logo light.
    auto copy = back->clone();
    back->draw(*copy, nullptr, nullptr, platform::BlendMode::Invert);
    // Every pixel's alpha is then halved, so the game shows through the backdrop.
    back->colorTransform(back->rect(), platform::ColorTransform(1, 1, 1, 0.5));
    _back->bitmapData = back;
    // Redrawn so the log panel's height and scroll track match the new window size.
    updateLog();
}

// The largest right edge among the panel's text fields, offset by the panel's x; any other kind of
// child is ignored.
double Console::fpsInfoRight() const {
    double right = 0;
    for (const auto& c : _fpsInfo->children())
        if (auto tf = std::dynamic_pointer_cast<platform::TextField>(c))
            right = std::max(right, tf->x() + tf->width());
    return _fpsInfo->x() + right;
}

// ---- readouts ----------------------------------------------------------------

void Console::updateFPSRead() {
    // The frame rate is truncated, so 59.9 shows as 59.
    show(*_fpsReadText, "FPS: " + std::to_string(platform::truncToInt(TSL::frameRate)));
    show(*_fpsInfoText0, "Update: " + number(TSL::_updateTime) + "ms\nRender: " +
                             number(TSL::_renderTime) + "ms");
    show(*_fpsInfoText1, "Game: " + number(TSL::_gameTime) + "ms\nFlash: " +
                             number(TSL::_flashTime) + "ms");
    const double mb = static_cast<double>(platform::System::totalMemory()) / 1024 / 1024;
    // Bytes become megabytes rounded to two places: 1.23456 gives floor(123.456 + 0.5) / 100 =
    // 1.23.
    show(*_memReadText, "Mem: " + number(std::floor(mb * 100 + 0.5) / 100) + "MB");
}

void Console::updateEntityCount() {
    const int count = TSL::_world ? TSL::_world->getCount() : 0;
    show(*_entReadText, std::to_string(count) + " Entities");
}

// The readouts become selectable only in paused output mode; updateLog turns them off whenever it
// draws the running strip.
void Console::setSelectable(bool on) {
    for (const auto& tf : {_fpsReadText, _fpsInfoText0, _fpsInfoText1, _memReadText,
                           _entReadText, _debReadText1})
        tf->selectable = on;
}

// Two layouts: paused, a full panel with a scroll track and a window of _logLines entries;
// running, a strip at the bottom showing only the newest entry.
void Console::updateLog() {
    if (!_enabled) return;
    const int w = getWidth(), h = getHeight();
    _logHeight = h - 60;
    _logBar.height = h - 68;
    // The track the pointer is tested against follows the window too.
    _logBarGlobal = _logBar;
    _logBarGlobal.y += 40;
    platform::Graphics& g = _logRead->graphics();
    g.clear();
    if (_paused) {
        _logRead->setY(40);
        g.beginFill(0, 0.75);
        g.drawRoundRect(0, 0, _logReadText0->width(), 20, 20);
        g.drawRect(0, 20, w, _logHeight);
        g.endFill();
        g.beginFill(0x202020, 1);
        g.drawRoundRect(_logBar.x, _logBar.y, _logBar.width, _logBar.height, 8);
        g.endFill();
        const int total = static_cast<int>(LOG.size());
        // The thumb is drawn only when the log overflows. It travels the track's height minus 16,
        // so at _logScroll 1 its bottom sits 2 pixels above the track's end.
        if (total > _logLines) {
            g.beginFill(0xFFFFFF, 1);
            g.drawRoundRect(_logBar.x + 2,
                            platform::truncToInt((_logBar.height - 16) * _logScroll + _logBar.y + 2),
                            12, 12, 6);
            g.endFill();
        }
        std::string text;
        if (total > 0) {
            int first = 0;
            if (total > _logLines)
                first = platform::truncToInt(std::floor((total - _logLines) * _logScroll + 0.5));
            // The clamp and the max keep the range valid even for a scroll outside 0..1 or a
            // negative line count.
            first = std::clamp(first, 0, total);
            const int last = std::min(total, first + std::max(0, _logLines));
            for (int i = first; i < last; ++i) {
                text += LOG[static_cast<size_t>(i)];
                text += '\n';
            }
        }
        _logReadText1->setText(text);
        _logReadText1->setHeight(_logHeight);
        _logReadText1->setX(32);
        _logReadText1->setY(24);
        setSelectable(true);
    } else {
        _logRead->setY(h - 40);
        g.beginFill(0, 0.75);
        g.drawRoundRect(0, 0, _logReadText0->width(), 20, 20);
        g.drawRect(0, 20, w, 20);
        g.endFill();
        // The newest entry only; an empty log shows an empty strip.
        _logReadText1->setText(LOG.empty() ? std::string() : std::string(LOG.back()));
        _logReadText1->setHeight(20);
        _logReadText1->setX(2);
        _logReadText1->setY(21);
        _logReadText1->selectable = false;
        setSelectable(false);
    }
}

void Console::updateDebugRead() {
    // The pointer is shown with the camera offset added and truncated, while the camera itself is
    // shown unrounded.
    const platform::Point& cam = *TSL::camera;
    std::string s = "Mouse: " + std::to_string(platform::truncToInt(Input::getMouseX() + cam.x)) +
                    ", " + std::to_string(platform::truncToInt(Input::getMouseY() + cam.y)) +
                    "\nCamera: " + number(cam.x) + ", " + number(cam.y);
    // A single selection lists its class name and each watched member that is not null, in
    // WATCH_LIST order; two or more selected entities show only a count.
    if (SELECT_LIST.size() == 1) {
        Entity& e = *SELECT_LIST.front();
        s += "\n\n- " + e.className() + " -\n";
        for (const std::string& name : WATCH_LIST) {
            Value v = e.getMember(name);
            if (!isNull(v)) s += "\n" + name + ": " + toText(v);
        }
    } else if (SELECT_LIST.size() > 1) {
        s += "\n\nSelected: " + std::to_string(SELECT_LIST.size());
    }
    show(*_debReadText1, s);
    _debReadText1->setTextFormat(format(_wide ? 16 : 8));
    // At least as wide as the DEBUG label; otherwise the text width plus a 4-pixel margin.
    _debReadText1->setWidth(std::max(_debReadText0->width(), _debReadText1->textWidth() + 4));
    _debReadText1->setHeight(_debReadText1->y() + _debReadText1->textHeight() + 4);
    const int h = getHeight();
    _debRead->setY(platform::truncToInt(h - _debReadText1->height()));
    platform::Graphics& g = _debRead->graphics();
    g.clear();
    g.beginFill(0, 0.75);
    g.drawRoundRect(0, 0, _debReadText0->width(), 20, 20);
    // The body runs from y 20 down to the window's bottom edge, 20 wider than the text.
    g.drawRoundRect(0, 20, _debReadText1->width() + 20, h - _debRead->y() - 20, 20);
    g.endFill();
}

// ---- log scrolling -------------------------------------------------------------

void Console::startScrolling() {
    // When every entry already fits, there is nothing to scroll, so a press does not start a
    // scroll.
    if (static_cast<int>(LOG.size()) <= _logLines) return;
    _scrolling = _logBarGlobal.contains(Input::getMouseFlashX(), Input::getMouseFlashY());
}

void Console::updateScrolling() {
    // Scrolling stays on while the button is held, and the step of the release still applies the
    // last position.
    _scrolling = Input::mouseDown;
    _logScroll = TSL::scaleClamp(Input::getMouseFlashY(), _logBarGlobal.y, _logBarGlobal.bottom(),
                                 0, 1);
    updateLog();
}

// ---- buttons -------------------------------------------------------------------

void Console::updateButtons() {
    const double right = fpsInfoRight();
    // Centred between the timing panel and the entity count, then moved 30 to the left: with right
    // 195 and the count at 540, x = 195 + 172 - 30 = 337.
    _butRead->setX(right + platform::truncToInt((_entRead->x() - right) * 0.5) - 30);
    _butDebug->visible = !_debug;
    _butOutput->visible = _debug;
    const bool enginePaused = TSL::engine && TSL::engine->paused;
    _butPlay->visible = enginePaused;
    _butPause->visible = !enginePaused;

    // Output shares this x, so testing _butDebug covers whichever of the pair is showing; the same
    // holds for Play and Pause.
    if (pointerOver(*_butDebug)) {
        _butDebug->alpha = _butOutput->alpha = 1;
        if (Input::mousePressed) setDebug(!_debug);
    } else {
        _butDebug->alpha = _butOutput->alpha = 0.5;
    }
    if (pointerOver(*_butPlay)) {
        _butPlay->alpha = _butPause->alpha = 1;
        if (Input::mousePressed && TSL::engine) {
            // Toggles only the engine: the console stays paused, switching debug mode between
            // editing and watching the running game.
            TSL::engine->paused = !TSL::engine->paused;
            renderEntities();
        }
    } else {
        _butPlay->alpha = _butPause->alpha = 0.5;
    }
    if (pointerOver(*_butStep)) {
        _butStep->alpha = 1;
        if (Input::mousePressed) stepFrame();
    } else {
        _butStep->alpha = 0.5;
    }
}

// ---- entities ------------------------------------------------------------------

void Console::updateEntityLists(bool fetchList) {
    // Passing false keeps ENTITY_LIST and only recomputes which of its entities meet the camera's
    // view.
    if (fetchList) {
        ENTITY_LIST.clear();
        if (TSL::_world) TSL::_world->getAll(ENTITY_LIST);
    }
    SCREEN_LIST.clear();
    const platform::Point& cam = *TSL::camera;
    // Each entity is tested at its own position against a game-sized rectangle at the camera.
    // push_front leaves SCREEN_LIST in reverse order of ENTITY_LIST.
    for (const EntityPtr& e : ENTITY_LIST)
        if (e->collideRect(e->x, e->y, cam.x, cam.y, TSL::width, TSL::height))
            SCREEN_LIST.push_front(e);
}

// Matches by pointer identity with a linear scan of the selection.
bool Console::selected(const Entity& e) const {
    return std::any_of(SELECT_LIST.begin(), SELECT_LIST.end(),
                       [&e](const EntityPtr& s) { return s.get() == &e; });
}

// Example: an entity at (100, 50), the camera at (60, 20) and scale 2 give a marker at (77, 57).
platform::Rectangle Console::marker(const Entity& e) const {
    const platform::Point& cam = *TSL::camera;
    return platform::Rectangle((e.x - cam.x) * screenScaleX() - 3,
                               (e.y - cam.y) * screenScaleY() - 3, 6, 6);
}

void Console::renderEntities() {
    _entScreen->visible = _debug;
    if (!_debug) return;
    platform::Graphics& g = _entScreen->graphics();
    g.clear();
    const double sx = screenScaleX(), sy = screenScaleY();
    const platform::Point& cam = *TSL::camera;
    for (const EntityPtr& e : SCREEN_LIST) {
        const bool sel = selected(*e);
        // Entities with zero width or height get only the marker, with no box and no mask outline.
        if (e->width != 0 && e->height != 0) {
            g.lineStyle(1, sel ? 0xFFFFFF : 0xFF0000);
            // The box starts at the position minus the origin, relative to the camera, and is
            // scaled into window pixels.
            g.drawRect((e->x - e->originX - cam.x) * sx, (e->y - e->originY - cam.y) * sy,
                       e->width * sx, e->height * sy);
            if (MaskPtr m = e->getMask()) {
                g.lineStyle(1, 0x0000FF);
                m->debugDraw(g, sx, sy);
            }
        }
        const platform::Rectangle r = marker(*e);
        g.lineStyle(1, sel ? 0xFFFFFF : 0x00FF00);
        g.drawRect(r.x, r.y, r.width, r.height);
    }
}

// A zero-sized rectangle in window pixels at the press point, which updateSelection then grows.
void Console::startSelection() {
    _selecting = true;
    _entRect = platform::Rectangle(Input::getMouseFlashX(), Input::getMouseFlashY(), 0, 0);
}

// On release, the final size is used to select, and the outline is left cleared.
void Console::updateSelection() {
    _entRect.width = Input::getMouseFlashX() - _entRect.x;
    _entRect.height = Input::getMouseFlashY() - _entRect.y;
    platform::Graphics& g = _entSelect->graphics();
    g.clear();
    if (Input::mouseReleased) {
        selectEntities(_entRect);
        renderEntities();
        _selecting = false;
        return;
    }
    g.lineStyle(1, 0xFFFFFF);
    g.drawRect(_entRect.x, _entRect.y, _entRect.width, _entRect.height);
}

// A drag up and to the left gives negative sizes: from (50, 50) to (20, 40) this becomes x 20,
// width 30, y 40, height 10. A click with no drag becomes 1 × 1, so it can still meet a marker.
void Console::selectEntities(platform::Rectangle rect) {
    if (rect.width < 0) {
        rect.x += rect.width;
        rect.width = -rect.width;
    } else if (rect.width == 0) {
        rect.width = 1;
    }
    if (rect.height < 0) {
        rect.y += rect.height;
        rect.height = -rect.height;
    } else if (rect.height == 0) {
        rect.height = 1;
    }
    // Control adds to the selection and skips entities already in it, so none appears twice;
    // without Control the selection is replaced.
    const bool adding = Input::check(utils::Key::CONTROL);
    if (!adding) SELECT_LIST.clear();
    for (const EntityPtr& e : SCREEN_LIST) {
        if (adding && selected(*e)) continue;
        if (intersects(marker(*e), rect)) SELECT_LIST.push_front(e);
    }
}

void Console::selectAll() {
    // Replaces the selection with every on-screen entity, in SCREEN_LIST order.
    SELECT_LIST.assign(SCREEN_LIST.begin(), SCREEN_LIST.end());
    renderEntities();
}

// ---- camera and moving -----------------------------------------------------------

void Console::setCamera(double x, double y) {
    // Rendering at once lets the paused game show the new view; the lists are then refetched for
    // it.
    TSL::camera->x = x;
    TSL::camera->y = y;
    if (TSL::engine) TSL::engine->render();
    updateEntityLists(true);
    renderEntities();
}

void Console::panCamera(int dx, int dy) {
    TSL::camera->x += dx;
    TSL::camera->y += dy;
    if (TSL::engine) TSL::engine->render();
    updateEntityLists(true);
    renderEntities();
}

// Panning and dragging use getMouseX and getMouseY, whereas a box selection uses the window
// coordinates.
void Console::startPanning() {
    _panning = true;
    _entRect.x = Input::getMouseX();
    _entRect.y = Input::getMouseY();
}

void Console::updatePanning() {
    // The step of the release still applies its movement before panning stops.
    if (Input::mouseReleased) _panning = false;
    const int mx = Input::getMouseX(), my = Input::getMouseY();
    // The camera moves opposite to the pointer: dragging 10 to the right moves it 10 to the left,
    // so the world follows the pointer.
    panCamera(platform::truncToInt(_entRect.x - mx), platform::truncToInt(_entRect.y - my));
    _entRect.x = mx;
    _entRect.y = my;
}

void Console::updateKeyPanning() {
    // Held arrows move one pixel per step on each axis, and opposite keys cancel each other.
    const int dx = int(Input::check(39)) - int(Input::check(37));
    const int dy = int(Input::check(40)) - int(Input::check(38));
    if (dx != 0 || dy != 0) panCamera(dx, dy);
}

void Console::startDragging() {
    _dragging = true;
    _entRect.x = Input::getMouseX();
    _entRect.y = Input::getMouseY();
}

void Console::updateDragging() {
    const int mx = Input::getMouseX(), my = Input::getMouseY();
    // Entities follow the pointer by the truncated change in its position since the last step.
    moveSelected(platform::truncToInt(mx - _entRect.x), platform::truncToInt(my - _entRect.y));
    _entRect.x = mx;
    _entRect.y = my;
    if (Input::mouseReleased) _dragging = false;
}

void Console::updateKeyMoving() {
    // Counts presses rather than held keys, so each press moves the selection by exactly one
    // pixel.
    const int dx = int(Input::pressed(39)) - int(Input::pressed(37));
    const int dy = int(Input::pressed(40)) - int(Input::pressed(38));
    if (dx != 0 || dy != 0) moveSelected(dx, dy);
}

void Console::moveSelected(int dx, int dy) {
    for (const EntityPtr& e : SELECT_LIST) {
        e->x += dx;
        e->y += dy;
    }
    if (TSL::engine) TSL::engine->render();
    renderEntities();
    updateEntityLists(true);
}

// Updates the engine even while it is paused, then refreshes the count and refetches the lists so
// the markers follow the stepped positions.
void Console::stepFrame() {
    if (TSL::engine) {
        TSL::engine->update();
        TSL::engine->render();
    }
    updateEntityCount();
    updateEntityLists();
    renderEntities();
}

}  // namespace tessel::debug
