#pragma once
// A minimal text field: one format for the whole text, laid out with
// FreeType, shown in the display list and drawable into a bitmap.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Font.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

enum class TextFormatAlign { Left, Center, Right, Justify };

// Every member may be unset: applying a format changes only what it sets.
struct TextFormat {
    std::optional<std::string> font;  // a loaded font's name, or a TTF path
    std::optional<double> size;       // pixels
    std::optional<uint32_t> color;    // 0xRRGGBB
    std::optional<TextFormatAlign> align;
    std::optional<double> leading;    // extra pixels between lines

    TextFormat() = default;
    TextFormat(std::optional<std::string> f, std::optional<double> s = std::nullopt,
               std::optional<uint32_t> c = std::nullopt)
        : font(std::move(f)), size(s), color(c) {}
    // The members `other` sets replace these.
    void merge(const TextFormat& other);
};

class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    const std::string& text() const { return text_; }
    // Replaces the text; it takes the default format.
    void setText(const std::string& text);

    // The box, in pixels (100 × 100 at first); text outside it is cut off.
    double width() const { return width_; }
    double height() const { return height_; }
    void setWidth(double w);
    void setHeight(double h);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // Kept for the callers; a field here can neither be selected nor use
    // system fonts, so these change nothing.
    bool selectable = true;
    bool embedFonts = false;

    // The format that text set from now on takes.
    const TextFormat& defaultTextFormat() const { return default_; }
    void setDefaultTextFormat(const TextFormat& f);
    // Applies the members `f` sets to the whole present text.
    void setTextFormat(const TextFormat& f);
    // The format the text is shown in, every member set.
    const TextFormat& textFormat() const { return format_; }

    // Size of the laid-out text, without the 2-pixel gutter around it.
    double textWidth() const;
    double textHeight() const;

    void render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const override;

private:
    struct Line {
        std::vector<uint32_t> chars;
        int width = 0;
    };
    void invalidate();
    void layout() const;

    std::string text_;
    double width_ = 100, height_ = 100;
    bool wordWrap_ = false;
    TextFormat default_;
    TextFormat format_;

    // Layout and coverage, rebuilt on demand after any change.
    mutable bool laidOut_ = false;
    mutable FontPtr font_;
    mutable std::vector<Line> lines_;
    mutable int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable double textWidth_ = 0, textHeight_ = 0;
    mutable cairo_surface_t* mask_ = nullptr;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace platform
