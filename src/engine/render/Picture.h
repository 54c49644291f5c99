#pragma once
// A picture: RGBA pixels (an SDL surface) plus the GPU texture made from them on first draw. Pictures come
// from the PNGs rasterized from assets/art/ at build time, or from rendered text. A picture of a file
// knows its size from the file's header and decodes its pixels only when a renderer first draws it, so a
// run that never draws (the simulator, most tests) never pays for decoding; once its texture is made the
// pixels are let go again, and read back from the file if another renderer (a screenshot) needs them.
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Picture {
  public:
    /// Takes ownership of `surface`, converting it to 32-bit RGBA when needed. Null when `surface` is null.
    static std::shared_ptr<Picture> FromSurface(SDL_Surface* surface, std::string name);
    /// Reads a PNG file, pixels and all. Null on failure, with `error` naming the file and the fault.
    static std::shared_ptr<Picture> LoadPng(const std::string& path, std::string& error);
    /// A picture of a PNG file whose pixels are decoded on first use; only the header is read now. Null
    /// when the file cannot be read or is no PNG, with `error` naming the file and the fault.
    static std::shared_ptr<Picture> OpenPng(const std::string& path, std::string& error);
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
    /// The pixels, decoded now if they are not in memory. Null when a file's pixels cannot be decoded
    /// (logged once).
    SDL_Surface* Surface() const;
    /// Whether the pixels are in memory now.
    bool HasPixels() const { return surface != nullptr; }

    /// Swaps in new pixels (text that changed); the texture is rebuilt at the next draw.
    void Replace(SDL_Surface* newSurface);

  private:
    Picture() = default;
    friend class RenderDevice;

    /// Lets go of the pixels of a picture that can read them back from its file.
    void DropPixels() const;

    mutable SDL_Surface* surface = nullptr;
    int width = 0, height = 0;
    std::string name;
    std::string file; // the PNG the pixels come from; empty for pixels made in memory
    mutable bool decodeFailed = false;
    // The texture belongs to one renderer; `textureOwner` expires when that renderer is gone (SDL then
    // has freed the texture with it), so a stale pointer is never used or freed twice.
    mutable SDL_Texture* texture = nullptr;
    mutable std::weak_ptr<void> textureOwner;
};

} // namespace engine
