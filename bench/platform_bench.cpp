// Figures for the platform layer's per-frame work: sprite blits into the
// screen buffer, and composing the screen into the window.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "BenchUtil.h"

using platform::Bitmap;
using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::Matrix;
using platform::Point;
using platform::Sprite;
using platform::Stage;

namespace {

// Prints the median time of one frame: clearing the buffer, then blitting 300 sprites, either
// opaque or with a transparent frame.
void blits(bool transparentSources) {
    const int kSprites = 300;
    auto buffer = BitmapData::create(639, 480, false, 0xFF000000);
    std::vector<BitmapDataPtr> sprites;
    std::vector<Point> where;
    for (int i = 0; i < kSprites; ++i) {
        // The OR forces the alpha byte to FF, so every sprite starts fully opaque and only its
        // colour bits vary with i.
        auto s = BitmapData::create(30, 30, transparentSources, 0xFF000000u | uint32_t(i * 2654435761u));
        if (transparentSources) {  // a sprite-like mask: a transparent border, a half-covered edge
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 30; ++x) {
                    // Rows and columns 0-2 and 27-29 become fully clear, and row or column 3
                    // inside them becomes half-covered white, leaving a solid 23x23 core.
                    if (x < 3 || y < 3 || x > 26 || y > 26) s->setPixel32(x, y, 0);
                    else if (x == 3 || y == 3) s->setPixel32(x, y, 0x80FFFFFF);
                }
            }
        }
        // Placement steps 37 and 53 pixels per sprite, wrapped and shifted by -10, so sprite 0
        // sits at (-10,-10) past the top-left edge and sprite 20 sits at (90,90).
        sprites.push_back(s);
        where.emplace_back((i * 37) % 640 - 10, (i * 53) % 480 - 10);
    }
    double us = bench::medianMicros(5, 300, [&] {
        // Clearing first makes each timed run blend onto the same black buffer rather than onto
        // the previous run's sprites.
        buffer->fillRect(buffer->rect(), 0xFF000000);
        for (int i = 0; i < kSprites; ++i)
            buffer->copyPixels(*sprites[i], sprites[i]->rect(), where[i], true);
    });
    std::printf("copyPixels, 300 %s 30x30 with alpha merge into 639x480 opaque (incl. clear): %.1f us/frame\n",
                transparentSources ? "transparent" : "opaque", us);
}

void compose(int windowW, int windowH) {
    const int viewW = 639, viewH = 480;
    Stage stage;
    stage.color = 0xFFFFFF;
    auto root = std::make_shared<Sprite>();
    stage.addChild(root);
    auto screen = std::make_shared<Sprite>();
    root->addChild(screen);
    auto shown = std::make_shared<Bitmap>(BitmapData::create(viewW, viewH, false, 0xFF202020));
    auto hidden = std::make_shared<Bitmap>(BitmapData::create(viewW, viewH, false, 0xFF202020));
    hidden->visible = false;
    screen->addChild(shown);
    screen->addChild(hidden);
    // The game's fit: the smaller ratio, the horizontal one 0.001 larger.
    double r = std::min(double(windowW) / viewW, double(windowH) / viewH);
    // For 1920x1080 the ratios are about 3.005 and 2.25, giving 2.251 across and 2.25 down, so the
    // screen covers about 1438x1080 of the window.
    screen->setMatrix(Matrix(r + 0.001, 0, 0, r, 0, 0));
    auto frame = BitmapData::create(windowW, windowH, false, 0);
    double us = bench::medianMicros(5, 200, [&] { stage.compose(*frame); });
    std::printf("Stage compose, 639x480 screen scaled to %dx%d: %.1f us/frame\n", windowW, windowH, us);
}

}  // namespace

int main() {
    blits(false);
    blits(true);
    compose(640, 480);
    compose(1920, 1080);
    return 0;
}
