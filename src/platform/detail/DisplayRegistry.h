#pragma once
// Display-list internals shared by the loop and the drawing code.

#include <string>

namespace platform::detail {

// Dispatches a fresh event of `type` to every live display object that
// listens for it, on the display list or not, in creation order.
void dispatchToListeners(const std::string& type);

// Set while BitmapData::draw renders a display object with smoothing asked for.
extern bool forceSmoothing;

}  // namespace platform::detail
