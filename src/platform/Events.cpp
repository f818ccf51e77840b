#include "platform/Events.h"

#include <algorithm>

#include "platform/Display.h"

namespace platform {

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, bool useCapture,
                                             int priority, bool useWeakReference) {
    (void)useCapture;
    (void)useWeakReference;
    ListenerId id = nextId_++;
    // After every listener of the same or a higher priority: equal priorities
    // keep the order in which they were added.
    auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                            [priority](const Entry& e) { return e.priority < priority; });
    listeners_.insert(pos, Entry{type, id, priority, std::make_shared<Listener>(std::move(fn))});
    listenersChanged();
    return id;
}

void EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Entry& e) { return e.id == id && e.type == type; });
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    listenersChanged();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return e.type == type; });
}

void EventDispatcher::dispatchEvent(Event& event) {
    if (auto* self = dynamic_cast<DisplayObject*>(this)) event.target = self;
    // Snapshot first: listeners may add or remove listeners, or drop the last
    // owner of this object, while they run. A few listeners (the usual case)
    // are held on the stack, so that an input event costs no allocation.
    constexpr size_t kInline = 8;
    std::shared_ptr<Listener> few[kInline];
    std::vector<std::shared_ptr<Listener>> more;
    size_t count = 0;
    for (const Entry& e : listeners_) {
        if (e.type != event.type) continue;
        if (count < kInline) few[count] = e.fn;
        else more.push_back(e.fn);
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Listener>& fn = i < kInline ? few[i] : more[i - kInline];
        if (*fn) (*fn)(event);
    }
}

}  // namespace platform
