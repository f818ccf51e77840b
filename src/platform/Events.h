#pragma once
// Events and listeners of the display list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

struct Event {
    std::string type;
    DisplayObject* target = nullptr;

    explicit Event(std::string t) : type(std::move(t)) {}
    virtual ~Event() = default;

    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
};

struct KeyboardEvent : Event {
    int keyCode = 0;
    int charCode = 0;
    bool altKey = false, ctrlKey = false, shiftKey = false;
    bool repeat = false;  // an auto-repeat key-down

    using Event::Event;
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
};

struct MouseEvent : Event {
    double stageX = 0, stageY = 0;
    int delta = 0;  // wheel steps, positive away from the user
    bool buttonDown = false;

    using Event::Event;
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
};

struct JoystickEvent : Event {
    int device = 0;  // which controller
    int id = 0;      // button, hat, ball or axis index
    double x = 0, y = 0, z = 0;
    std::vector<double> axis;  // every axis value of the device, for "axisMove"

    using Event::Event;
    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BALL_MOVE = "ballMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* HAT_MOVE = "hatMove";
};

using Listener = std::function<void(Event&)>;
using ListenerId = uint64_t;

class EventDispatcher {
public:
    virtual ~EventDispatcher() = default;
    // Listeners of higher priority run first; equal priorities run in the
    // order they were added. Capture and weak references have no meaning in
    // this single-level dispatch and are accepted for the callers' sake.
    ListenerId addEventListener(const std::string& type, Listener fn, bool useCapture = false,
                                int priority = 0, bool useWeakReference = false);
    void removeEventListener(const std::string& type, ListenerId id);
    bool hasEventListener(const std::string& type) const;
    // Runs the listeners registered for event.type; a listener removed or
    // added during the dispatch takes effect from the next dispatch.
    void dispatchEvent(Event& event);

protected:
    bool hasAnyListener() const { return !listeners_.empty(); }
    // Called after a listener has been added or removed.
    virtual void listenersChanged() {}

private:
    struct Entry {
        std::string type;
        ListenerId id;
        int priority;
        // Shared so that a dispatch in progress keeps a listener alive after
        // it has been removed (possibly by itself).
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace platform
