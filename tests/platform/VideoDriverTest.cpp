// The game refuses SDL's invisible video drivers unless the user asked for
// one by name: without a display it must fail at start, not run unseen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/VideoDriver.h"

using platform::sdl::videoDriverRefusal;

namespace {

TEST(VideoDriver, InvisibleDriversAreRefusedUnlessRequested) {
    struct Case {
        const char* current;
        const char* requested;
        bool refused;
    };
    const Case cases[] = {
        {"offscreen", nullptr, true}, {"dummy", nullptr, true},   {"offscreen", "", true},
        {"x11", nullptr, false},      {"wayland", nullptr, false}, {"KMSDRM", nullptr, false},
        {"dummy", "dummy", false},    {"offscreen", "offscreen", false},
        // Asked for a driver by name, whichever SDL ended up with.
        {"offscreen", "x11,offscreen", false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current ? c.current : "(none)") + " / " +
                     (c.requested ? c.requested : "(unset)"));
        EXPECT_EQ(videoDriverRefusal(c.current, c.requested).has_value(), c.refused);
    }
}

TEST(VideoDriver, RefusalIsOneLineNamingDriverAndWayOut) {
    const std::optional<std::string> why = videoDriverRefusal("offscreen", nullptr);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->find('\n'), std::string::npos);
    EXPECT_NE(why->find("No display"), std::string::npos);
    EXPECT_NE(why->find("\"offscreen\""), std::string::npos);
    EXPECT_NE(why->find("SDL_VIDEODRIVER"), std::string::npos);
}

// SDL's fallback without a display, staged in process: the driver comes
// from a hint, not from the user's environment.
class FallbackDriver : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) saved_ = v;
        unsetenv("SDL_VIDEODRIVER");
    }
    void TearDown() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (saved_) setenv("SDL_VIDEODRIVER", saved_->c_str(), 1);
    }
    static platform::WindowSettings settings() {
        platform::WindowSettings s;
        s.width = 64;
        s.height = 48;
        s.title = "fallback";
        return s;
    }
    std::optional<std::string> saved_;
};

TEST_F(FallbackDriver, OpeningOnAnInvisibleDriverFailsWithTheReason) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        platform::sdl::SdlBackend backend;
        try {
            backend.open(settings());
            ADD_FAILURE() << "the window opened on " << driver;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(driver), std::string::npos) << e.what();
        }
    }
}

TEST_F(FallbackDriver, ADriverAskedForByNameOpens) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::sdl::SdlBackend backend;
    EXPECT_TRUE(backend.open(settings())) << SDL_GetError();
}

}  // namespace
