#include "platform/BitmapData.h"

#include <cairo.h>
#include <pixman.h>
#include <png.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cfloat>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <cwchar>

#include "platform/Display.h"
#include "platform/convert.h"
#include "platform/detail/CairoUtil.h"
#include "platform/detail/DisplayRegistry.h"

namespace platform {

namespace {

// Cairo refuses larger image surfaces; PNG files claiming more are rejected
// before any memory is reserved for them.
constexpr int kMaxSide = 32767;

// x / 255 rounded to nearest, exact for every product of two bytes.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint8_t clampChannel(double v) {
    if (!(v > 0)) return 0;  // NaN included
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// Integer pixel rectangle; 64-bit so that sums of 32-bit coordinates cannot overflow.
struct IRect {
    int64_t x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

bool toPixelRect(const Rectangle& r, IRect& out) {
    int32_t x, y, w, h;
    if (!toPixel(r.x, x) || !toPixel(r.y, y) || !toPixel(r.width, w) || !toPixel(r.height, h))
        return false;
    out = IRect{x, y, w, h};
    return true;
}

IRect intersect(const IRect& a, const IRect& b) {
    int64_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int64_t x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return IRect{x0, y0, std::max<int64_t>(0, x1 - x0), std::max<int64_t>(0, y1 - y0)};
}

cairo_operator_t cairoOperator(BlendMode blend) {
    switch (blend) {
        case BlendMode::Add: return CAIRO_OPERATOR_ADD;
        case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
        case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
        case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::Alpha: return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::Erase: return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
        default: return CAIRO_OPERATOR_OVER;
    }
}

// Cairo has no operator for these two; they are applied per pixel.
bool manualBlend(BlendMode blend) {
    return blend == BlendMode::Subtract || blend == BlendMode::Invert;
}

bool identityTransform(const ColorTransform& ct) { return ct == ColorTransform(); }

uint64_t lastVersion = 0;

}  // namespace

namespace detail {

// One run of pixels of a row that are all fully transparent, all fully
// opaque, or mixed (anything else, or too short to be worth its own run).
struct OpacityRun {
    enum Kind : uint8_t { Clear, Solid, Mixed };
    int32_t x;
    int32_t len;
    Kind kind;
};

// The pixels behind one or more bitmaps, and what is known of their alpha.
struct PixelStore {
    explicit PixelStore(cairo_surface_t* s) : surface(s), version(++lastVersion) {}
    // A picture still in its PNG bytes, decoded when its pixels are first needed.
    PixelStore(std::vector<uint8_t> bytes, int w, int h)
        : surface(nullptr), version(++lastVersion), png(std::move(bytes)), width(w), height(h) {}
    ~PixelStore() {
        if (surface) cairo_surface_destroy(surface);
    }
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;

    cairo_surface_t* ensure();

    cairo_surface_t* surface;
    uint64_t version;
    std::vector<uint8_t> png;
    int width = 0, height = 0;
    bool failed = false;
    // Runs of each row for `runsVersion`; row y's are runs[rowStart[y]] up to
    // runs[rowStart[y + 1]]. Rebuilt only when the pixels changed.
    uint64_t runsVersion = 0;
    bool allSolid = false;  // every pixel fully opaque
    std::vector<uint32_t> rowStart;
    std::vector<OpacityRun> runs;
};

}  // namespace detail

uint32_t premultiply(uint32_t argb) {
    uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    uint32_t r = div255(((argb >> 16) & 0xFF) * a);
    uint32_t g = div255(((argb >> 8) & 0xFF) * a);
    uint32_t b = div255((argb & 0xFF) * a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t unpremultiply(uint32_t pargb) {
    uint32_t a = pargb >> 24;
    if (a == 255) return pargb;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    uint32_t r = un((pargb >> 16) & 0xFF);
    uint32_t g = un((pargb >> 8) & 0xFF);
    uint32_t b = un(pargb & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fillColor)
    : transparent_(transparent) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) width = height = 0;
    if (transparent && width > 0 && premultiply(fillColor) == 0) {
        // All clear: the pixels are made when first used, and never when the
        // bitmap is replaced or shared first (every image's buffer is).
        store_ = std::make_shared<detail::PixelStore>(std::vector<uint8_t>(), width, height);
        width_ = width;
        height_ = height;
        return;
    }
    cairo_surface_t* s = cairo_image_surface_create(
        transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Out of memory: keep a usable empty surface rather than an error object.
        cairo_surface_destroy(s);
        width = height = 0;
        s = cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, 0, 0);
    }
    store_ = std::make_shared<detail::PixelStore>(s);
    surface_ = s;
    width_ = width;
    height_ = height;
    // A new image surface is already all zero: transparent black needs no fill.
    const uint32_t value = transparent ? premultiply(fillColor) : (fillColor | 0xFF000000u);
    if (width_ > 0 && value != 0) fillRect(rect(), fillColor);
}

BitmapData::~BitmapData() = default;

uint64_t BitmapData::version() const { return store_ ? store_->version : 0; }

bool BitmapData::sharesPixels() const { return store_ && store_.use_count() > 1; }

void BitmapData::detach() {
    if (!store_ || store_.use_count() < 2) return;
    cairo_surface_flush(pix());
    cairo_surface_t* s = cairo_image_surface_create(cairo_image_surface_get_format(pix()),
                                                    width_, height_);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Out of memory: this bitmap loses its pixels rather than spoil the others'.
        cairo_surface_destroy(s);
        dispose();
        return;
    }
    const uint8_t* from = cairo_image_surface_get_data(pix());
    uint8_t* to = cairo_image_surface_get_data(s);
    const int fromStride = cairo_image_surface_get_stride(pix());
    const int toStride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height_; ++y)
        std::memcpy(to + size_t(y) * toStride, from + size_t(y) * fromStride, size_t(width_) * 4);
    cairo_surface_mark_dirty(s);
    store_ = std::make_shared<detail::PixelStore>(s);
    surface_ = s;
}

cairo_surface_t* BitmapData::pix() const {
    if (!surface_ && store_) surface_ = store_->ensure();
    return surface_;
}

cairo_surface_t* BitmapData::writableSurface() {
    detach();
    return pix();
}

BitmapDataPtr BitmapData::create(int width, int height, bool transparent, uint32_t fillColor) {
    return std::make_shared<BitmapData>(width, height, transparent, fillColor);
}

void BitmapData::markDirty() {
    if (!pix()) return;
    cairo_surface_mark_dirty(pix());
    store_->version = ++lastVersion;
}

void BitmapData::dispose() {
    store_.reset();
    surface_ = nullptr;
    width_ = height_ = 0;
}

namespace {

// Row access to the pixel memory of an image surface (native-endian 32-bit pixels).
struct Pixels {
    uint8_t* data = nullptr;
    int stride = 0;
    uint32_t* row(int64_t y) const { return reinterpret_cast<uint32_t*>(data + y * stride); }
};

// The C library's wide fill is the fastest 32-bit fill at hand.
static_assert(sizeof(wchar_t) == sizeof(uint32_t));
inline void fillPixels(uint32_t* out, int64_t n, uint32_t value) {
    std::wmemset(reinterpret_cast<wchar_t*>(out), static_cast<wchar_t>(value), static_cast<size_t>(n));
}

Pixels pixelsOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    return Pixels{cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s)};
}

// Decoded straight BGRA bytes (libpng's PNG_FORMAT_BGRA) into a new transparent bitmap.
BitmapDataPtr fromStraightBgra(const std::vector<uint8_t>& buf, int w, int h) {
    auto bmp = BitmapData::create(w, h, true, 0);
    if (bmp->width() != w || bmp->height() != h) return nullptr;
    Pixels px = pixelsOf(bmp->surface());
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = buf.data() + static_cast<size_t>(y) * w * 4;
        uint32_t* dst = px.row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t argb = (uint32_t(src[3]) << 24) | (uint32_t(src[2]) << 16) |
                            (uint32_t(src[1]) << 8) | src[0];
            dst[x] = premultiply(argb);
            src += 4;
        }
    }
    bmp->markDirty();
    return bmp;
}

// The zeroed, versioned control structure libpng's simplified API starts from.
png_image newPngImage() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

BitmapDataPtr finishPngRead(png_image& image) {
    if (PNG_IMAGE_FAILED(image) || image.width == 0 || image.height == 0 ||
        image.width > static_cast<png_uint_32>(kMaxSide) ||
        image.height > static_cast<png_uint_32>(kMaxSide)) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    png_image_free(&image);
    return fromStraightBgra(buf, w, h);
}

}  // namespace

namespace {

// The plain 8-bit RGB and RGBA files (every picture of the game) are read
// row by row straight into the surface: the general reader below goes
// through a colour-managed path that is many times slower on pictures with
// soft edges. Files that carry colour information, other depths or palettes
// keep the general reader, so that they decode exactly as before.
struct PngCursor {
    const uint8_t* data;
    size_t size;
    size_t at;
};

void readFromCursor(png_structp png, png_bytep out, png_size_t n) {
    auto* c = static_cast<PngCursor*>(png_get_io_ptr(png));
    if (n > c->size - c->at) png_error(png, "truncated");
    std::memcpy(out, c->data + c->at, n);
    c->at += n;
}

void quietWarning(png_structp, png_const_charp) {}
// A file that fails here is tried again by the general reader, which reports.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// setjmp lives in these two functions alone, with plain locals only.
bool readPlainHeader(png_structp png, png_infop info, png_uint_32* w, png_uint_32* h, int* channels) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA)) return false;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
    if (png_get_valid(png, info, PNG_INFO_tRNS | PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP |
                                     PNG_INFO_cHRM | PNG_INFO_sBIT))
        return false;
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    *channels = type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    return true;
}

bool readPlainRows(png_structp png, uint8_t* surface, int stride, png_uint_32 w, png_uint_32 h,
                   int channels, uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row, nullptr);
        auto* out = reinterpret_cast<uint32_t*>(surface + size_t(y) * stride);
        const uint8_t* in = row;
        for (png_uint_32 x = 0; x < w; ++x, in += channels) {
            const uint32_t a = channels == 4 ? in[3] : 255;
            out[x] = premultiply((a << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2]);
        }
    }
    return true;
}

// Null when the file is not a plain one (or is damaged): the caller then
// tries the general reader.
cairo_surface_t* decodePlainPng(const uint8_t* data, size_t size) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    struct Free {
        png_structp* png;
        png_infop* info;
        ~Free() { png_destroy_read_struct(png, info, nullptr); }
    } free{&png, &info};
    if (!info) return nullptr;
    PngCursor cursor{data, size, 0};
    png_set_read_fn(png, &cursor, readFromCursor);
    png_uint_32 w = 0, h = 0;
    int channels = 0;
    if (!readPlainHeader(png, info, &w, &h, &channels)) return nullptr;
    if (w == 0 || h == 0 || w > png_uint_32(kMaxSide) || h > png_uint_32(kMaxSide)) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::vector<uint8_t> row(size_t(w) * channels);
    cairo_surface_flush(s);
    if (!readPlainRows(png, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), w, h,
                       channels, row.data())) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// A PNG whose chunks are all there, in order, from the header to the end;
// width and height from its header. Cut or mangled files fail here.
bool wholePng(const std::vector<uint8_t>& b, int& w, int& h) {
    if (b.size() < 8 + 25 || png_sig_cmp(b.data(), 0, 8) != 0) return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    if (be32(8) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
    const uint32_t pw = be32(16), ph = be32(20);
    if (pw == 0 || ph == 0 || pw > uint32_t(kMaxSide) || ph > uint32_t(kMaxSide)) return false;
    bool data = false;
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint64_t len = be32(at);
        if (len > b.size() - at - 12) return false;
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0) data = data || len > 0;
        if (std::memcmp(&b[at + 4], "IEND", 4) == 0) {
            if (!data) return false;
            w = int(pw);
            h = int(ph);
            return true;
        }
        at += 12 + len;
    }
    return false;
}

// Any PNG into a new surface, or null.
cairo_surface_t* decodePng(const std::vector<uint8_t>& bytes) {
    if (cairo_surface_t* s = decodePlainPng(bytes.data(), bytes.size())) return s;
    png_image image = newPngImage();
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return nullptr;
    }
    BitmapDataPtr bmp = finishPngRead(image);
    if (!bmp) return nullptr;
    return cairo_surface_reference(bmp->surface());
}

}  // namespace

BitmapDataPtr BitmapData::load(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return nullptr;
    return loadFromBytes(bytes);
}

BitmapDataPtr BitmapData::loadFromBytes(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0;
    if (wholePng(bytes, w, h)) {
        // Decoded on first use: a picture that is never drawn costs no pixels.
        auto bmp = create(0, 0, true, 0);
        bmp->store_ = std::make_shared<detail::PixelStore>(bytes, w, h);
        bmp->surface_ = nullptr;
        bmp->width_ = w;
        bmp->height_ = h;
        return bmp;
    }
    cairo_surface_t* s = decodePng(bytes);
    if (!s) return nullptr;
    auto bmp = create(0, 0, true, 0);
    bmp->store_ = std::make_shared<detail::PixelStore>(s);
    bmp->surface_ = s;
    bmp->width_ = cairo_image_surface_get_width(s);
    bmp->height_ = cairo_image_surface_get_height(s);
    return bmp;
}

namespace {
void buildRuns(detail::PixelStore& st, int width, int height);
}  // namespace

namespace detail {
namespace {
pixman_image_t* pixmanImageOf(cairo_surface_t* s);
}  // namespace
}  // namespace detail

namespace detail {

cairo_surface_t* PixelStore::ensure() {
    if (surface || failed) return surface;
    // A clear surface of the store's size; new image surfaces are all zero.
    // Out of memory, the bitmap has no pixels and ignores drawing.
    auto clear = [this] {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
            failed = true;
        }
    };
    if (png.empty()) {
        // A clear bitmap made without pixels.
        clear();
        return surface;
    }
    surface = decodePng(png);
    std::vector<uint8_t>().swap(png);
    // Bytes that passed the check at load time but still do not decode:
    // the picture reads as transparent rather than failing later users.
    if (!surface || cairo_image_surface_get_width(surface) != width ||
        cairo_image_surface_get_height(surface) != height) {
        if (surface) cairo_surface_destroy(surface);
        clear();
        return surface;
    }
    // A decoded picture is drawn merged, mostly: its runs are found now,
    // while pictures are being decoded, not in the frame that first shows it.
    buildRuns(*this, width, height);
    // And the pixman image a scaled or turned draw of it takes.
    pixmanImageOf(surface);
    return surface;
}

}  // namespace detail

bool BitmapData::savePng(const std::string& path) const {
    if (!pix() || width_ < 1 || height_ < 1) return false;
    Pixels px = pixelsOf(pix());
    const int channels = transparent_ ? 4 : 3;
    std::vector<uint8_t> buf(static_cast<size_t>(width_) * height_ * channels);
    uint8_t* out = buf.data();
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = px.row(y);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = transparent_ ? unpremultiply(row[x]) : row[x];
            *out++ = p & 0xFF;
            *out++ = (p >> 8) & 0xFF;
            *out++ = (p >> 16) & 0xFF;
            if (transparent_) *out++ = p >> 24;
        }
    }
    png_image image = newPngImage();
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = transparent_ ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, buf.data(), 0, nullptr);
    bool failed = !ok || PNG_IMAGE_FAILED(image);
    png_image_free(&image);
    return !failed;
}

void BitmapData::fillRect(const Rectangle& r, uint32_t color) {
    if (!pix()) return;
    IRect ir;
    if (!toPixelRect(r, ir)) return;
    IRect c = intersect(ir, IRect{0, 0, width_, height_});
    if (c.empty()) return;
    uint32_t value = transparent_ ? premultiply(color) : (color | 0xFF000000u);
    detach();
    if (!pix()) return;
    Pixels px = pixelsOf(pix());
    for (int64_t y = c.y; y < c.y + c.h; ++y) fillPixels(px.row(y) + c.x, c.w, value);
    markDirty();
}

namespace {

// Shorter clear or solid stretches are merged as part of their mixed
// neighbourhood: a separate run would cost more than it saves.
constexpr int32_t kMinRun = 8;

void buildRuns(detail::PixelStore& st, int width, int height) {
    st.rowStart.clear();
    st.runs.clear();
    st.rowStart.reserve(size_t(height) + 1);
    // A few runs a row (clear, mixed, solid, mixed, clear across a turned
    // picture), so that a layer drawn again rarely needs more room.
    st.runs.reserve(size_t(height) * 6);
    Pixels px = pixelsOf(st.surface);
    using Run = detail::OpacityRun;
    for (int y = 0; y < height; ++y) {
        st.rowStart.push_back(static_cast<uint32_t>(st.runs.size()));
        const size_t first = st.runs.size();
        const uint32_t* row = px.row(y);
        for (int x = 0; x < width;) {
            const uint32_t a = row[x] >> 24;
            const Run::Kind kind = a == 0 ? Run::Clear : a == 255 ? Run::Solid : Run::Mixed;
            int end = x + 1;
            while (end < width) {
                const uint32_t b = row[end] >> 24;
                if ((b == 0 ? Run::Clear : b == 255 ? Run::Solid : Run::Mixed) != kind) break;
                ++end;
            }
            Run::Kind k = (kind != Run::Mixed && end - x < kMinRun && end - x < width) ? Run::Mixed : kind;
            if (st.runs.size() > first && st.runs.back().kind == k)
                st.runs.back().len += end - x;
            else
                st.runs.push_back(Run{x, end - x, k});
            x = end;
        }
    }
    st.rowStart.push_back(static_cast<uint32_t>(st.runs.size()));
    st.allSolid = std::all_of(st.runs.begin(), st.runs.end(),
                              [](const Run& r) { return r.kind == Run::Solid; });
    st.runsVersion = st.version;
}

// out = in over out, premultiplied, each channel in + out × (255 − in alpha)
// ÷ 255 rounded to nearest: the same rounding as div255, four pixels at a
// time. An opaque destination reads as alpha 255.
void blendSpan(uint32_t* out, const uint32_t* in, int64_t n, bool destOpaque) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i round = _mm_set1_epi16(0x80);
    const __m128i mul257 = _mm_set1_epi16(0x0101);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i destAlpha = destOpaque ? alphaByte : zero;
    int64_t x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const int alphaFull = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(s, alphaByte), alphaByte));
        if ((alphaFull & 0x8888) == 0x8888) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaByte), zero)) == 0xFFFF)
            continue;
        __m128i d = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x)), destAlpha);
        // 255 − source alpha, spread over the four channels of each pixel.
        __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
        __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
        __m128i invLo = _mm_sub_epi16(all255, aLo), invHi = _mm_sub_epi16(all255, aHi);
        __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        dLo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dLo, invLo), round), mul257);
        dHi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dHi, invHi), round), mul257);
        __m128i r = _mm_packus_epi16(_mm_add_epi16(sLo, dLo), _mm_add_epi16(sHi, dHi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), r);
    }
    for (; x < n; ++x) {
        uint32_t s4 = in[x];
        uint32_t sa = s4 >> 24;
        if (sa == 255) {
            out[x] = s4;
        } else if (sa != 0) {
            uint32_t inv = 255 - sa, d4 = destOpaque ? (out[x] | 0xFF000000u) : out[x];
            uint32_t a = sa + div255((d4 >> 24) * inv);
            uint32_t r = ((s4 >> 16) & 0xFF) + div255(((d4 >> 16) & 0xFF) * inv);
            uint32_t g = ((s4 >> 8) & 0xFF) + div255(((d4 >> 8) & 0xFF) * inv);
            uint32_t b = (s4 & 0xFF) + div255((d4 & 0xFF) * inv);
            out[x] = (std::min<uint32_t>(a, 255) << 24) | (std::min<uint32_t>(r, 255) << 16) |
                     (std::min<uint32_t>(g, 255) << 8) | std::min<uint32_t>(b, 255);
        }
    }
}

}  // namespace

void BitmapData::prepareMerge() const {
    if (!pix()) return;
    detail::PixelStore& st = *store_;
    if (st.runsVersion != st.version) buildRuns(st, width_, height_);
}

void BitmapData::prepareDraw() const {
    if (cairo_surface_t* s = pix()) detail::pixmanImageOf(s);
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect,
                            const Point& destPoint, bool mergeAlpha) {
    if (!store_ || !source.store_) return;
    IRect sr;
    int32_t dx32, dy32;
    if (!toPixelRect(sourceRect, sr) || !toPixel(destPoint.x, dx32) || !toPixel(destPoint.y, dy32))
        return;
    // The source rectangle, clipped to the source, then moved onto the
    // destination and clipped there; the offset between the two stays fixed.
    IRect s = intersect(sr, IRect{0, 0, source.width_, source.height_});
    if (s.empty()) return;
    int64_t offX = int64_t(dx32) - sr.x, offY = int64_t(dy32) - sr.y;
    IRect d = intersect(IRect{s.x + offX, s.y + offY, s.w, s.h}, IRect{0, 0, width_, height_});
    if (d.empty()) return;
    const int64_t sx0 = d.x - offX, sy0 = d.y - offY;

    // A whole transparent picture replacing a whole transparent bitmap of its
    // size: share the pixels instead of copying them.
    if (!mergeAlpha && &source != this && source.transparent_ && transparent_ && sx0 == 0 &&
        sy0 == 0 && d.x == 0 && d.y == 0 && d.w == width_ && d.h == height_ &&
        source.width_ == width_ && source.height_ == height_) {
        if (store_ != source.store_) {
            store_ = source.store_;
            surface_ = source.surface_;
        }
        return;
    }

    detach();
    if (!pix() || !source.pix()) return;
    Pixels dst = pixelsOf(pix());
    Pixels src = pixelsOf(source.pix());
    // Copying within one surface: read from a snapshot of the rows involved.
    std::vector<uint32_t> scratch;
    if (source.store_ == store_) {
        scratch.resize(static_cast<size_t>(d.w * d.h));
        for (int64_t y = 0; y < d.h; ++y)
            std::memcpy(&scratch[y * d.w], src.row(sy0 + y) + sx0, d.w * 4);
    }
    // Row y of the copied part, its first pixel being source column sx0.
    auto srcRow = [&](int64_t y) -> const uint32_t* {
        return scratch.empty() ? src.row(sy0 + y) + sx0 : &scratch[y * d.w];
    };

    const bool srcOpaque = !source.transparent_;
    if (srcOpaque) {
        // Every source pixel is whole: merging and replacing agree.
        for (int64_t y = 0; y < d.h; ++y) {
            const uint32_t* in = srcRow(y);
            uint32_t* out = dst.row(d.y + y) + d.x;
            for (int64_t x = 0; x < d.w; ++x) out[x] = in[x] | 0xFF000000u;
        }
    } else if (!mergeAlpha) {
        for (int64_t y = 0; y < d.h; ++y) {
            const uint32_t* in = srcRow(y);
            uint32_t* out = dst.row(d.y + y) + d.x;
            if (transparent_) std::memcpy(out, in, d.w * 4);
            else
                for (int64_t x = 0; x < d.w; ++x) out[x] = unpremultiply(in[x]) | 0xFF000000u;
        }
    } else {
        // Solid runs are row copies, clear runs are skipped, the rest merges.
        detail::PixelStore& st = *source.store_;
        if (st.runsVersion != st.version) buildRuns(st, source.width_, source.height_);
        const bool destOpaque = !transparent_;
        const int64_t sx1 = sx0 + d.w;
        if (st.allSolid) {
            for (int64_t y = 0; y < d.h; ++y)
                std::memcpy(dst.row(d.y + y) + d.x, srcRow(y), size_t(d.w) * 4);
        } else {
        for (int64_t y = 0; y < d.h; ++y) {
            const uint32_t* in = srcRow(y) - sx0;  // indexed by source column
            uint32_t* out = dst.row(d.y + y) + d.x - sx0;
            const detail::OpacityRun* run = st.runs.data() + st.rowStart[sy0 + y];
            const detail::OpacityRun* last = st.runs.data() + st.rowStart[sy0 + y + 1];
            for (; run != last; ++run) {
                int64_t a = std::max<int64_t>(run->x, sx0);
                int64_t b = std::min<int64_t>(int64_t(run->x) + run->len, sx1);
                if (a >= b) continue;
                if (run->kind == detail::OpacityRun::Solid)
                    std::memcpy(out + a, in + a, size_t(b - a) * 4);
                else if (run->kind == detail::OpacityRun::Mixed)
                    blendSpan(out + a, in + a, b - a, destOpaque);
            }
        }
        }
    }
    markDirty();
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& ct) {
    if (!pix()) return;
    IRect ir;
    if (!toPixelRect(r, ir)) return;
    IRect c = intersect(ir, IRect{0, 0, width_, height_});
    if (c.empty()) return;
    detach();
    if (!pix()) return;
    Pixels px = pixelsOf(pix());
    for (int64_t y = c.y; y < c.y + c.h; ++y) {
        uint32_t* row = px.row(y);
        for (int64_t x = c.x; x < c.x + c.w; ++x) {
            uint32_t p = transparent_ ? unpremultiply(row[x]) : (row[x] | 0xFF000000u);
            uint32_t a = transparent_ ? clampChannel((p >> 24) * ct.alphaMultiplier + ct.alphaOffset)
                                      : 255;
            uint32_t rr = clampChannel(((p >> 16) & 0xFF) * ct.redMultiplier + ct.redOffset);
            uint32_t g = clampChannel(((p >> 8) & 0xFF) * ct.greenMultiplier + ct.greenOffset);
            uint32_t b = clampChannel((p & 0xFF) * ct.blueMultiplier + ct.blueOffset);
            uint32_t out = (a << 24) | (rr << 16) | (g << 8) | b;
            row[x] = transparent_ ? premultiply(out) : out;
        }
    }
    markDirty();
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (!pix() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    detach();
    if (!pix()) return;
    Pixels px = pixelsOf(pix());
    px.row(y)[x] = transparent_ ? premultiply(argb) : (argb | 0xFF000000u);
    markDirty();
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (!pix() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    detach();
    if (!pix()) return;
    Pixels px = pixelsOf(pix());
    uint32_t& p = px.row(y)[x];
    // The pixel keeps its alpha; only its colour changes.
    p = transparent_ ? premultiply((p & 0xFF000000u) | (rgb & 0xFFFFFF)) : (rgb | 0xFF000000u);
    markDirty();
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (!pix() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    Pixels px = pixelsOf(pix());
    uint32_t p = px.row(y)[x];
    return transparent_ ? unpremultiply(p) : (p | 0xFF000000u);
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

BitmapDataPtr BitmapData::clone() const {
    // Shares the pixels: whichever of the two is drawn into first copies them.
    auto copy = create(0, 0, transparent_, 0);
    copy->store_ = store_;
    copy->surface_ = surface_;
    copy->width_ = width_;
    copy->height_ = height_;
    if (!store_) copy->dispose();
    return copy;
}

BitmapDataPtr BitmapData::permuted(int a, int b, int c, int d) const {
    auto unit = [](int v) { return v == 0 || v == 1 || v == -1; };
    if (!unit(a) || !unit(b) || !unit(c) || !unit(d)) return nullptr;
    if (std::abs(a) + std::abs(b) != 1 || std::abs(c) + std::abs(d) != 1 ||
        std::abs(a) + std::abs(c) != 1)
        return nullptr;
    const int w = width_, h = height_;
    const int outW = std::abs(a) * w + std::abs(c) * h, outH = std::abs(b) * w + std::abs(d) * h;
    auto out = create(outW, outH, true, 0);
    if (!pix() || w < 1 || h < 1 || out->width() != outW || out->height() != outH) return out;
    // The centre (x + 0.5, y + 0.5) goes to a (x + 0.5) + c (y + 0.5) less the
    // smallest such coordinate over the picture's corners; and likewise down.
    const int shiftX = std::min(0, a * w) + std::min(0, c * h);
    const int shiftY = std::min(0, b * w) + std::min(0, d * h);
    const uint32_t alphaOf = transparent_ ? 0 : 0xFF000000u;  // an opaque surface's top byte is unused
    const Pixels from = pixelsOf(pix());
    const Pixels to = pixelsOf(out->writableSurface());
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = from.row(y);
        for (int x = 0; x < w; ++x) {
            // Twice the centre, so that the half pixels stay whole numbers.
            const int X = (a * (2 * x + 1) + c * (2 * y + 1) - 1) / 2 - shiftX;
            const int Y = (b * (2 * x + 1) + d * (2 * y + 1) - 1) / 2 - shiftY;
            to.row(Y)[X] = row[x] | alphaOf;
        }
    }
    out->markDirty();
    return out;
}

namespace {

// Brings `layer` (same size as `target`, premultiplied ARGB) onto `target`
// with the two blend modes Cairo lacks, working on straight colours.
void blendManually(BitmapData& target, cairo_surface_t* layer, BlendMode blend,
                   bool targetTransparent) {
    Pixels dst = pixelsOf(target.surface());
    Pixels src = pixelsOf(layer);
    for (int y = 0; y < target.height(); ++y) {
        uint32_t* out = dst.row(y);
        const uint32_t* in = src.row(y);
        for (int x = 0; x < target.width(); ++x) {
            uint32_t s = unpremultiply(in[x]);
            uint32_t sa = s >> 24;
            if (sa == 0) continue;
            uint32_t d = targetTransparent ? unpremultiply(out[x]) : (out[x] | 0xFF000000u);
            uint32_t res = d & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                int dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
                int full = blend == BlendMode::Subtract ? std::max(0, dc - sc) : 255 - dc;
                int mixed = dc + static_cast<int>(std::lround((full - dc) * (sa / 255.0)));
                res |= uint32_t(std::clamp(mixed, 0, 255)) << shift;
            }
            out[x] = targetTransparent ? premultiply(res) : res;
        }
    }
    target.markDirty();
}

}  // namespace

void BitmapData::draw(const BitmapData& source, const Matrix* matrix,
                      const ColorTransform* colorTransform, BlendMode blend,
                      const Rectangle* clipRect, bool smoothing) {
    if (!pix() || !source.pix() || source.width_ < 1) return;
    Matrix m = matrix ? *matrix : Matrix();
    if (!detail::drawableMatrix(m)) return;
    if (clipRect && !detail::finiteRect(*clipRect)) return;

    const BitmapData* src = &source;
    BitmapDataPtr tinted;
    if (colorTransform && !identityTransform(*colorTransform)) {
        tinted = source.clone();
        tinted->colorTransform(tinted->rect(), *colorTransform);
        src = tinted.get();
    }
    detail::paintInto(*this, blend, clipRect, [&](cairo_t* cr) {
        detail::paintSurface(cr, src->surface(), m, 1.0, smoothing);
    });
}

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix,
                      const ColorTransform* colorTransform, BlendMode blend,
                      const Rectangle* clipRect, bool smoothing) {
    if (!pix()) return;
    struct SmoothingScope {
        bool saved = detail::forceSmoothing;
        explicit SmoothingScope(bool on) { detail::forceSmoothing = saved || on; }
        ~SmoothingScope() { detail::forceSmoothing = saved; }
    } scope(smoothing);
    Matrix m = matrix ? *matrix : Matrix();
    if (!detail::drawableMatrix(m)) return;
    if (clipRect && !detail::finiteRect(*clipRect)) return;

    if (colorTransform && !identityTransform(*colorTransform)) {
        // Render alone first so that the transform sees only the object's pixels.
        auto layer = create(width_, height_, true, 0);
        detail::paintInto(*layer, BlendMode::Normal, clipRect,
                          [&](cairo_t* cr) { source.render(cr, m, 1.0); });
        layer->colorTransform(layer->rect(), *colorTransform);
        draw(*layer, nullptr, nullptr, blend, nullptr, false);
        return;
    }
    detail::paintInto(*this, blend, clipRect, [&](cairo_t* cr) { source.render(cr, m, 1.0); });
}

namespace detail {

bool drawableMatrix(const Matrix& m) {
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return false;
    double det = m.a * m.d - m.b * m.c;
    return det != 0 && std::isfinite(det);
}

bool finiteRect(const Rectangle& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

namespace {

// The context paintInto is running unclipped, if any: only there may a
// picture bypass Cairo (no other code clips a context of its own).
cairo_t* unclippedContext = nullptr;

// Cairo wraps a source in a new pixman image for every draw that scales or
// turns it (three allocations, in every render that moves such a picture).
// The direct path below keeps one pixman image per Cairo image surface
// instead, so per pixel store: a copy-on-write, dispose or new decode gives a
// new surface and so a new image, and the old one goes with its surface. It
// computes the pixman transform, sampled rectangle and filter the way Cairo's
// image compositor does, so the pixels are the same (turned pictures: see
// paintDirect).
const cairo_user_data_key_t pixmanKey{};

pixman_image_t* pixmanImageOf(cairo_surface_t* s) {
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    if (auto* known = static_cast<pixman_image_t*>(cairo_surface_get_user_data(s, &pixmanKey)))
        return known;
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
    uint8_t* data = cairo_image_surface_get_data(s);
    if (!data) return nullptr;
    pixman_image_t* image = pixman_image_create_bits(
        format == CAIRO_FORMAT_ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
        cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
        reinterpret_cast<uint32_t*>(data), cairo_image_surface_get_stride(s));
    if (!image) return nullptr;
    // pixman keeps a transform apart once one is set: set one now, so that
    // the draws' own transforms only overwrite it.
    pixman_transform_t scaled;
    pixman_transform_init_scale(&scaled, 2 << 16, 2 << 16);
    pixman_image_set_transform(image, &scaled);
    auto release = [](void* p) { pixman_image_unref(static_cast<pixman_image_t*>(p)); };
    if (cairo_surface_set_user_data(s, &pixmanKey, image, release) != CAIRO_STATUS_SUCCESS) {
        pixman_image_unref(image);
        return nullptr;
    }
    return image;
}

// `d` in fixed point with `fractionBits` bits after the point, rounded half
// to even as Cairo converts: added to 1.5 × 2^(52 − fractionBits), the
// double's low 32 bits hold the fixed-point value.
template <int fractionBits>
int32_t roundFixed(double d) {
    const double shifted = d + 1.5 * double(uint64_t(1) << (52 - fractionBits));
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// Into 16.16.
int32_t fixed1616(double d) { return roundFixed<16>(d); }

// `d` rounded to Cairo's 24.8 fixed point.
double fixed248(double d) { return roundFixed<8>(d) / 256.0; }

bool unityScale(const cairo_matrix_t& m) {
    constexpr double eps = 1.0 / 256;
    const double det = m.xx * m.yy - m.yx * m.xy;
    if (std::fabs(det * det - 1.0) < eps) {
        if (std::fabs(m.xy) < eps && std::fabs(m.yx) < eps) return true;
        if (std::fabs(m.xx) < eps && std::fabs(m.yy) < eps) return true;
    }
    return false;
}

void boundingBox(const cairo_matrix_t& m, double& x1, double& y1, double& x2, double& y2) {
    if (m.xy == 0. && m.yx == 0.) {
        if (m.xx != 1.) {
            const double a = x1 * m.xx, b = x2 * m.xx;
            if (a < b) {
                x1 = a;
                x2 = b;
            } else {
                x1 = b;
                x2 = a;
            }
        }
        if (m.x0 != 0.) {
            x1 += m.x0;
            x2 += m.x0;
        }
        if (m.yy != 1.) {
            const double a = y1 * m.yy, b = y2 * m.yy;
            if (a < b) {
                y1 = a;
                y2 = b;
            } else {
                y1 = b;
                y2 = a;
            }
        }
        if (m.y0 != 0.) {
            y1 += m.y0;
            y2 += m.y0;
        }
        return;
    }
    double qx[4] = {x1, x2, x1, x2}, qy[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&m, &qx[i], &qy[i]);
    double minX = qx[0], maxX = qx[0], minY = qy[0], maxY = qy[0];
    for (int i = 1; i < 4; ++i) {
        if (qx[i] < minX) minX = qx[i];
        if (qx[i] > maxX) maxX = qx[i];
        if (qy[i] < minY) minY = qy[i];
        if (qy[i] > maxY) maxY = qy[i];
    }
    x1 = minX;
    y1 = minY;
    x2 = maxX;
    y2 = maxY;
}

constexpr double kRectIntMin = INT_MIN >> 8, kRectIntMax = INT_MAX >> 8;

// The pixman transform for pattern matrix `p` (not a translation), sampled
// around (xc, yc), and the whole-pixel offset taken out of it.
bool pixmanTransform(const cairo_matrix_t& p, double xc, double yc, pixman_transform_t& out,
                     int& offX, int& offY) {
    cairo_matrix_t m = p;
    offX = offY = 0;
    if (m.x0 != 0.0 || m.y0 != 0.0) {
        // Keep the translation small, as pixman's offsets are 16-bit.
        double tx = m.x0, ty = m.y0;
        double norm = std::max(std::fabs(tx), std::fabs(ty));
        for (int i = -1; i < 2; i += 2) {
            for (int j = -1; j < 2; j += 2) {
                double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
                if (std::fabs(den) < DBL_EPSILON) continue;
                double x = m.xy * m.y0 - (m.yy + j) * m.x0;
                double y = m.yx * m.x0 - (m.xx + i) * m.y0;
                den = 1 / den;
                x *= den;
                y *= den;
                const double newNorm = std::max(std::fabs(x), std::fabs(y));
                if (norm > newNorm) {
                    norm = newNorm;
                    tx = x;
                    ty = y;
                }
            }
        }
        tx = std::floor(tx);
        ty = std::floor(ty);
        // Whole pixels pixman can offset by; anything further is Cairo's.
        if (!(std::fabs(tx) <= kRectIntMax) || !(std::fabs(ty) <= kRectIntMax)) return false;
        offX = static_cast<int>(-tx);
        offY = static_cast<int>(-ty);
        cairo_matrix_translate(&m, tx, ty);
    }
    out.matrix[0][0] = fixed1616(m.xx);
    out.matrix[0][1] = fixed1616(m.xy);
    out.matrix[0][2] = fixed1616(m.x0);
    out.matrix[1][0] = fixed1616(m.yx);
    out.matrix[1][1] = fixed1616(m.yy);
    out.matrix[1][2] = fixed1616(m.y0);
    out.matrix[2][0] = 0;
    out.matrix[2][1] = 0;
    out.matrix[2][2] = 1 << 16;
    if (unityScale(m)) return true;
    constexpr double maxInt = 32767;
    if (std::fabs(m.xx) > maxInt || std::fabs(m.xy) > maxInt || std::fabs(m.x0) > maxInt ||
        std::fabs(m.yx) > maxInt || std::fabs(m.yy) > maxInt || std::fabs(m.y0) > maxInt)
        return false;
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return true;
    // The fixed-point rounding moves the picture; pin it where Cairo's
    // doubles put it at the centre of the drawn area.
    for (int i = 0; i < 5; ++i) {
        pixman_vector_t v;
        v.vector[0] = fixed1616(xc);
        v.vector[1] = fixed1616(yc);
        v.vector[2] = 1 << 16;
        if (!pixman_transform_point_3d(&out, &v)) return true;
        double x = pixman_fixed_to_double(v.vector[0]), y = pixman_fixed_to_double(v.vector[1]);
        cairo_matrix_transform_point(&inv, &x, &y);
        x -= xc;
        y -= yc;
        cairo_matrix_transform_distance(&m, &x, &y);
        const int32_t dx = fixed1616(x), dy = fixed1616(y);
        out.matrix[0][2] -= dx;
        out.matrix[1][2] -= dy;
        if (dx == 0 && dy == 0) break;
    }
    return true;
}

// Paints a picture scaled, flipped or turned, nearest-sampled, straight
// through pixman when `cr` is a plain context of paintInto over an image
// surface; false leaves it to Cairo.
bool paintDirect(cairo_t* cr, cairo_surface_t* surface, const Matrix& m, bool smoothing) {
    if (cr != unclippedContext || cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (target != cairo_get_target(cr)) return false;
    double ox = 0, oy = 0, sx = 1, sy = 1;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != 0 || oy != 0 || sx != 1 || sy != 1) return false;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xx != 1 || ctm.yx != 0 || ctm.xy != 0 || ctm.yy != 1 || ctm.x0 != 0 || ctm.y0 != 0)
        return false;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w < 1 || h < 1) return false;
    // The source's matrix, from the target into the picture.
    cairo_matrix_t p = toCairo(m);
    if (cairo_matrix_invert(&p) != CAIRO_STATUS_SUCCESS) return false;
    if (p.xx == 1 && p.yx == 0 && p.xy == 0 && p.yy == 1) return false;
    // Smoothed pictures stay with Cairo: pixman's filtered edges depend on
    // the exact area Cairo hands it, so they can differ in the last bit.
    if (smoothing) return false;
    // Turned pictures come here too. Their pixman transform is pinned at the
    // centre of the drawn area below, which is not always the point Cairo
    // pins, so a pixel whose centre falls within a few ten-thousandths of a
    // pixel of a source pixel's edge may take the neighbouring source pixel
    // (about one pixel in 25,000 turned draws); both are that pixel's
    // nearest sample within the fixed-point precision the two share.
    cairo_matrix_t back = p;
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return false;

    // Made with the first draw, on the target or not, so that a picture
    // coming into view later costs nothing new then.
    pixman_image_t* src = pixmanImageOf(surface);
    pixman_image_t* dst = pixmanImageOf(target);
    if (!src || !dst) return false;

    // The target pixels the picture can reach.
    const double pad = smoothing ? 0.5 : 0.0;
    double x1 = -pad, y1 = -pad, x2 = w + pad, y2 = h + pad;
    boundingBox(back, x1, y1, x2, y2);
    // Beyond Cairo's 24.8 fixed point (or not a number): left to Cairo,
    // which has its own rules for such boxes.
    if (!(x1 >= kRectIntMin && y1 >= kRectIntMin && x2 <= kRectIntMax && y2 <= kRectIntMax))
        return false;
    if (!smoothing) {
        // A nearest-sampled picture reaches the pixels whose centres it
        // covers, edges included, measured in Cairo's 24.8 fixed point.
        x1 = std::ceil(fixed248(x1) - 0.5);
        y1 = std::ceil(fixed248(y1) - 0.5);
        x2 = std::floor(fixed248(x2) + 0.5);
        y2 = std::floor(fixed248(y2) + 0.5);
    }
    x1 = std::max(std::floor(x1), kRectIntMin);
    y1 = std::max(std::floor(y1), kRectIntMin);
    x2 = std::min(std::ceil(x2), kRectIntMax);
    y2 = std::min(std::ceil(y2), kRectIntMax);
    const int bx = std::max(0, static_cast<int>(x1)), by = std::max(0, static_cast<int>(y1));
    const int bx2 = std::min(cairo_image_surface_get_width(target), static_cast<int>(x2));
    const int by2 = std::min(cairo_image_surface_get_height(target), static_cast<int>(y2));
    const int bw = bx2 - bx, bh = by2 - by;
    if (bw <= 0 || bh <= 0) return true;  // Cairo draws nothing either

    // Cairo samples a single source pixel as a solid colour: leave that to it.
    double sx1 = bx + 0.5, sy1 = by + 0.5, sx2 = sx1 + (bw - 1), sy2 = sy1 + (bh - 1);
    boundingBox(p, sx1, sy1, sx2, sy2);
    if (std::floor(sx2) - std::floor(sx1) < 1 && std::floor(sy2) - std::floor(sy1) < 1) return false;

    pixman_transform_t t;
    int offX = 0, offY = 0;
    if (!pixmanTransform(p, bx + bw / 2., by + bh / 2., t, offX, offY)) return false;
    cairo_surface_flush(surface);
    cairo_surface_flush(target);
    if (!pixman_image_set_transform(src, &t)) return false;
    pixman_image_set_filter(src, smoothing ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, bx + offX, by + offY, 0, 0, bx, by,
                             bw, bh);
    cairo_surface_mark_dirty(target);
    return true;
}

}  // namespace

bool outsideClip(cairo_t* cr, const Matrix& m, double width, double height) {
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    // A smoothed edge reaches half a picture pixel past the picture, and a
    // target pixel is touched by what reaches into it: a pixel of margin on
    // both sides.
    double x1 = -1, y1 = -1, x2 = width + 1, y2 = height + 1;
    boundingBox(toCairo(m), x1, y1, x2, y2);
    return !(x2 + 1 > cx1 && x1 - 1 < cx2 && y2 + 1 > cy1 && y1 - 1 < cy2);
}

void paintSurface(cairo_t* cr, cairo_surface_t* surface, const Matrix& m, double alpha,
                  bool smoothing) {
    if (!drawableMatrix(m) || !(alpha > 0)) return;
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        outsideClip(cr, m, cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface)))
        return;
    if (alpha >= 1 && paintDirect(cr, surface, m, smoothing)) return;
    saveTransformed(cr, m);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    if (alpha >= 1) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void paintInto(BitmapData& target, BlendMode blend, const Rectangle* clipRect, PaintFn paint) {
    if (!target.surface() || target.width() < 1) return;
    const bool manual = manualBlend(blend);
    cairo_surface_t* dest = target.writableSurface();
    if (!dest) return;
    cairo_surface_t* layer = nullptr;
    if (manual) {
        layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width(), target.height());
        dest = layer;
    }
    cairo_surface_flush(target.surface());
    // A fresh context per draw: Cairo's error state is sticky, so a failure
    // here cannot spoil later drawing.
    cairo_t* cr = cairo_create(dest);
    if (clipRect) {
        cairo_rectangle(cr, clipRect->x, clipRect->y, clipRect->width, clipRect->height);
        cairo_clip(cr);
    }
    cairo_set_operator(cr, manual ? CAIRO_OPERATOR_OVER : cairoOperator(blend));
    cairo_t* outer = unclippedContext;
    unclippedContext = clipRect ? nullptr : cr;
    paint(cr);
    unclippedContext = outer;
    cairo_destroy(cr);
    if (manual) {
        blendManually(target, layer, blend, target.transparent());
        cairo_surface_destroy(layer);
    } else {
        target.markDirty();
    }
}

}  // namespace detail

}  // namespace platform
