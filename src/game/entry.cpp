// The process entry: picks the windowed host and turns any error that reaches
// it into the "Error" box and a failing exit code.

#include <exception>

#include "game/ApplicationMain.h"
#include "platform/Lib.h"
#include "platform/sdl/SdlBackend.h"

int main() {
    try {
        platform::Lib::setBackend(std::make_shared<platform::sdl::SdlBackend>());
        ApplicationMain::main();
    } catch (const std::exception& e) {
        platform::showError(e.what());
        return 1;
    } catch (...) {
        platform::showError("Unknown error");
        return 1;
    }
    return 0;
}
