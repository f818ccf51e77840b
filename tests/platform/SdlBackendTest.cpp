#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/SdlBackend.h"

using platform::RawEvent;
using platform::WindowSettings;
using platform::sdl::SdlBackend;

namespace {

class Sdl : public ::testing::Test {
protected:
    void SetUp() override {
        // CTest sets this; a direct run of the test program must not open a real window.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        WindowSettings s;
        s.width = 320;
        s.height = 200;
        s.flags = 4;
        s.title = "smoke";
        s.icon = platform::BitmapData::create(16, 16, true, 0x80FF0000);
        ASSERT_TRUE(backend.open(s)) << SDL_GetError();
        RawEvent drain;
        while (backend.pollEvent(drain)) {}
    }
    SdlBackend backend;
};

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod, Uint8 repeat) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat;
    return ev;
}

}  // namespace

TEST_F(Sdl, OpensTheWindowAtTheAskedSize) {
    EXPECT_EQ(backend.windowWidth(), 320);
    EXPECT_EQ(backend.windowHeight(), 200);
    EXPECT_GE(backend.now(), 0);
    platform::BitmapData frame(320, 200, false, 0xFF00FF00);
    backend.present(frame);  // must neither block nor fail
    backend.setCursorVisible(false);
    backend.setCursorVisible(true);
}

TEST_F(Sdl, PushedEventsComeOutTranslated) {
    SDL_Event down = keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 1);
    SDL_Event up = keyEvent(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 0);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;  // not for the stage
    SDL_Event left{};
    left.type = SDL_MOUSEBUTTONUP;
    left.button.button = SDL_BUTTON_LEFT;
    left.button.x = 12;
    left.button.y = 34;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_Event axis{};
    axis.type = SDL_JOYAXISMOTION;
    axis.jaxis.which = 1;
    axis.jaxis.axis = 1;
    axis.jaxis.value = -32768;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (SDL_Event* e : {&down, &up, &resize, &right, &left, &wheel, &axis, &quit})
        ASSERT_EQ(SDL_PushEvent(e), 1) << SDL_GetError();

    std::vector<RawEvent> got;
    RawEvent r;
    while (backend.pollEvent(r)) got.push_back(r);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].kind, RawEvent::Kind::KeyDown);
    EXPECT_EQ(got[0].keyCode, 97);
    EXPECT_EQ(got[0].charCode, 'A');
    EXPECT_TRUE(got[0].shift);
    EXPECT_TRUE(got[0].repeat);
    EXPECT_EQ(got[1].kind, RawEvent::Kind::KeyUp);
    EXPECT_EQ(got[1].keyCode, 27);
    EXPECT_EQ(got[2].kind, RawEvent::Kind::Resize);
    EXPECT_EQ(got[2].width, 800);
    EXPECT_EQ(backend.windowWidth(), 800);
    EXPECT_EQ(got[3].kind, RawEvent::Kind::MouseUp);
    EXPECT_DOUBLE_EQ(got[3].x, 12);
    EXPECT_DOUBLE_EQ(got[3].y, 34);
    EXPECT_EQ(got[4].kind, RawEvent::Kind::MouseWheel);
    EXPECT_EQ(got[4].delta, 2);
    EXPECT_EQ(got[5].kind, RawEvent::Kind::JoyAxis);
    EXPECT_EQ(got[5].device, 1);
    EXPECT_DOUBLE_EQ(got[5].value, -1.0);
    EXPECT_EQ(got[6].kind, RawEvent::Kind::Quit);
}

TEST_F(Sdl, WaitingReturnsForAnEventWithoutEatingIt) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    int64_t before = backend.now();
    backend.waitUntil(before + 5000);
    EXPECT_LT(backend.now() - before, 2500);  // woke for the event, long before the deadline
    RawEvent r;
    ASSERT_TRUE(backend.pollEvent(r));
    EXPECT_EQ(r.kind, RawEvent::Kind::FocusLost);
    EXPECT_FALSE(backend.pollEvent(r));

    // With nothing pending it sleeps until the deadline.
    before = backend.now();
    backend.waitUntil(before + 30);
    EXPECT_GE(backend.now() - before, 29);
}

TEST_F(Sdl, PluggedJoystickIsOpenedAndReportsScaledAxes) {
    // Joysticks start with a wait of the loop a little after the window
    // opened, not with the window.
    EXPECT_FALSE(backend.joysticksStarted());
    backend.waitUntil(200);
    EXPECT_FALSE(backend.joysticksStarted());
    backend.waitUntil(backend.now());
    ASSERT_TRUE(backend.joysticksStarted());
    // The dummy window never has focus, and SDL drops joystick input for
    // unfocused windows unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    RawEvent r;
    std::vector<RawEvent> got;
    while (backend.pollEvent(r)) got.push_back(r);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].kind, RawEvent::Kind::JoyAdded);
    const int device = got[0].device;

    // Only an opened joystick reports: the backend opened it on arrival.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(device);
    ASSERT_NE(joy, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joy, 1, 16384), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joy, 3, SDL_PRESSED), 0);
    SDL_JoystickUpdate();
    got.clear();
    while (backend.pollEvent(r)) got.push_back(r);
    bool button = false;
    double axisValue = 0;
    for (const RawEvent& e : got) {
        if (e.kind == RawEvent::Kind::JoyAxis && e.id == 1) {
            EXPECT_EQ(e.device, device);
            axisValue = e.value;  // SDL may report the resting value first
        }
        if (e.kind == RawEvent::Kind::JoyButtonDown) {
            button = true;
            EXPECT_EQ(e.id, 3);
        }
    }
    EXPECT_NEAR(axisValue, 0.5, 0.001);
    EXPECT_TRUE(button);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    got.clear();
    while (backend.pollEvent(r)) got.push_back(r);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().kind, RawEvent::Kind::JoyRemoved);
    EXPECT_EQ(got.back().device, device);
}

namespace {

// The window's pixels as SDL holds them, read back as 0xRRGGBB.
uint32_t windowPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

}  // namespace

TEST_F(Sdl, ThePictureIsScaledIntoTheWindowAndOnlyTheChangedPartRedrawn) {
    SDL_Window* window = backend.window();
    ASSERT_NE(window, nullptr);
    // 320 x 200 window, a 100 x 50 picture at twice its size, moved right by 10.
    auto picture = platform::BitmapData::create(100, 50, false, 0xFF112233);
    picture->setPixel32(0, 0, 0xFFFF0000);
    const platform::Matrix placement(2, 0, 0, 2, 10, 0);
    ASSERT_TRUE(backend.presentPicture(*picture, placement, 0x445566, nullptr));
    EXPECT_EQ(windowPixel(window, 5, 5), 0x445566u);     // border at the left
    EXPECT_EQ(windowPixel(window, 10, 0), 0xFF0000u);    // picture pixel 0,0 ...
    EXPECT_EQ(windowPixel(window, 11, 1), 0xFF0000u);    // ... twice its size
    EXPECT_EQ(windowPixel(window, 12, 0), 0x112233u);
    EXPECT_EQ(windowPixel(window, 209, 99), 0x112233u);  // the picture's last pixel
    EXPECT_EQ(windowPixel(window, 210, 99), 0x445566u);
    EXPECT_EQ(windowPixel(window, 10, 100), 0x445566u);

    // Told only pixel 50,25 changed, the window redraws only that: the
    // window's pixels of the unchanged rest are left as they were.
    picture->setPixel32(50, 25, 0xFF00FF00);
    picture->setPixel32(0, 0, 0xFF0000FF);  // not reported: stays as shown before
    const platform::Rectangle changed(50, 25, 1, 1);
    ASSERT_TRUE(backend.presentPicture(*picture, placement, 0x445566, &changed));
    EXPECT_EQ(windowPixel(window, 110, 50), 0x00FF00u);
    EXPECT_EQ(windowPixel(window, 111, 51), 0x00FF00u);
    EXPECT_EQ(windowPixel(window, 10, 0), 0xFF0000u);
    // A change of the background or the placement draws all of it again.
    ASSERT_TRUE(backend.presentPicture(*picture, placement, 0x000000, &changed));
    EXPECT_EQ(windowPixel(window, 5, 5), 0x000000u);
    EXPECT_EQ(windowPixel(window, 10, 0), 0x0000FFu);
}

TEST(SdlOpen, ReadsNoComposeTableUnlessTheUserChoseOne) {
    // The game reads keys, never composed text: X is pointed at an empty
    // table, but a table the user chose stays theirs.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    WindowSettings s;
    for (const char* chosen : {static_cast<const char*>(nullptr), "/home/someone/.XCompose"}) {
        if (chosen) setenv("XCOMPOSEFILE", chosen, 1);
        else unsetenv("XCOMPOSEFILE");
        {
            SdlBackend b;
            ASSERT_TRUE(b.open(s)) << SDL_GetError();
            const char* now = std::getenv("XCOMPOSEFILE");
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, chosen ? chosen : "/dev/null");
        }
        unsetenv("XCOMPOSEFILE");
    }
}

TEST(SdlMessageBox, WithoutADisplayItReportsFailure) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display exists: the box would wait for a click";
    SdlBackend b;
    EXPECT_FALSE(b.showMessageBox("Error", "text"));
}
