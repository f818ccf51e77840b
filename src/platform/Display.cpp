#include "platform/Display.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/Graphics.h"
#include "platform/Lib.h"
#include "platform/detail/CairoUtil.h"
#include "platform/detail/DisplayRegistry.h"

namespace platform {

namespace {

// Every live display object by creation order, so that the frame event can
// reach listeners off the display list too. Never destroyed: display objects
// held by static variables die at exit, after any function-local static.
std::map<uint64_t, DisplayObject*>& registry() {
    static auto* objects = new std::map<uint64_t, DisplayObject*>();
    return *objects;
}
uint64_t nextSerial = 1;

// The live display objects that have at least one listener, by creation
// order: the frame event is sent to these, and a level holds thousands of
// objects that listen to nothing.
std::map<uint64_t, DisplayObject*>& listening() {
    static auto* objects = new std::map<uint64_t, DisplayObject*>();
    return *objects;
}

// `child` placed by its own matrix inside a parent drawn through `parentToTarget`.
Matrix childToTarget(const DisplayObject& child, const Matrix& parentToTarget) {
    Matrix m = child.matrix();
    m.concat(parentToTarget);
    return m;
}

}  // namespace

namespace detail {

bool forceSmoothing = false;

void dispatchToListeners(const std::string& type) {
    // One list per nesting depth, kept between frames: the frame event must
    // not allocate. A listener may dispatch again from inside.
    static std::vector<std::vector<std::pair<uint64_t, DisplayObject*>>> lists;
    static size_t depth = 0;
    if (lists.size() <= depth) lists.resize(depth + 1);
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } nested;
    std::vector<std::pair<uint64_t, DisplayObject*>> due = std::move(lists[depth - 1]);
    due.clear();
    struct GiveBack {
        std::vector<std::pair<uint64_t, DisplayObject*>>& list;
        size_t slot;
        ~GiveBack() { lists[slot] = std::move(list); }
    } giveBack{due, depth - 1};
    for (const auto& [serial, obj] : listening())
        if (obj->hasEventListener(type)) due.emplace_back(serial, obj);
    for (const auto& [serial, obj] : due) {
        // A listener may have destroyed a later object of the list.
        if (registry().find(serial) == registry().end()) continue;
        std::shared_ptr<DisplayObject> keep = obj->weak_from_this().lock();
        Event e(type);
        obj->dispatchEvent(e);
    }
}

}  // namespace detail

DisplayObject::DisplayObject() : serial_(nextSerial++) { registry().emplace(serial_, this); }

DisplayObject::~DisplayObject() {
    registry().erase(serial_);
    listening().erase(serial_);
}

void DisplayObject::listenersChanged() {
    if (hasAnyListener()) listening().try_emplace(serial_, this);
    else listening().erase(serial_);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix_;
    for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->matrix_);
    return m;
}

namespace {

// The stage pointer mapped into the local space of `obj`.
Point localPointer(const DisplayObject& obj) {
    const Stage* s = obj.stage();
    if (!s) s = Lib::stage();
    if (!s) return Point();
    Matrix m = obj.concatenatedMatrix();
    double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return Point();
    double px = s->pointerX - m.tx, py = s->pointerY - m.ty;
    return Point((m.d * px - m.c * py) / det, (m.a * py - m.b * px) / det);
}

}  // namespace

double DisplayObject::mouseX() const { return localPointer(*this).x; }
double DisplayObject::mouseY() const { return localPointer(*this).y; }

void DisplayObject::render(cairo_t*, const Matrix&, double) const {}

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_) c->parent_ = nullptr;
}

void DisplayObjectContainer::addChild(const DisplayObjectPtr& child) {
    if (!child) return;
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get())
            throw std::invalid_argument("addChild: an object cannot contain itself");
    DisplayObjectPtr keep = child;  // removal below may drop the last other owner
    if (keep->parent_) keep->parent_->removeChild(keep.get());
    children_.push_back(keep);
    keep->parent_ = this;
    if (stage()) Lib::queueDispatch(keep, Event::ADDED_TO_STAGE);
}

void DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) { removeChild(child.get()); }

void DisplayObjectContainer::removeChild(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const DisplayObjectPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void DisplayObjectContainer::render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const {
    // Drawing dispatches no events and every render is const, so nothing can
    // change the list during the walk: no per-frame copy of it.
    for (const DisplayObjectPtr& c : children_) {
        if (!c->visible) continue;
        c->render(cr, childToTarget(*c, toTarget), parentAlpha * c->alpha);
    }
}

Sprite::Sprite() : graphics_(std::make_unique<Graphics>()) {}
Sprite::~Sprite() = default;

Graphics& Sprite::graphics() { return *graphics_; }

void Sprite::render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const {
    graphics_->render(cr, toTarget, parentAlpha);
    DisplayObjectContainer::render(cr, toTarget, parentAlpha);
}

Bitmap::Bitmap(BitmapDataPtr data, PixelSnapping snapping, bool smooth)
    : bitmapData(std::move(data)), pixelSnapping(snapping), smoothing(smooth) {}

void Bitmap::render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const {
    if (!bitmapData || bitmapData->disposed() || bitmapData->width() < 1) return;
    cairo_surface_t* pixels = bitmapData->surface();
    if (!pixels) return;
    detail::paintSurface(cr, pixels, toTarget, parentAlpha,
                         smoothing || detail::forceSmoothing);
}

Stage::Stage() = default;

void Stage::compose(BitmapData& target) const {
    if (target.disposed() || target.width() < 1) return;
    target.fillRect(target.rect(), 0xFF000000u | color);
    detail::paintInto(target, BlendMode::Normal, nullptr,
                      [this](cairo_t* cr) { render(cr, Matrix(), 1.0); });
}

}  // namespace platform
