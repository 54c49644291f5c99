// The web page has no fontconfig and no system fonts it may read: the page's data package carries the
// interface font, cut down at build time to the characters the game's texts use, at SPIRE_WEB_FONT.
#ifdef SPIRE_WEB_FONT

#include "engine/render/FontLocator.h"

#include <filesystem>
#include <system_error>

namespace engine {

std::optional<FontFile> FindCjkFont(std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(SPIRE_WEB_FONT, ec)) {
        error = std::string("the page's data package holds no font at ") + SPIRE_WEB_FONT;
        return std::nullopt;
    }
    return FontFile{SPIRE_WEB_FONT, 0};
}

} // namespace engine

#endif // SPIRE_WEB_FONT
