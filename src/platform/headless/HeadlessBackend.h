#pragma once
// A backend without a window: a virtual millisecond clock that only moves when
// the loop sleeps or the test advances it, scripted events with due times,
// and a stage size chosen by the test.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"

namespace platform::headless {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 640, int height = 480);

    bool open(const WindowSettings& settings) override;
    int64_t now() override { return clock_; }
    bool pollEvent(RawEvent& out) override;
    // Moves the virtual clock to the deadline, or to the next scripted event
    // if that comes first.
    void waitUntil(int64_t deadlineMs) override;
    int windowWidth() const override { return width_; }
    int windowHeight() const override { return height_; }
    void present(const BitmapData& frame) override;
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
    bool showMessageBox(const std::string& title, const std::string& text) override;
    bool wantsFrames() const override { return composeFrames_; }

    // --- scripting, for tests and tools ---
    void setTime(int64_t ms) { clock_ = ms; }
    void advance(int64_t ms) { clock_ += ms; }
    // Delivers `e` at the first poll at or after `atMs` (now when negative).
    // A Resize event also sets the window size as it is delivered.
    void pushEvent(const RawEvent& e, int64_t atMs = -1);
    // Queues a resize event; the window takes the new size when the event is
    // delivered, as a real window does.
    void resizeWindow(int width, int height, int64_t atMs = -1);
    // Compose and keep each presented frame (off by default: it costs time).
    void setComposeFrames(bool on) { composeFrames_ = on; }
    const BitmapData* lastFrame() const { return lastFrame_.get(); }
    int presentCount() const { return presentCount_; }
    bool cursorVisible() const { return cursorVisible_; }
    const WindowSettings& settings() const { return settings_; }
    const std::vector<std::pair<std::string, std::string>>& messages() const { return messages_; }

private:
    struct Scheduled {
        int64_t at;
        RawEvent event;
    };
    int width_, height_;
    int64_t clock_ = 0;
    // Kept in due order, stable for equal times; the first `head_` are
    // delivered already. The storage is reused so that feeding events in
    // every frame does not allocate once warm.
    std::vector<Scheduled> events_;
    size_t head_ = 0;
    WindowSettings settings_;
    bool composeFrames_ = false;
    bool cursorVisible_ = true;
    int presentCount_ = 0;
    BitmapDataPtr lastFrame_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

}  // namespace platform::headless
