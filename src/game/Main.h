#pragma once
// The game's engine: fixes the screen colour, the catch-up limit and the
// first world, and fits the view to the window with one uniform scale.

#include <string>

#include "tessel/Engine.h"

class Main : public tessel::Engine {
public:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;
    static constexpr int kFrameRate = 60;
    static constexpr int kClearColor = 0;
    static inline const std::string kProjectName = "Quorvain";

    Main(int width, int height, double frameRate, bool fixed)
        : Engine(width, height, frameRate, fixed) {}

    // Creates the one Main and puts it on the platform's root.
    static std::shared_ptr<Main> main();

    void resize() override;
    void init() override;
};
