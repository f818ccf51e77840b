#pragma once
// The program's start: package data, the window, and the game's engine once
// the window exists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "tessel/Object.h"

namespace platform { class Font; }

class ApplicationMain {
public:
    static inline const std::string kCompany = "Hollowmere";
    static inline const std::string kFile = "Quorvain";
    static inline const std::string kPackage = "org.hollowmere.quorvain";
    static inline const std::string kVersion = "0.0.1";

    // One asset as getAsset hands it out: bitmaps, fonts and bytes are not
    // reflected objects, so one dynamic value carries whichever kind it is.
    class Asset : public tessel::Object {
    public:
        platform::BitmapDataPtr bitmap;
        std::shared_ptr<platform::Font> font;
        std::shared_ptr<std::vector<uint8_t>> bytes;
    };

    // Runs the game until it quits. Throws when the window cannot be opened.
    static void main();
    // The asset of a listed id (bitmap, font or bytes), or nothing: for an
    // unlisted id, and for a listed one whose lookup yields nothing.
    static tessel::Value getAsset(const std::string& id);
};
