#pragma once
// The program's start: package data, the window, and the game's engine once
// the window exists.

#include <string>

#include "tessel/Object.h"

class ApplicationMain {
public:
    static inline const std::string kCompany = "Hollowmere";
    static inline const std::string kFile = "Quorvain";
    static inline const std::string kPackage = "org.hollowmere.quorvain";
    static inline const std::string kVersion = "0.0.1";

    // Runs the game until it quits. Throws when the window cannot be opened.
    static void main();
    // The asset of a listed id (bitmap, font or bytes), or nothing.
    static tessel::Value getAsset(const std::string& id);
};
