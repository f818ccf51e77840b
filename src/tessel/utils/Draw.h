#pragma once
// Immediate-mode drawing for debugging: every call draws straight into the
// current target, world coordinates offset by the current camera.
//
// Pixel primitives (line, circle, the opaque rect and hitbox outlines) write
// fully opaque pixels: 0xFF000000 is OR-ed into the colour. Vector primitives
// (linePlus, circlePlus, curve, rect with alpha or a blend) take the colour's
// low 24 bits and a separate alpha; they are built on TSL::sprite's canvas
// and then copied into the target with `blend`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Graphics.h"
#include "platform/geom.h"
#include "tessel/Entity.h"
#include "tessel/Graphic.h"

namespace tessel::graphics { struct TextOptions; }

namespace tessel::utils {

class Draw {
public:
    Draw() = delete;

    // Used when vector drawings are copied into the target; empty is normal.
    static std::optional<platform::BlendMode> blend;

    // Target the screen's back buffer and the world camera again; the engine
    // calls this at the start of every render.
    static void resetTarget();
    // Without a camera, coordinates are not offset.
    static void setTarget(const platform::BitmapDataPtr& target,
                          const std::shared_ptr<platform::Point>& camera = nullptr,
                          std::optional<platform::BlendMode> blend = std::nullopt);

    // One-pixel line; both ends are first moved inside the target.
    static void line(int x1, int y1, int x2, int y2, uint32_t color = 0xFFFFFF);
    static void linePlus(int x1, int y1, int x2, int y2, uint32_t color = 0xFF000000,
                         double alpha = 1, double thick = 1);
    // Opaque pixels when alpha is 1 and no blend is set; a vector fill otherwise.
    static void rect(int x, int y, int width, int height, uint32_t color = 0xFFFFFF,
                     double alpha = 1);
    // One-pixel midpoint circle outline.
    static void circle(int x, int y, int radius, uint32_t color = 0xFFFFFF);
    static void circlePlus(int x, int y, double radius, uint32_t color = 0xFFFFFF,
                           double alpha = 1, bool fill = true, int thick = 1);
    // The entity's box; the outline is opaque whatever alpha and blend are.
    static void hitbox(const Entity& e, bool outline = true, uint32_t color = 0xFFFFFF,
                       double alpha = 1);
    // Quadratic curve from (x1, y1) through the control (x2, y2) to (x3, y3).
    static void curve(int x1, int y1, int x2, int y2, int x3, int y3, double thick = 1,
                      uint32_t color = 0, double alpha = 1);
    // Renders a graphic once at (x, y), seen through the world camera.
    static void graphic(const GraphicPtr& g, int x = 0, int y = 0);
    // Renders an entity's graphic once; with `addEntityPos` at (x, y) plus
    // the entity's position.
    static void entity(const Entity& e, int x = 0, int y = 0, bool addEntityPos = false);
    // Renders a new Text once at (x, y) on the target, offset by the camera.
    static void text(const std::string& text, double x = 0, double y = 0);
    static void text(const std::string& text, double x, double y,
                     const graphics::TextOptions& options);
    // Copies TSL::sprite's drawing into the target with `blend`, then clears
    // it: the sprite sits above the screen on the display list, and what is
    // left on it would show, unscaled, over the game.
    static void drawToScreen();

    // The current target and camera (for tests and the debug tools).
    static const platform::BitmapDataPtr& target() { return _target; }
    static const std::shared_ptr<platform::Point>& camera() { return _camera; }

private:
    static platform::Graphics& _graphics();
    static void plot(int64_t x, int64_t y, uint32_t opaque);
    static void drawText(const std::string& text, double x, double y,
                         const graphics::TextOptions* options);

    static platform::BitmapDataPtr _target;
    static std::shared_ptr<platform::Point> _camera;
    // Kept for drawing code that wants a matrix of its own; no primitive uses it.
    static platform::Matrix _matrix;
};

}  // namespace tessel::utils
