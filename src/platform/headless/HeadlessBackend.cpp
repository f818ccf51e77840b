#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstddef>

namespace platform::headless {

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
    // Room for a busy frame's worth of scripted input from the start.
    events_.reserve(64);
}

bool HeadlessBackend::open(const WindowSettings& settings) {
    // The window's size stays the one the test chose; the request is kept for
    // the test to inspect.
    settings_ = settings;
    return true;
}

bool HeadlessBackend::pollEvent(RawEvent& out) {
    if (head_ == events_.size() || events_[head_].at > clock_) return false;
    out = events_[head_].event;
    if (++head_ == events_.size()) {
        events_.clear();
        head_ = 0;
    }
    if (out.kind == RawEvent::Kind::Resize) {
        width_ = std::max(0, out.width);
        height_ = std::max(0, out.height);
    }
    return true;
}

void HeadlessBackend::waitUntil(int64_t deadlineMs) {
    int64_t target = deadlineMs;
    if (head_ < events_.size()) target = std::min(target, events_[head_].at);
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
    // Delivered events make room before the storage would grow.
    if (head_ > 0 && events_.size() == events_.capacity()) {
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    // After every event due at the same time or earlier: equal times keep
    // the order in which they were pushed.
    auto pos = std::find_if(events_.begin() + static_cast<std::ptrdiff_t>(head_), events_.end(),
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
