#include "tessel/debug/Console.h"

#include <cstdio>

#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

namespace tessel::debug {

TESSEL_DEFINE_CLASS(Console, "tessel.debug.Console", Object) {}

Console::Console() {
    init();
    utils::Input::define("_ARROWS", {39, 37, 40, 38});
}

void Console::init() {
    toggleKey = 192;
    _enabled = _paused = _debug = false;
    _visible = true;
    _logLines = 33;
    // The engine cannot reach the game's asset list itself; the game installs
    // TSL::fontSource for it.
    _font = TSL::fontSource ? TSL::fontSource(kFontId) : nullptr;
    _format = platform::TextFormat(_font ? _font->fontName() : TSL::defaultFont, 8.0, 0xFFFFFFu);
    LOG.clear();
    WATCH_LIST.clear();
    WATCH_LIST.push_front("x");
    WATCH_LIST.push_front("y");
}

void Console::log(const std::vector<Value>& items) {
    if (items.empty()) return;
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += ' ';
        text += toText(items[i]);
    }
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            LOG.push_back(text.substr(start));
            break;
        }
        LOG.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

void Console::watch(const std::vector<Value>& names) {
    for (const auto& n : names) WATCH_LIST.push_front(toText(n));
}

void Console::traceLog(const Value& value, const std::string& className, const Value& lineNumber) {
    std::string line = className + "(" + toText(lineNumber) + "): " + toText(value);
    LOG.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Console::update() {
    if (!_enabled) return;
}

bool Console::setDebug(bool value) {
    if (!_enabled) return false;
    _debug = value;
    return _debug;
}

bool Console::setPaused(bool value) {
    if (!_enabled) return false;
    _paused = value;
    return _paused;
}

int Console::getWidth() const { return TSL::windowWidth; }

int Console::getHeight() const { return TSL::windowHeight; }

bool Console::setVisible(bool value) {
    _visible = value;
    return _visible;
}

}  // namespace tessel::debug
