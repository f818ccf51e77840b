// One 639 × 480 frame: clear, then 300 opaque 30 × 30 pictures merged over
// it (and a second scene with 50 more drawn turned). Drawn through the real
// engine path (a World of entities with Image graphics, rendered by the
// Engine into its Screen) beside the same scene done with row copies (the
// memory bound), pixman's OVER and SDL2's software renderer, all in one run
// so that the ratios hold on a busy machine. Also counts heap allocations
// per render and per compose of that scene.

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "BenchUtil.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"
#include "tessel/Engine.h"
#include "tessel/Entity.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/graphics/Image.h"
#include "tessel/utils/Input.h"

namespace {

// Pictures start as far as 10 pixels left of or above the frame and end as far as 629 + 30, past
// its right edge, so every contender must clip. The clear value is opaque, with 0x20 in each
// colour channel.
constexpr int kW = 639, kH = 480, kSide = 30, kPictures = 300, kTurned = 50;
constexpr uint32_t kClear = 0xFF202020;

struct Placement {
    int x, y;
    double angle;
};

// Gives kPictures upright placements, plus kTurned turned ones when `turned` is set. Picture 20,
// for example, lands at ((20·37) % 640 − 10, (20·53) % 480 − 10) = (90, 90). Turned picture i sits
// inside the frame at 15 + 7i degrees, from 15 for i = 0 up to 358 for i = 49.
std::vector<Placement> placements(bool turned) {
    std::vector<Placement> out;
    for (int i = 0; i < kPictures; ++i) out.push_back({(i * 37) % 640 - 10, (i * 53) % 480 - 10, 0});
    if (turned)
        for (int i = 0; i < kTurned; ++i)
            out.push_back({(i * 71) % 600 + 5, (i * 29) % 440 + 5, 15.0 + 7.0 * i});
    return out;
}

// Straight ARGB of picture i's pixel: opaque, a few colours per picture.
uint32_t pictureColor(int i, int x, int y) {
    // Alpha is always 0xFF, so blending these pixels over anything gives the same result as
    // copying them. The low 24 bits mix the picture index with x and y.
    return 0xFF000000u | ((uint32_t(i) * 2654435761u + uint32_t(x * 7 + y * 13)) & 0xFFFFFF);
}

class BenchEngine : public tessel::Engine {
public:
    // init sets the colour the Screen is cleared to, so the engine clears to the same value as the
    // other contenders.
    BenchEngine() : tessel::Engine(kW, kH, 60, true) {}
    void init() override { tessel::TSL::screen->setColor(kClear); }
};

struct Figures {
    double bound = 0, pixman = 0, sdl = 0, ours = 0;
};

// Only the first kPictures placements are drawn, each as up to 30 row copies. For p.x = −10, x0 =
// 0 and x1 = 20, so each row copies 20 pixels starting at source column 10.
double runBound(const std::vector<Placement>& where) {
    std::vector<uint32_t> screen(size_t(kW) * kH);
    std::vector<std::vector<uint32_t>> pics(kPictures, std::vector<uint32_t>(kSide * kSide));
    for (int i = 0; i < kPictures; ++i)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) pics[i][y * kSide + x] = pictureColor(i, x, y);
    return bench::medianMicros(10, 300, [&] {
        // Fills the frame one 4-byte unit per pixel, which equals kClear per pixel only where
        // wchar_t is 32 bits wide.
        std::wmemset(reinterpret_cast<wchar_t*>(screen.data()), static_cast<wchar_t>(kClear), screen.size());
        for (int i = 0; i < kPictures; ++i) {
            const Placement& p = where[i];
            int x0 = std::max(0, p.x), x1 = std::min(kW, p.x + kSide);
            if (x1 <= x0) continue;
            for (int y = std::max(0, p.y); y < std::min(kH, p.y + kSide); ++y)
                std::memcpy(&screen[size_t(y) * kW + x0], &pics[i][(y - p.y) * kSide + (x0 - p.x)],
                            size_t(x1 - x0) * 4);
        }
    });
}

double runPixman(const std::vector<Placement>& where) {
    std::vector<uint32_t> screen(size_t(kW) * kH);
    // The destination wraps the vector's memory and does not own it, so `screen` must outlive
    // `dst`. That holds because the unrefs come before the return.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, screen.data(), kW * 4);
    std::vector<std::vector<uint32_t>> pics(where.size(), std::vector<uint32_t>(kSide * kSide));
    std::vector<pixman_image_t*> src;
    for (size_t i = 0; i < where.size(); ++i) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) pics[i][y * kSide + x] = pictureColor(int(i), x, y);
        pixman_image_t* img =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, pics[i].data(), kSide * 4);
        // Pixman maps destination coordinates back to source ones. The transform is built from a
        // move to the centre (15, 15), a rotation, and a move back, so the picture turns in place.
        if (where[i].angle != 0) {
            // Turned about the picture's centre, nearest pixel.
            const double a = where[i].angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
            pixman_transform_t t;
            pixman_transform_init_identity(&t);
            pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-kSide / 2.0),
                                       pixman_double_to_fixed(-kSide / 2.0));
            pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(s));
            pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(kSide / 2.0),
                                       pixman_double_to_fixed(kSide / 2.0));
            pixman_image_set_transform(img, &t);
            pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        src.push_back(img);
    }
    // Pixman colours use 16 bits per channel. 0x2020 reduces to 0x20 in 8 bits, which gives the
    // same clear colour as kClear.
    pixman_color_t clear{0x2020, 0x2020, 0x2020, 0xFFFF};
    pixman_image_t* fill = pixman_image_create_solid_fill(&clear);
    double us = bench::medianMicros(10, 300, [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, fill, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (size_t i = 0; i < where.size(); ++i) {
            const Placement& p = where[i];
            // A 30 × 30 square turned by any angle reaches at most 15·√2 ≈ 21.2 pixels from its
            // centre, about 6.2 beyond each side. A margin of 7 therefore covers it. The 44 × 44
            // area starts 7 pixels up and left, and the source offset of −7 keeps the picture
            // aligned. Outside the source, pixman's default no-repeat yields transparent pixels,
            // which OVER leaves unchanged.
            const int pad = p.angle != 0 ? 7 : 0;  // a turned picture reaches past its square
            pixman_image_composite32(PIXMAN_OP_OVER, src[i], nullptr, dst, -pad, -pad, 0, 0,
                                     p.x - pad, p.y - pad, kSide + 2 * pad, kSide + 2 * pad);
        }
    });
    for (auto* s : src) pixman_image_unref(s);
    pixman_image_unref(fill);
    pixman_image_unref(dst);
    return us;
}

double runSdl(const std::vector<Placement>& where) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    // Returns NaN when no software renderer can be made; the medians and ratios then carry that
    // NaN.
    if (!r) return NAN;
    std::vector<SDL_Texture*> tex;
    for (size_t i = 0; i < where.size(); ++i) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    pictureColor(int(i), x, y);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        // Blend mode is set so SDL pays the same per-pixel blending cost as pixman's OVER, even
        // though every pixel is opaque.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
        tex.push_back(t);
    }
    double us = bench::medianMicros(10, 300, [&] {
        SDL_SetRenderDrawColor(r, 0x20, 0x20, 0x20, 0xFF);
        SDL_RenderClear(r);
        for (size_t i = 0; i < where.size(); ++i) {
            SDL_Rect d{where[i].x, where[i].y, kSide, kSide};
            // With a null centre, SDL turns the texture about the middle of the destination
            // rectangle. The angle is passed negated.
            if (where[i].angle != 0) SDL_RenderCopyEx(r, tex[i], nullptr, &d, -where[i].angle, nullptr, SDL_FLIP_NONE);
            else SDL_RenderCopy(r, tex[i], nullptr, &d);
        }
        // Makes SDL carry out any batched drawing inside the timed frame.
        SDL_RenderFlush(r);
    });
    for (auto* t : tex) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return us;
}

struct Ours {
    double us = 0;
    uint64_t allocsPerRender = 0;
    uint64_t allocsPerCompose = 0;
};

Ours runOurs(const std::vector<Placement>& where) {
    using namespace tessel;
    // Global state is reset both before and after, because runOurs runs once per round and each
    // round needs a fresh Lib, TSL and Input.
    platform::Lib::reset();
    TSL::resetAll();
    utils::Input::resetAll();
    auto backend = std::make_shared<platform::headless::HeadlessBackend>(kW, kH);
    platform::Lib::setBackend(backend);
    std::shared_ptr<BenchEngine> engine;
    platform::Lib::open([&] { engine = Engine::start<BenchEngine>(); }, kW, kH, 60.0, 0xFFFFFF,
                        platform::Lib::RESIZABLE, "bench");
    platform::Lib::poll();
    auto world = std::make_shared<World>();
    for (size_t i = 0; i < where.size(); ++i) {
        auto bmp = platform::BitmapData::create(kSide, kSide, true, 0);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) bmp->setPixel32(x, y, pictureColor(int(i), x, y));
        // Each Image gets its own name built from the picture index.
        auto img = std::make_shared<graphics::Image>(bmp, nullptr, "bench/picture" + std::to_string(i));
        if (where[i].angle != 0) {
            img->angle = where[i].angle;
            // Turned images get a centred origin, so they rotate about their middle like the
            // pixman and SDL versions.
            img->centerOrigin();
        }
        world->add(std::make_shared<Entity>(where[i].x, where[i].y, img));
    }
    // The lists are updated before the world is installed, so the first timed render already sees
    // all the entities.
    world->updateLists();
    TSL::_world = world;
    Ours out;
    out.us = bench::medianMicros(10, 300, [&] { engine->render(); });
    engine->render();
    out.allocsPerRender = alloccount::during([&] { engine->render(); });
    auto frame = platform::BitmapData::create(kW, kH, false, 0);
    platform::Lib::stage()->compose(*frame);
    out.allocsPerCompose = alloccount::during([&] { platform::Lib::stage()->compose(*frame); });
    // Teardown releases the world, then the engine, then the globals.
    TSL::_world.reset();
    engine.reset();
    platform::Lib::reset();
    TSL::resetAll();
    return out;
}

// Scene pictures are measured against the row-copy bound, pixman and SDL.
void scene(bool turned) {
    auto where = placements(turned);
    const char* name = turned ? "300 pictures + 50 turned" : "300 opaque pictures";
    // Several rounds, each measuring every contender once; medians of each.
    std::vector<double> b, p, s, o;
    Ours last;
    // The rounds interleave the contenders, so a busy spell on the machine slows all of them alike
    // rather than just one.
    for (int round = 0; round < 5; ++round) {
        b.push_back(runBound(where));
        p.push_back(runPixman(where));
        s.push_back(runSdl(where));
        // Only the allocation counts from the last round are reported.
        last = runOurs(where);
        o.push_back(last.us);
    }
    // Takes its vector by value so the sort leaves the callers' vectors untouched. With 5 rounds
    // it returns element 2, the middle one.
    auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double bound = med(b), pix = med(p), sdl = med(s), ours = med(o);
    std::printf("%s, 639x480 frame incl. clear (median us/frame):\n", name);
    std::printf("  memcpy bound %.1f | pixman OVER %.1f | SDL2 software %.1f | ours (World+Image+Screen) %.1f\n",
                bound, pix, sdl, ours);
    // Each ratio divides our median by a contender's median. For example, 1.5 against the bound
    // means our frame took half again as long as the plain row copies.
    std::printf("  ours / bound %.2f (goal <= 2) | ours / pixman %.2f (goal < 1) | ours / SDL2 %.2f%s\n",
                ours / bound, ours / pix, ours / sdl, turned ? " (goal <= 0.33)" : "");
    std::printf("  heap allocations: %llu per render, %llu per compose (goal 0)\n",
                (unsigned long long)last.allocsPerRender, (unsigned long long)last.allocsPerCompose);
}

}  // namespace

int main() {
    // The upright scene runs first, then the scene with the turned pictures added.
    scene(false);
    scene(true);
    return 0;
}
