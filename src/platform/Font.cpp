#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

namespace platform {

namespace {

FT_Library library() {
    // Created on first use and kept for the life of the process: faces of
    // fonts still referenced at exit must stay valid.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

std::map<std::string, FontPtr>& byName() {
    static std::map<std::string, FontPtr> fonts;
    return fonts;
}

std::map<std::string, FontPtr>& byPath() {
    static std::map<std::string, FontPtr> fonts;
    return fonts;
}

}  // namespace

Font::Font(const std::string& path) : path_(path) {
    FT_Library lib = library();
    if (!lib) return;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) return;
    if (!(face->face_flags & FT_FACE_FLAG_SCALABLE) && face->num_fixed_sizes == 0) {
        FT_Done_Face(face);
        return;
    }
    face_ = face;
    fontName_ = face->family_name ? face->family_name : "";
}

Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

FontPtr Font::load(const std::string& path) {
    auto font = std::make_shared<Font>(path);
    if (!font->valid()) return nullptr;
    // The first font of a name keeps it, as registering a font does.
    byName().emplace(font->fontName(), font);
    byPath().emplace(path, font);
    return font;
}

FontPtr Font::find(const std::string& nameOrPath) {
    if (auto it = byName().find(nameOrPath); it != byName().end()) return it->second;
    if (auto it = byPath().find(nameOrPath); it != byPath().end()) return it->second;
    return load(nameOrPath);
}

}  // namespace platform
