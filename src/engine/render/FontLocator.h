#pragma once
// Finds the font for the interface texts, which are Chinese: a fontconfig match for simplified Chinese
// that really holds Chinese glyphs. SDL_ttf has no fallback between fonts, so one font must cover all.
#include <optional>
#include <string>

namespace engine {

struct FontFile {
    std::string path;
    int faceIndex = 0; ///< face within a .ttc collection
};

/// The package that provides a suitable font on Debian; named in the error when no font is found.
inline constexpr const char* kCjkFontPackage = "fonts-wqy-microhei";

/// Asks fontconfig for "sans-serif:lang=zh-cn" and checks that the match covers 关 and the digits.
/// When SPIRE_FONT names a file, that file is used instead (face 0) and checked the same way.
/// On failure returns nothing and sets `error` to a message that names the package to install.
std::optional<FontFile> FindCjkFont(std::string& error);

} // namespace engine
