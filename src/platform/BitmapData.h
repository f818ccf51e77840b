#pragma once
// A pixel surface. The API speaks straight (non-premultiplied) 0xAARRGGBB;
// inside, a Cairo image surface holds premultiplied ARGB32 for transparent
// bitmaps and RGB24 for opaque ones. Bitmaps made by clone() or by a whole
// plain copyPixels share one pixel store until one of them is drawn into;
// that one then takes a copy of its own, so no caller can tell.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class BitmapData;
class DisplayObject;
namespace detail { struct PixelStore; }
using BitmapDataPtr = std::shared_ptr<BitmapData>;

enum class BlendMode { Normal, Add, Multiply, Screen, Lighten, Darken, Difference, Subtract,
                       Invert, Alpha, Erase, Overlay, HardLight, Layer };

class BitmapData {
public:
    // A new surface filled with `fillColor` (0xAARRGGBB; an opaque surface
    // ignores the alpha byte). Sizes below 1 give a 0 × 0 surface.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    static BitmapDataPtr create(int width, int height, bool transparent = true,
                                uint32_t fillColor = 0xFFFFFFFF);
    // Reads a PNG file; null when the file is missing, not a PNG or cut
    // short. The pixels are decoded when they are first used.
    static BitmapDataPtr load(const std::string& path);
    // Decodes PNG bytes held in memory; null when they are not a PNG.
    static BitmapDataPtr loadFromBytes(const std::vector<uint8_t>& bytes);
    // Writes the surface as a PNG file; false on failure.
    bool savePng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return Rectangle(0, 0, width_, height_); }
    bool disposed() const { return store_ == nullptr; }

    // Replaces the pixels of `r` (clipped to the surface) with `color`.
    void fillRect(const Rectangle& r, uint32_t color);
    // Copies the `sourceRect` part of `source` so that its top-left lands on
    // `destPoint`. Without `mergeAlpha` the pixels are replaced; with it the
    // source is composited over the destination. Clipped on both surfaces.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    bool mergeAlpha = false);
    // Draws `source` through `matrix` (identity when null), tinted by
    // `colorTransform`, with `blend`, clipped to `clipRect`, filtered bilinear
    // when `smoothing` and nearest otherwise. A singular or non-finite matrix
    // draws nothing.
    void draw(const BitmapData& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::Normal,
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    // Draws a display object (a sprite with vector graphics, a text field, a
    // container of bitmaps) through `matrix`; the object's own transform,
    // alpha and visibility are not applied, its children's are. Bitmaps inside
    // are smoothed when `smoothing` is set or their own flag asks for it.
    void draw(const DisplayObject& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::Normal,
              const Rectangle* clipRect = nullptr, bool smoothing = false);
    // Applies a colour transform to the pixels of `r`.
    void colorTransform(const Rectangle& r, const ColorTransform& ct);
    void setPixel32(int x, int y, uint32_t argb);
    void setPixel(int x, int y, uint32_t rgb);
    // 0 outside the surface.
    uint32_t getPixel32(int x, int y) const;
    uint32_t getPixel(int x, int y) const;
    BitmapDataPtr clone() const;
    // The picture turned by quarter turns and flipped, pixel for pixel: the
    // matrix (a, b, c, d) has exactly one entry of 1 or -1 in each row and
    // each column. Pixel (x, y) lands where the matrix takes its centre,
    // shifted so that the whole picture lies at (0, 0). A transparent bitmap
    // of (|a| w + |c| h) × (|b| w + |d| h); null for any other matrix.
    BitmapDataPtr permuted(int a, int b, int c, int d) const;
    // Frees the pixel surface; the object then has no pixels and ignores drawing.
    void dispose();
    // Accepted for compatibility with drawing code; no effect.
    void lock() {}
    void unlock() {}

    // For the platform layer's own drawing (display list, vector graphics,
    // text): the pixels to read. They may be shared with other bitmaps.
    cairo_surface_t* surface() const { return pix(); }
    // The pixels to draw into with Cairo directly: this bitmap's own from
    // now on. Call markDirty() after drawing.
    cairo_surface_t* writableSurface();
    // Call after drawing into writableSurface() with Cairo directly.
    void markDirty();
    // Changes whenever the pixels change; never repeats within a process,
    // even across bitmaps, so (version) alone identifies a picture state.
    uint64_t version() const;
    // True when this bitmap's pixels are shared with another bitmap.
    bool sharesPixels() const;
    // Makes the pixels and finds which of them are opaque, clear or mixed
    // now, so that the first merge of this bitmap into another does not
    // (nor later ones, while the pixels change little).
    void prepareMerge() const;
    // Makes the pixels and what a scaled or turned draw into or out of this
    // bitmap keeps for them, so that the first such draw makes nothing.
    void prepareDraw() const;

private:
    // The pixels, decoded first when the bitmap was loaded and not used yet.
    cairo_surface_t* pix() const;
    void detach();
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    std::shared_ptr<detail::PixelStore> store_;
    mutable cairo_surface_t* surface_ = nullptr;  // store_'s surface once decoded, kept at hand
};

// Premultiplied <-> straight pixel helpers shared by the bitmap code.
uint32_t premultiply(uint32_t argb);
uint32_t unpremultiply(uint32_t pargb);

}  // namespace platform
