#pragma once
// A TrueType face loaded with FreeType. Loaded fonts are known by their
// family name afterwards, so a text format may name one either way.

#include <memory>
#include <string>

namespace platform {

class Font;
using FontPtr = std::shared_ptr<Font>;

class Font {
public:
    // Loads the face at `path`; check valid() (a missing or unreadable file
    // gives an invalid font with an empty name).
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null when the file does not hold a usable face.
    static FontPtr load(const std::string& path);
    // A font loaded before under this family name, else the file at this
    // path (loaded once); null when neither exists.
    static FontPtr find(const std::string& nameOrPath);

    bool valid() const { return face_ != nullptr; }
    // The family name the file reports.
    const std::string& fontName() const { return fontName_; }
    const std::string& path() const { return path_; }
    // The FreeType face (FT_Face), for the text layout.
    void* face() const { return face_; }

private:
    std::string path_;
    std::string fontName_;
    void* face_ = nullptr;
};

}  // namespace platform
