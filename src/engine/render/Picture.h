#pragma once
// A picture: RGBA pixels kept in memory (an SDL surface) plus the GPU texture made from them on first
// draw. Pictures come from the PNGs rasterized from assets/art/ at build time, or from rendered text.
// Keeping the pixels lets any renderer (the window's, or the software one of a screenshot) draw it.
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Picture {
  public:
    /// Takes ownership of `surface`, converting it to 32-bit RGBA when needed. Null when `surface` is null.
    static std::shared_ptr<Picture> FromSurface(SDL_Surface* surface, std::string name);
    /// Reads a PNG file. Null on failure, with `error` naming the file and the fault.
    static std::shared_ptr<Picture> LoadPng(const std::string& path, std::string& error);
    /// A `w` x `h` picture of one colour (0xRRGGBBAA). For placeholders and tests.
    static std::shared_ptr<Picture> Solid(int w, int h, unsigned rgba, std::string name);

    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    /// Size in pixels (the picture's native size).
    int Width() const { return width; }
    int Height() const { return height; }
    /// Resource path or a description, for messages.
    const std::string& Name() const { return name; }
    SDL_Surface* Surface() const { return surface; }

    /// Swaps in new pixels (text that changed); the texture is rebuilt at the next draw.
    void Replace(SDL_Surface* newSurface);

  private:
    Picture() = default;
    friend class RenderDevice;

    SDL_Surface* surface = nullptr;
    int width = 0, height = 0;
    std::string name;
    // The texture belongs to one renderer; `textureOwner` expires when that renderer is gone (SDL then
    // has freed the texture with it), so a stale pointer is never used or freed twice.
    mutable SDL_Texture* texture = nullptr;
    mutable std::weak_ptr<void> textureOwner;
};

} // namespace engine
