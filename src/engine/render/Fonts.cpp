/*
 * Keeps one TTF_Font per pixel size in `bySize` and rasterizes text with it. Open starts SDL_ttf
 * once, tries the file at size 32 and makes that font the first entry of a fresh cache; At adds
 * other sizes on demand, and Render and LineHeight go through At. Until an Open succeeds they give
 * null or 0.
 */
#include "engine/render/Fonts.h"

#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

// The fonts are closed before TTF_Quit, which runs only if this object started the library.
Fonts::~Fonts() {
    for (auto& [size, font] : bySize)
        TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit();
}

bool Fonts::Open(std::string& error) {
    auto found = FindCjkFont(error);
    if (!found) return false;
    return Open(*found, error);
}

bool Fonts::Open(const FontFile& f, std::string& error) {
    if (!ttfStarted) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start the text renderer: ") + TTF_GetError();
            return false;
        }
        ttfStarted = true;
    }
    // The new font is opened and checked before the old ones are closed, so a failed Open leaves
    // the current font usable.
    TTF_Font* probe = TTF_OpenFontIndex(f.path.c_str(), 32, f.faceIndex);
    if (!probe) {
        error = "cannot open the font " + f.path + ": " + TTF_GetError() + "; install the Debian package " +
                kCjkFontPackage;
        return false;
    }
    if (!TTF_GlyphIsProvided32(probe, 0x5173)) {
        TTF_CloseFont(probe);
        error = "the font " + f.path + " has no Chinese glyphs; install the Debian package " +
                std::string(kCjkFontPackage);
        return false;
    }
    // Pointers handed out earlier by At become invalid here.
    for (auto& [size, font] : bySize)
        TTF_CloseFont(font);
    bySize.clear();
    bySize[32] = probe;
    file = f;
    return true;
}

TTF_Font* Fonts::At(int pixelSize) {
    if (!IsOpen()) return nullptr;
    // The clamped size is also the map key: requests for 600 and 900 share the entry for 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = bySize.find(pixelSize); it != bySize.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.faceIndex);
    // A failure is not remembered, so the next call for this size tries, and logs, again.
    if (!font) {
        Log::Error("cannot open the font at size " + std::to_string(pixelSize) + ": " + TTF_GetError());
        return nullptr;
    }
    bySize[pixelSize] = font;
    return font;
}

int Fonts::LineHeight(int pixelSize) {
    TTF_Font* font = At(pixelSize);
    return font ? TTF_FontLineSkip(font) : 0;
}

SDL_Surface* Fonts::Render(const std::string& utf8, int pixelSize, int wrapWidth, TextAlign align) {
    if (utf8.empty()) return nullptr;
    TTF_Font* font = At(pixelSize);
    if (!font) return nullptr;
    // Alignment is a setting of the font object, which all texts of this size share, so it is set
    // anew before each render.
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    // With a width of 0 the wrapped call breaks only at '\n'; the plain call draws a single line.
    bool multiLine = wrapWidth > 0 || utf8.find('\n') != std::string::npos;
    SDL_Surface* s = multiLine
                         ? TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, std::max(0, wrapWidth))
                         : TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
    if (!s) Log::Error(std::string("cannot render a text: ") + TTF_GetError());
    return s;
}

} // namespace engine
