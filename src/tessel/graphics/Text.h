#pragma once
// A graphic showing text: a platform text field rasterised into the source
// bitmap of an Image, so text is tinted, faded, scaled and turned exactly as
// images are. The text is rasterised again only when it or its style changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Font.h"
#include "platform/TextField.h"
#include "tessel/graphics/Image.h"

namespace tessel::graphics {

// The options of a new Text; a member left empty is absent.
struct TextOptions {
    std::optional<int32_t> color;
    // An asset path.
    std::optional<std::string> font;
    std::optional<int> size;
    // "left", "right", "center" or "justify".
    std::optional<std::string> align;
    std::optional<double> leading;
    std::optional<bool> wordWrap;
    std::optional<bool> resizable;
};

class Text;
using TextPtr = std::shared_ptr<Text>;

class Text : public Image {
public:
    TESSEL_REFLECT()

    // `width` and `height` of 0 take the measured size of the text plus 4.
    // Without options the text is white; absent options take the engine's
    // default font, align "left", and a size of 0 becomes 16 (an absent size
    // leaves the field's own).
    explicit Text(const std::string& text, double x = 0, double y = 0, int width = 0,
                  int height = 0, std::optional<TextOptions> options = std::nullopt);

    // The visible size follows the text's measured size.
    bool resizable = false;
    // The text's measured size plus 4, from the last rebuild.
    int textWidth = 0;
    int textHeight = 0;

    const std::string& getText() const { return _text; }
    // The font's name as the text layer reports it; empty until setFont.
    const std::string& getFont() const { return _fontName; }
    int getSize() const { return _size; }

    // Each rebuilds at once, unless given the value it already holds.
    virtual const std::string& setText(const std::string& value);
    // An asset path; a font that cannot be had falls back to the default one.
    virtual const std::string& setFont(const std::string& value);
    virtual int setSize(int value);

    void updateBuffer(bool clearBefore = false) override;

    // Rebuilds since construction (for tests and benchmarks).
    int rebuilds() const { return _rebuilds; }

    platform::TextFieldPtr _field;
    platform::TextFormat _form;
    // Storage behind the properties; the member table reaches it.
    std::string _text;
    std::string _fontName;
    int _size = 0;

private:
    // What must exist before the Image part: the field, its format and the
    // first source bitmap, sized from the measured text.
    struct Parts {
        platform::TextFieldPtr field;
        platform::TextFormat form;
        platform::FontPtr font;
        bool resizable = false;
        platform::BitmapDataPtr source;
    };
    static Parts prepare(const std::string& text, int width, int height,
                         std::optional<TextOptions> options);
    Text(Parts parts, const std::string& text, double x, double y);

    // Empty until the first setText, so that the constructor's one always builds.
    std::optional<std::string> _textSet;

    // Keeps the loaded face known to the text layer by its name.
    platform::FontPtr _fontFace;
    int _rebuilds = 0;
};

// The font asset `id`, or the engine's default font when `id` gives none;
// null only when neither can be had.
platform::FontPtr loadTextFont(const std::string& id);

}  // namespace tessel::graphics
