/*
 * Builds text graphics. A text's options are turned into a platform text field, a format and a
 * blank source bitmap before the Image part exists. Each later change of text, font or size
 * measures the field again, clears or grows the source, draws the field into it and hands over to
 * Image::updateBuffer. The member table exposes the resize flag, the measured size and the text,
 * font and size properties. Fonts are loaded by asset path, falling back to the engine's default.
 */
#include "tessel/graphics/Text.h"

#include <algorithm>
#include <utility>

#include "platform/convert.h"
#include "tessel/TSL.h"

namespace tessel::graphics {

namespace {

// Any other name, including one in a different case, yields no alignment, so the format leaves
// alignment unset.
std::optional<platform::TextFormatAlign> alignNamed(const std::string& name) {
    if (name == "left") return platform::TextFormatAlign::Left;
    if (name == "right") return platform::TextFormatAlign::Right;
    if (name == "center") return platform::TextFormatAlign::Center;
    if (name == "justify") return platform::TextFormatAlign::Justify;
    return std::nullopt;
}

// The family name the text layer knows a loaded face by; the default font's
// id when there is no face, as the console names it.
std::string nameOf(const platform::FontPtr& font) {
    return font ? font->fontName() : TSL::defaultFont;
}

}  // namespace

platform::FontPtr loadTextFont(const std::string& id) {
    // Without a font source nothing can be loaded, so the caller gets null even for the default
    // font.
    if (!TSL::fontSource) return nullptr;
    platform::FontPtr font = TSL::fontSource(id);
    // A missing asset would leave the field without a face, and so without
    // any text at all.
    if (!font && id != TSL::defaultFont) font = TSL::fontSource(TSL::defaultFont);
    // Null here means the default font could not be had either.
    return font;
}

TESSEL_DEFINE_CLASS(Text, "tessel.graphics.Text", Image) {
    using reflect::getterOf;
    using reflect::plainField;
    using reflect::setterOf;
    plainField(info, "resizable", &Text::resizable);
    plainField(info, "textWidth", &Text::textWidth);
    plainField(info, "textHeight", &Text::textHeight);
    // Reads of text, font and size go through the getters; the other two entries are built from
    // the storage fields themselves.
    info.field(
        "text", [](Object& o) -> Value { return static_cast<Text&>(o).getText(); },
        setterOf(&Text::_text), getterOf(&Text::_text));
    info.field(
        "font", [](Object& o) -> Value { return static_cast<Text&>(o).getFont(); },
        setterOf(&Text::_fontName), getterOf(&Text::_fontName));
    info.field(
        "size", [](Object& o) -> Value { return static_cast<Text&>(o).getSize(); },
        setterOf(&Text::_size), getterOf(&Text::_size));
}

Text::Parts Text::prepare(const std::string& text, int width, int height,
                          std::optional<TextOptions> options) {
    // Only a wholly absent options object gets white; options given without a colour leave the
    // format's colour unset.
    if (!options) {
        options.emplace();
        options->color = 0xFFFFFF;
    }
    if (!options->font) options->font = TSL::defaultFont;
    // An absent size stays absent; only an explicit 0 is replaced.
    if (options->size && *options->size == 0) options->size = 16;
    if (!options->align) options->align = "left";

    Parts parts;
    parts.font = loadTextFont(*options->font);
    parts.form.font = nameOf(parts.font);
    if (options->size) parts.form.size = *options->size;
    // The alpha byte is masked off, so 0x80FF0000 becomes 0xFF0000.
    if (options->color) parts.form.color = static_cast<uint32_t>(*options->color) & 0xFFFFFFu;
    parts.form.align = alignNamed(*options->align);
    parts.form.leading = options->leading;

    parts.field = std::make_shared<platform::TextField>();
    parts.field->setWordWrap(options->wordWrap.value_or(false));
    parts.field->setDefaultTextFormat(parts.form);
    parts.field->setText(text);
    parts.resizable = options->resizable.value_or(false);

    // Measured sizes are padded by 4 and truncated: a text 37.6 wide gives a source 41 pixels
    // wide.
    if (width == 0) width = platform::truncToInt(parts.field->textWidth() + 4);
    if (height == 0) height = platform::truncToInt(parts.field->textHeight() + 4);
    parts.source = TSL::createBitmap(width, height, true);
    return parts;
}

// prepare runs as an argument of the delegated constructor, so the field and the bitmap exist
// before the Image base is built.
Text::Text(const std::string& text, double x, double y, int width, int height,
           std::optional<TextOptions> options)
    : Text(prepare(text, width, height, std::move(options)), text, x, y) {}

// The Image part is built from the blank first source before this class's
// members exist, so its buffer build copies only blank pixels; the text is
// rasterised once the field is in place, by setText.
Text::Text(Parts parts, const std::string& text, double x, double y)
    : Image(parts.source),
      _field(std::move(parts.field)),
      _form(std::move(parts.form)),
      _fontFace(std::move(parts.font)) {
    resizable = parts.resizable;
    // _textSet is still empty here, so this call always rasterises, even for an empty string.
    setText(text);
    this->x = x;
    this->y = y;
}

void Text::updateBuffer(bool clearBefore) {
    // Calls made before the field or the source exist draw nothing and are not counted as
    // rebuilds.
    if (!_field || !_source || !_sourceRect) return;
    ++_rebuilds;
    _field->setTextFormat(_form);
    // The field is given the image's current width before it is measured.
    _field->setWidth(getWidth());
    textWidth = platform::truncToInt(_field->textWidth() + 4);
    textHeight = platform::truncToInt(_field->textHeight() + 4);
    if (resizable) {
        _bufferRect.width = textWidth;
        _bufferRect.height = textHeight;
    }
    // With resizable set, a 100x20 source and a text now measuring 130x20, the source is replaced
    // by a 130x20 one, the clip becomes its whole rect and the buffer is rebuilt to match.
    if (getWidth() > _source->width() || getHeight() > _source->height()) {
        // The source only grows: a shorter text is drawn into the larger one.
        _source = TSL::createBitmap(std::max(getWidth(), _source->width()),
                                    std::max(getHeight(), _source->height()), true);
        _sourceRect = std::make_shared<platform::Rectangle>(_source->rect());
        createBuffer();
    } else {
        // Otherwise only the clipped area is filled with 0, so a longer earlier text leaves no
        // pixels behind.
        _source->fillRect(*_sourceRect, 0);
    }
    // The field is sized only after the source, so its drawing area matches the measured text
    // rather than the old width.
    if (resizable) {
        _field->setWidth(textWidth);
        _field->setHeight(textHeight);
    }
    _source->draw(*_field);
    // The base pass then tints and buffers the newly drawn source.
    Image::updateBuffer(clearBefore);
}

const std::string& Text::setText(const std::string& value) {
    // Compared with the last value passed here, not with _text.
    if (_textSet && *_textSet == value) return _text;
    _textSet = value;
    _text = value;
    _field->setText(value);
    updateBuffer();
    return _text;
}

const std::string& Text::setFont(const std::string& value) {
    // The guard compares with the name the loaded face reports, so it skips the work only when the
    // value equals that name.
    if (value == _fontName) return _fontName;
    // Kept in _fontFace so the face stays loaded while the field refers to it by name.
    _fontFace = loadTextFont(value);
    _fontName = nameOf(_fontFace);
    _form.font = _fontName;
    updateBuffer();
    return _fontName;
}

int Text::setSize(int value) {
    if (value == _size) return _size;
    _size = value;
    // Both the property and the format change, because the rebuild reads only the format.
    _form.size = value;
    updateBuffer();
    return _size;
}

}  // namespace tessel::graphics
