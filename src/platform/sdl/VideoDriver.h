#pragma once
// Without a display (a terminal over SSH, no DISPLAY) SDL falls back to video
// drivers that show nothing, and the game would run invisibly until killed.
// Those drivers are refused unless the user asked for one by name.

#include <optional>
#include <string>

namespace platform::sdl {

// Why the game must not run on the video driver `current`, or nothing when it
// may. `requested` is SDL_VIDEODRIVER as the user set it (null when unset):
// any driver asked for by name is accepted.
std::optional<std::string> videoDriverRefusal(const char* current, const char* requested);

// Checks the driver SDL's video subsystem now runs on; throws
// std::runtime_error with the refusal's one-line reason.
void requireVisibleVideoDriver();

}  // namespace platform::sdl
