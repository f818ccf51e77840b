#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

namespace platform::headless {

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)) {}

bool HeadlessBackend::open(const WindowSettings& settings) {
    // The window's size stays the one the test chose; the request is kept for
    // the test to inspect.
    settings_ = settings;
    return true;
}

bool HeadlessBackend::pollEvent(RawEvent& out) {
    if (events_.empty() || events_.front().at > clock_) return false;
    out = events_.front().event;
    events_.pop_front();
    if (out.kind == RawEvent::Kind::Resize) {
        width_ = std::max(0, out.width);
        height_ = std::max(0, out.height);
    }
    return true;
}

void HeadlessBackend::waitUntil(int64_t deadlineMs) {
    int64_t target = deadlineMs;
    if (!events_.empty()) target = std::min(target, events_.front().at);
    if (target > clock_) clock_ = target;
}

void HeadlessBackend::present(const BitmapData& frame) {
    ++presentCount_;
    if (composeFrames_) lastFrame_ = frame.clone();
}

bool HeadlessBackend::showMessageBox(const std::string& title, const std::string& text) {
    messages_.emplace_back(title, text);
    return false;  // no display: the caller falls back to standard error
}

void HeadlessBackend::pushEvent(const RawEvent& e, int64_t atMs) {
    int64_t at = atMs < 0 ? clock_ : atMs;
    // After every event due at the same time or earlier: equal times keep
    // the order in which they were pushed.
    auto pos = std::find_if(events_.begin(), events_.end(),
                            [at](const Scheduled& s) { return s.at > at; });
    events_.insert(pos, Scheduled{at, e});
}

void HeadlessBackend::resizeWindow(int width, int height, int64_t atMs) {
    RawEvent e;
    e.kind = RawEvent::Kind::Resize;
    e.width = width;
    e.height = height;
    pushEvent(e, atMs);
}

}  // namespace platform::headless
