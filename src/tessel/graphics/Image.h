#pragma once
// A bitmap graphic: a clip of a shared source bitmap, tinted into a private
// buffer whenever the tint changes, drawn with a plain copy when it is neither
// turned, scaled nor blended and through a matrix otherwise.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/geom.h"
#include "tessel/Graphic.h"

namespace tessel::graphics {

class Image;
using ImagePtr = std::shared_ptr<Image>;

class Image : public Graphic {
public:
    TESSEL_REFLECT()

    // From an image asset path (looked up through TSL::getBitmap); the path is
    // also the name under which the mirrored copy is shared. A width or height
    // of 0 in `clipRect` is replaced by the source's, in the caller's object,
    // which the image then keeps. Throws "Invalid source image." when no
    // bitmap answers to the path.
    explicit Image(const std::string& source, platform::RectanglePtr clipRect = nullptr,
                   const std::string& name = "");
    // From a bitmap; without a name the image cannot be flipped.
    explicit Image(platform::BitmapDataPtr source, platform::RectanglePtr clipRect = nullptr,
                   const std::string& name = "");
    // `_tint` points into the image itself, so a copy would share a stale pointer.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Degrees, counter-clockwise on screen, about the origin.
    double angle = 0;
    double scale = 1;
    double scaleX = 1;
    double scaleY = 1;
    // The pivot of turning and scaling, in buffer pixels.
    int originX = 0;
    int originY = 0;
    // Empty is the normal blend.
    std::optional<platform::BlendMode> blend;
    // Bilinear filtering when drawn through a matrix.
    bool smooth = false;

    void render(const platform::BitmapDataPtr& target, const platform::Point& point,
                const platform::Point& camera) override;

    virtual platform::BitmapDataPtr getSource() const { return _source; }
    virtual platform::RectanglePtr getClipRect() const { return _sourceRect; }
    virtual int getScaledHeight() const;
    virtual int getScaledWidth() const;
    virtual int getHeight() const;
    virtual int getWidth() const;
    // Centres the origin and moves the offset back by as much as the origin moved.
    virtual void centerOO();
    virtual void centerOrigin();
    virtual bool setFlipped(bool value);
    virtual bool getFlipped() const { return _flipped; }
    // 0xRRGGBB; any alpha byte is dropped.
    virtual int32_t setColor(int32_t value);
    virtual int32_t getColor() const { return _color; }
    // Clamped to 0..1; NaN counts as 0.
    virtual double setAlpha(double value);
    virtual double getAlpha() const { return _alpha; }
    virtual void clear();
    virtual void updateBuffer(bool clearBefore = false);
    virtual void createBuffer();
    virtual void init();

    // Makes ahead the tinted pixels that every image of `source` (whole, as
    // loaded) coloured `color` and faded to `alpha` shares, with what their
    // first merge needs, so that the first such fade while a level plays
    // makes nothing. Nothing changes for any image; done once per picture
    // state and tint.
    static void prepareTint(const platform::BitmapDataPtr& source, double alpha, int32_t color = 0xFFFFFF);
    // The tinted pixels kept for that picture state and tint, or null.
    static platform::BitmapDataPtr tintedCopy(const platform::BitmapDataPtr& source, double alpha,
                                              int32_t color = 0xFFFFFF);

    static ImagePtr createRect(int width, int height, int32_t color = 0xFFFFFF);
    static ImagePtr createCircle(int radius, int32_t color = 0xFFFFFF);

    // The horizontally mirrored copy of each named source, made at most once.
    static std::map<std::string, platform::BitmapDataPtr> _flips;

    // Storage behind the properties; Text and the member table reach it.
    platform::BitmapDataPtr _source;
    platform::RectanglePtr _sourceRect;
    platform::BitmapDataPtr _buffer;
    platform::Rectangle _bufferRect;
    platform::BitmapPtr _bitmap;
    double _alpha = 1;
    int32_t _color = 0xFFFFFF;
    // Points at _colorTransform while a tint is needed.
    const platform::ColorTransform* _tint = nullptr;
    platform::ColorTransform _colorTransform;
    std::string _class;
    bool _flipped = false;
    platform::BitmapDataPtr _flip;

private:
    struct TurnedCache;
    void setup(platform::RectanglePtr clipRect);
    void applyTint();
    // Draws through `m`, reusing the result of the last draw when nothing
    // about it changed.
    void drawTurned(platform::BitmapData& target, const platform::Matrix& m);
    // What the last matrix draw looked like, and its pixels once it repeated.
    std::shared_ptr<TurnedCache> _turned;
    // Quarter turns and flips move whole pixels: the buffer turned once
    // (shared by every image of the same picture state and turn) is merged
    // wherever the image goes.
    bool drawQuarterTurned(platform::BitmapData& target, const platform::Matrix& m);
    platform::BitmapDataPtr _quarter;
    uint64_t _quarterVersion = 0;
    int8_t _quarterMatrix[4] = {0, 0, 0, 0};
};

}  // namespace tessel::graphics
