/*
 * Decides whether SDL's current video driver may show the game: a pure check on the driver name
 * and SDL_VIDEODRIVER, and a wrapper that feeds it SDL's live state and throws when refused.
 */
#include "platform/sdl/VideoDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace platform::sdl {

std::optional<std::string> videoDriverRefusal(const char* current, const char* requested) {
    // Any non-empty request is accepted, even for a driver that shows nothing; an empty variable
    // counts as unset.
    if (requested && *requested) return std::nullopt;
    const std::string_view name = current ? current : "";
    if (name != "offscreen" && name != "dummy") return std::nullopt;
    return "No display to open the game window on: SDL fell back to its \"" + std::string(name) +
           "\" video driver, which shows nothing (set SDL_VIDEODRIVER to choose a driver).";
}

void requireVisibleVideoDriver() {
    if (auto why = videoDriverRefusal(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER")))
        throw std::runtime_error(*why);
}

}  // namespace platform::sdl
