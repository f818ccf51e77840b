#pragma once
// The double-buffered screen: two opaque bitmaps of the logical view size in
// one sprite; one is drawn while the other is shown, and the sprite's
// transform scales the picture into the window.

#include <array>
#include <memory>

#include "platform/Display.h"
#include "platform/geom.h"
#include "tessel/Object.h"

namespace tessel {

namespace graphics { class Image; }

class Screen : public Object {
public:
    TESSEL_REFLECT()

    // Adds its sprite, then the engine's scratch sprite, to TSL::engine.
    Screen();

    virtual void init();
    // Rebuilds both buffers at TSL::width × TSL::height.
    virtual void resize();
    virtual void swap();
    virtual void refresh();
    virtual void redraw();
    virtual void update();
    // Replaces the sprite's filter list (kept; this layer draws no filters).
    virtual void addFilter(const std::vector<std::string>& filters);
    // A new image holding a copy of the picture last drawn.
    virtual std::shared_ptr<graphics::Image> capture();

    uint32_t getColor() const { return _color; }
    virtual void setColor(uint32_t value);
    int getX() const { return _x; }
    virtual void setX(int value);
    int getY() const { return _y; }
    virtual void setY(int value);
    int getOriginX() const { return _originX; }
    virtual void setOriginX(int value);
    int getOriginY() const { return _originY; }
    virtual void setOriginY(int value);
    double getScaleX() const { return _scaleX; }
    virtual void setScaleX(double value);
    double getScaleY() const { return _scaleY; }
    virtual void setScaleY(double value);
    double getScale() const { return _scale; }
    virtual void setScale(double value);
    // Degrees, counter-clockwise on screen.
    double getAngle() const;
    virtual void setAngle(double value);
    bool getSmoothing() const;
    virtual void setSmoothing(bool value);
    // The stage pointer in game pixels (origin and angle are not applied).
    virtual int getMouseX() const;
    virtual int getMouseY() const;

    int width = 0;
    int height = 0;

    // For tests and the console.
    const platform::Matrix& matrix() const { return _matrix; }
    int current() const { return _current; }
    const std::shared_ptr<platform::Sprite>& sprite() const { return _sprite; }
    platform::BitmapPtr bitmap(int i) const { return _bitmap[i]; }
    const std::vector<std::string>& filters() const { return _filters; }

private:
    std::shared_ptr<platform::Sprite> _sprite;
    std::array<platform::BitmapPtr, 2> _bitmap;
    int _current = 0;
    platform::Matrix _matrix;
    bool _hasMatrix = false;
    double _angle = 0;
    uint32_t _color = 0x202020;
    int _x = 0, _y = 0, _originX = 0, _originY = 0;
    double _scaleX = 1, _scaleY = 1, _scale = 1;
    std::vector<std::string> _filters;
};

}  // namespace tessel
