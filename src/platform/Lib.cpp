#include "platform/Lib.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/Graphics.h"
#include "platform/detail/DisplayRegistry.h"
#include "platform/sdl/SdlBackend.h"

namespace platform {

namespace {

struct Queued {
    std::weak_ptr<DisplayObject> target;
    std::string type;
};

struct LibState {
    std::shared_ptr<Backend> backend;
    std::shared_ptr<Stage> stage;
    SpritePtr root;
    std::vector<Timer*> timers;  // the running ones, in start order
    std::deque<Queued> queue;
    bool closed = false;
    double nextFrame = 0;
    BitmapDataPtr frame;
    // What the window shows when the host scales the screen itself: nothing
    // is shown again while all of it stays the same.
    struct Shown {
        const BitmapData* picture = nullptr;  // null: the last frame was composed
        std::weak_ptr<const BitmapData> bitmap;
        uint64_t version = 0;  // of the pixels on show, whichever bitmap holds them now
        Matrix placement;
        int width = 0, height = 0;
        uint32_t background = 0;
        bool sameLayout(const Shown& o) const {
            return placement == o.placement && width == o.width && height == o.height &&
                   background == o.background;
        }
    } shown;
    std::map<int, std::vector<double>> joyAxes;  // last value of every axis, per device
    std::string company, file, packageName, version;
};

// Never destroyed: timers and display objects held by static variables reach
// back into it from their destructors at exit.
LibState& state() {
    static auto* s = new LibState();
    return *s;
}

bool isRunning(const Timer* t) {
    auto& v = state().timers;
    return std::find(v.begin(), v.end(), t) != v.end();
}

void unregister(const Timer* t) {
    auto& v = state().timers;
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
}

double framePeriod() {
    const Stage* s = state().stage.get();
    double fps = s ? s->frameRate : 60;
    if (!(fps > 0) || !std::isfinite(fps)) fps = 60;
    return 1000.0 / fps;
}

// Announces `type` to `obj` and its descendants, each once per batch: a
// container and a child of it may both have been queued.
void dispatchTree(DisplayObject& obj, const std::string& type, std::set<DisplayObject*>& done) {
    if (!done.insert(&obj).second) return;
    std::shared_ptr<DisplayObject> keep = obj.weak_from_this().lock();
    Event e(type);
    obj.dispatchEvent(e);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&obj)) {
        std::vector<DisplayObjectPtr> children = c->children();
        for (auto& child : children)
            if (child->parent() == c) dispatchTree(*child, type, done);
    }
}

void dispatchQueued() {
    // Only what was queued before this poll: an object added by a listener
    // here hears of it at the next poll.
    size_t n = state().queue.size();
    std::set<DisplayObject*> announced;
    for (size_t i = 0; i < n && !state().queue.empty(); ++i) {
        Queued q = std::move(state().queue.front());
        state().queue.pop_front();
        std::shared_ptr<DisplayObject> target = q.target.lock();
        if (!target) continue;
        if (q.type == Event::ADDED_TO_STAGE) {
            // Taken off the stage again before the poll: nothing to announce.
            if (target->stage()) dispatchTree(*target, q.type, announced);
        } else {
            Event e(q.type);
            target->dispatchEvent(e);
        }
    }
}

void dispatchKey(Stage& stage, const RawEvent& r, const char* type) {
    KeyboardEvent e(type);
    e.keyCode = r.keyCode;
    e.charCode = r.charCode;
    e.altKey = r.alt;
    e.ctrlKey = r.ctrl;
    e.shiftKey = r.shift;
    e.repeat = r.repeat;
    stage.dispatchEvent(e);
}

void dispatchMouse(Stage& stage, const RawEvent& r, const char* type, bool down) {
    if (r.kind != RawEvent::Kind::MouseWheel) {
        stage.pointerX = r.x;
        stage.pointerY = r.y;
    }
    MouseEvent e(type);
    e.stageX = stage.pointerX;
    e.stageY = stage.pointerY;
    e.delta = r.delta;
    e.buttonDown = down;
    stage.dispatchEvent(e);
}

void dispatchJoystick(Stage& stage, const RawEvent& r, const char* type) {
    JoystickEvent e(type);
    e.device = r.device;
    e.id = r.id;
    if (r.kind == RawEvent::Kind::JoyAxis) {
        auto& axes = state().joyAxes[r.device];
        if (r.id >= 0 && r.id < 256) {
            if (axes.size() <= static_cast<size_t>(r.id)) axes.resize(r.id + 1, 0.0);
            axes[r.id] = r.value;
        }
        e.axis = axes;
        e.x = axes.size() > 0 ? axes[0] : 0;
        e.y = axes.size() > 1 ? axes[1] : 0;
        e.z = axes.size() > 2 ? axes[2] : 0;
    } else {
        e.x = r.x;
        e.y = r.y;
    }
    stage.dispatchEvent(e);
}

void handle(const RawEvent& r) {
    auto& s = state();
    Stage& stage = *s.stage;
    using K = RawEvent::Kind;
    switch (r.kind) {
        case K::KeyDown: dispatchKey(stage, r, KeyboardEvent::KEY_DOWN); break;
        case K::KeyUp: dispatchKey(stage, r, KeyboardEvent::KEY_UP); break;
        case K::MouseMove: dispatchMouse(stage, r, MouseEvent::MOUSE_MOVE, false); break;
        case K::MouseDown: dispatchMouse(stage, r, MouseEvent::MOUSE_DOWN, true); break;
        case K::MouseUp: dispatchMouse(stage, r, MouseEvent::MOUSE_UP, false); break;
        case K::MouseWheel: dispatchMouse(stage, r, MouseEvent::MOUSE_WHEEL, false); break;
        case K::Resize: {
            // The size first, so that the listeners read the new one.
            stage.stageWidth = r.width;
            stage.stageHeight = r.height;
            Event e(Event::RESIZE);
            stage.dispatchEvent(e);
            break;
        }
        case K::FocusGained: {
            Event e(Event::ACTIVATE);
            stage.dispatchEvent(e);
            break;
        }
        case K::FocusLost: {
            Event e(Event::DEACTIVATE);
            stage.dispatchEvent(e);
            break;
        }
        case K::Quit: s.closed = true; break;
        case K::JoyAxis: dispatchJoystick(stage, r, JoystickEvent::AXIS_MOVE); break;
        case K::JoyBall: dispatchJoystick(stage, r, JoystickEvent::BALL_MOVE); break;
        case K::JoyButtonDown: dispatchJoystick(stage, r, JoystickEvent::BUTTON_DOWN); break;
        case K::JoyButtonUp: dispatchJoystick(stage, r, JoystickEvent::BUTTON_UP); break;
        case K::JoyHat: dispatchJoystick(stage, r, JoystickEvent::HAT_MOVE); break;
        case K::JoyAdded: break;
        case K::JoyRemoved: s.joyAxes.erase(r.device); break;
    }
}

// The box of pixels in which two opaque bitmaps of one size differ (empty
// when they are the same); false when they cannot be compared.
bool difference(const BitmapData& a, const BitmapData& b, Rectangle& box) {
    box = Rectangle();
    if (a.width() != b.width() || a.height() != b.height()) return false;
    cairo_surface_t* sa = a.surface();
    cairo_surface_t* sb = b.surface();
    if (!sa || !sb) return false;
    if (sa == sb) return true;
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    const uint8_t* pa = cairo_image_surface_get_data(sa);
    const uint8_t* pb = cairo_image_surface_get_data(sb);
    const size_t ra = cairo_image_surface_get_stride(sa), rb = cairo_image_surface_get_stride(sb);
    const int w = a.width(), h = a.height();
    const size_t rowBytes = size_t(w) * 4;
    auto rowA = [&](int y) { return reinterpret_cast<const uint32_t*>(pa + y * ra); };
    auto rowB = [&](int y) { return reinterpret_cast<const uint32_t*>(pb + y * rb); };
    int top = 0;
    while (top < h && std::memcmp(rowA(top), rowB(top), rowBytes) == 0) ++top;
    if (top == h) return true;
    int bottom = h;
    while (bottom > top + 1 && std::memcmp(rowA(bottom - 1), rowB(bottom - 1), rowBytes) == 0) --bottom;
    // Columns: each row only needs looking at outside what is already known to differ.
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
        const uint32_t* x = rowA(y);
        const uint32_t* z = rowB(y);
        int l = 0;
        while (l < left && x[l] == z[l]) ++l;
        if (l == w) continue;  // this row is the same
        left = std::min(left, l);
        int r = w;
        while (r > right && x[r - 1] == z[r - 1]) --r;
        right = std::max(right, r);
    }
    box = Rectangle(left, top, right - left, bottom - top);
    return true;
}

// The display list is a single opaque bitmap, fully visible, placed by a
// scale and a move (containers and empty sprites around it): the host can
// then scale it into the window itself instead of the whole window being
// composed here. `found` and `where` receive the bitmap and its placement.
bool singlePicture(const DisplayObject& obj, const Matrix& toStage, double alpha, const Bitmap*& found,
                   Matrix& where) {
    if (const auto* bmp = dynamic_cast<const Bitmap*>(&obj)) {
        // The host scales by nearest pixels: a smoothed bitmap is composed here.
        if (found || alpha != 1 || bmp->smoothing || detail::forceSmoothing || !bmp->bitmapData ||
            bmp->bitmapData->disposed() || bmp->bitmapData->width() < 1 ||
            bmp->bitmapData->transparent())
            return false;
        if (toStage.b != 0 || toStage.c != 0 || !(toStage.a > 0) || !(toStage.d > 0) ||
            !std::isfinite(toStage.a) || !std::isfinite(toStage.d) || !std::isfinite(toStage.tx) ||
            !std::isfinite(toStage.ty))
            return false;
        found = bmp;
        where = toStage;
        return true;
    }
    const auto* container = dynamic_cast<const DisplayObjectContainer*>(&obj);
    if (!container) return false;  // text fields and other drawn objects
    if (const auto* sprite = dynamic_cast<const Sprite*>(&obj))
        if (!const_cast<Sprite*>(sprite)->graphics().empty()) return false;
    for (const DisplayObjectPtr& c : container->children()) {
        if (!c->visible) continue;
        Matrix m = c->matrix();
        m.concat(toStage);
        if (!singlePicture(*c, m, alpha * c->alpha, found, where)) return false;
    }
    return true;
}

// Shows the stage through the host's own scaling when the stage is a single
// picture; true when that is done (or when nothing changed, so nothing had
// to be). Composing is then left out.
bool showPicture(LibState& s, int w, int h) {
    const Bitmap* picture = nullptr;
    Matrix where;
    if (!singlePicture(*s.stage, Matrix(), 1.0, picture, where) || !picture) return false;
    const BitmapDataPtr& pixels = picture->bitmapData;
    LibState::Shown now;
    now.picture = pixels.get();
    now.bitmap = pixels;
    now.version = pixels->version();
    now.placement = where;
    now.width = w;
    now.height = h;
    now.background = s.stage->color;
    Rectangle changedBox;
    const Rectangle* changed = nullptr;
    if (!s.backend->needsRepaint() && s.shown.picture && now.sameLayout(s.shown)) {
        // The very pixels on show (the same bitmap, or one sharing its pixels).
        if (now.version == s.shown.version) {
            s.shown = now;
            return true;
        }
        // The bitmap last shown, left untouched since, still holds what the
        // window shows: only where the new picture differs from it is new.
        // (The engine draws into the other of its two buffers each time.)
        std::shared_ptr<const BitmapData> before = s.shown.bitmap.lock();
        if (before && before->version() == s.shown.version && difference(*before, *pixels, changedBox)) {
            if (changedBox.width <= 0) {
                s.shown = now;
                return true;
            }
            changed = &changedBox;
        }
    }
    if (!s.backend->presentPicture(*pixels, where, s.stage->color, changed)) return false;
    s.shown = now;
    // The window-sized frame is not needed on this path.
    s.frame.reset();
    return true;
}

bool canShow(const LibState& s) {
    return !s.closed && s.backend && s.stage && s.backend->wantsFrames() &&
           s.backend->windowWidth() > 0 && s.backend->windowHeight() > 0;
}

// Between stage frames: a host that scales the picture itself shows a new
// render at once instead of at the next stage frame.
void showNewRender() {
    auto& s = state();
    if (!s.shown.picture || !canShow(s)) return;
    if (!showPicture(s, s.backend->windowWidth(), s.backend->windowHeight())) s.shown = LibState::Shown();
}

void stageFrame(int64_t now) {
    auto& s = state();
    if (static_cast<double>(now) < s.nextFrame) return;
    double period = framePeriod();
    s.nextFrame += period;
    if (s.nextFrame <= static_cast<double>(now)) s.nextFrame = static_cast<double>(now) + period;

    detail::dispatchToListeners(Event::ENTER_FRAME);
    if (!canShow(s)) return;
    int w = s.backend->windowWidth(), h = s.backend->windowHeight();
    if (showPicture(s, w, h)) return;
    s.shown = LibState::Shown();
    if (!s.frame || s.frame->width() != w || s.frame->height() != h)
        s.frame = BitmapData::create(w, h, false, 0);
    s.stage->compose(*s.frame);
    s.backend->present(*s.frame);
}

}  // namespace

void Lib::setPackage(const std::string& company, const std::string& file,
                     const std::string& packageName, const std::string& version) {
    auto& s = state();
    s.company = company;
    s.file = file;
    s.packageName = packageName;
    s.version = version;
}

void Lib::setBackend(std::shared_ptr<Backend> backend) { state().backend = std::move(backend); }

Backend* Lib::backend() { return state().backend.get(); }

bool Lib::create(const std::function<void()>& onReady, int width, int height, double frameRate,
                 uint32_t color, int flags, const std::string& title, const BitmapDataPtr& icon) {
    if (!open(onReady, width, height, frameRate, color, flags, title, icon)) return false;
    run();
    return true;
}

bool Lib::open(const std::function<void()>& onReady, int width, int height, double frameRate,
               uint32_t color, int flags, const std::string& title, const BitmapDataPtr& icon) {
    auto& s = state();
    if (!s.backend) s.backend = std::make_shared<sdl::SdlBackend>();
    WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.frameRate = frameRate;
    ws.background = color;
    ws.flags = flags;
    ws.title = title;
    ws.icon = icon;
    if (!s.backend->open(ws)) return false;

    s.closed = false;
    s.stage = std::make_shared<Stage>();
    s.stage->stageWidth = s.backend->windowWidth();
    s.stage->stageHeight = s.backend->windowHeight();
    s.stage->color = color;
    s.stage->frameRate = frameRate;
    s.root = std::make_shared<Sprite>();
    s.stage->addChild(s.root);
    s.nextFrame = static_cast<double>(s.backend->now());
    if (onReady) onReady();
    return true;
}

void Lib::poll() {
    auto& s = state();
    if (!s.backend || !s.stage || s.closed) return;
    dispatchQueued();
    RawEvent e;
    while (!s.closed && s.stage && s.backend->pollEvent(e)) handle(e);
    if (s.closed || !s.stage) return;
    int64_t now = s.backend->now();
    Lib::fireTimers(now);
    if (s.closed || !s.stage) return;
    showNewRender();
    stageFrame(now);
}

void Lib::waitForWork() {
    auto& s = state();
    if (!s.backend || s.closed || !s.queue.empty()) return;
    double deadline = s.nextFrame;
    for (const Timer* t : s.timers) deadline = std::min(deadline, t->due());
    if (!std::isfinite(deadline)) return;
    s.backend->waitUntil(static_cast<int64_t>(std::ceil(deadline)));
}

void Lib::run() {
    while (!closed()) {
        poll();
        if (closed()) break;
        waitForWork();
    }
}

Stage* Lib::stage() { return state().stage.get(); }
Sprite* Lib::current() { return state().root.get(); }
SpritePtr Lib::currentPtr() { return state().root; }

int32_t Lib::getTimer() {
    auto& s = state();
    return s.backend ? static_cast<int32_t>(s.backend->now()) : 0;
}

void Lib::close() { state().closed = true; }
bool Lib::closed() { return state().closed; }

void Lib::reset() {
    auto& s = state();
    for (Timer* t : s.timers) t->running_ = false;
    LibState fresh;
    std::swap(s, fresh);
    // `fresh` now holds the old display list, destroyed here with the state
    // already reset, so destructors that reach back into Lib find it empty.
}

void Lib::queueDispatch(const std::shared_ptr<DisplayObject>& target, std::string type) {
    if (target) state().queue.push_back(Queued{target, std::move(type)});
}

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() { unregister(this); }

void Timer::start() {
    if (running_) return;
    running_ = true;
    count_ = 0;
    due_ = static_cast<double>(Lib::getTimer()) + delay_;
    state().timers.push_back(this);
}

void Timer::stop() {
    running_ = false;
    unregister(this);
}

void Lib::fireTimers(int64_t now) {
    // The list may change while timers fire; a copy kept between polls (one
    // per nesting depth) so that polling does not allocate.
    static std::vector<std::vector<Timer*>> copies;
    static size_t depth = 0;
    if (copies.size() <= depth) copies.resize(depth + 1);
    const size_t slot = depth++;
    std::vector<Timer*> snapshot = std::move(copies[slot]);
    snapshot.assign(state().timers.begin(), state().timers.end());
    struct GiveBack {
        std::vector<Timer*>& list;
        size_t slot;
        ~GiveBack() {
            copies[slot] = std::move(list);
            --depth;
        }
    } giveBack{snapshot, slot};
    for (Timer* t : snapshot) {
        if (!isRunning(t)) continue;  // stopped or destroyed by an earlier one
        if (!(static_cast<double>(now) >= t->due_)) continue;
        t->due_ += t->delay_;
        ++t->count_;
        if (t->repeatCount_ > 0 && t->count_ >= t->repeatCount_) t->stop();
        // A copy: the callback may destroy its own timer.
        std::function<void()> fn = t->run;
        if (fn) fn();
    }
}

void Mouse::show() {
    if (Backend* b = Lib::backend()) b->setCursorVisible(true);
}

void Mouse::hide() {
    if (Backend* b = Lib::backend()) b->setCursorVisible(false);
}

namespace {
TraceHandler& traceHandler() {
    static TraceHandler handler;
    return handler;
}
}  // namespace

void setTraceHandler(TraceHandler handler) { traceHandler() = std::move(handler); }

void trace(const std::string& file, int line, const std::string& message) {
    if (const TraceHandler& h = traceHandler()) {
        h(file, line, message);
        return;
    }
    std::printf("%s:%d: %s\n", file.c_str(), line, message.c_str());
    std::fflush(stdout);
}

void showError(const std::string& text) {
    Backend* b = Lib::backend();
    if (b && b->showMessageBox("Error", text)) return;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace platform
