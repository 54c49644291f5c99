#pragma once
// The interface font (found by FindCjkFont) opened once per pixel size, and text rasterizing: UTF-8 to
// white pixels with alpha, which the draw colours per vertex, so a colour change never re-renders.
#include "engine/render/FontLocator.h"

#include <map>
#include <string>

struct SDL_Surface;
using TTF_Font = struct _TTF_Font;

namespace engine {

enum class TextAlign { Left, Center, Right };

class Fonts {
  public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Finds and opens the font. False with a message naming the package to install when none fits.
    bool Open(std::string& error);
    /// Opens a given font file (tests, tools).
    bool Open(const FontFile& file, std::string& error);
    bool IsOpen() const { return !file.path.empty(); }
    const FontFile& File() const { return file; }

    /// The font at `pixelSize` (1..512), opened on first use. Null when closed or on failure.
    TTF_Font* At(int pixelSize);
    /// Renders text in white: lines split at '\n' and, when `wrapWidth` > 0, wrapped to that many pixels
    /// (Chinese text wraps between characters). Null for empty text or on failure. Caller owns the surface.
    SDL_Surface* Render(const std::string& utf8, int pixelSize, int wrapWidth, TextAlign align);
    /// Line height in pixels at that size.
    int LineHeight(int pixelSize);

  private:
    FontFile file;
    std::map<int, TTF_Font*> bySize;
    bool ttfStarted = false;
};

} // namespace engine
