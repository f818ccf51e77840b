// replay: plays the game headless from an input script.
//   replay [--seed N] SCRIPT
// See ReplayDriver.h for the script's commands.

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/replay/ReplayDriver.h"

// Exit codes are 2 for a usage error or an unreadable script, 1 when parsing or running throws,
// and 0 otherwise.
int main(int argc, char** argv) {
    int seed = 12345;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        // A trailing "--seed" with no value falls through and becomes the script path if none is
        // set yet.
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            // std::atoi yields 0 for text that is not a number.
            seed = std::atoi(argv[++i]);
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            std::cerr << "usage: replay [--seed N] SCRIPT\n";
            return 2;
        }
    }
    if (scriptPath.empty()) {
        std::cerr << "usage: replay [--seed N] SCRIPT\n";
        return 2;
    }
    std::ifstream in(scriptPath);
    if (!in) {
        std::cerr << "replay: cannot read " << scriptPath << "\n";
        return 2;
    }
    std::stringstream text;
    // The whole file is read so parseScript gets it as one string.
    text << in.rdbuf();
    try {
        auto script = replay::parseScript(text.str());
        // Inside the try, so any exception from the driver also ends with code 1.
        replay::Driver driver(seed);
        long long steps = driver.run(script, std::cout);
        std::cout << "ran " << steps << " steps\n";
    } catch (const std::exception& e) {
        std::cerr << "replay: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
