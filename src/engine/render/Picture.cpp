/*
 * Holds a picture's size and its RGBA pixels, which come from a surface, a solid colour or a PNG.
 * OpenPng reads only the header, and Surface decodes the file when pixels are first asked for;
 * DropPixels may release them again because `file` says where to get them back. Pictures with an
 * empty `file` keep their pixels until Replace or destruction.
 */
#include "engine/render/Picture.h"

#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace engine {
namespace {

// The size of a PNG from its first chunk, which the format requires to be the IHDR (width and height as
// big-endian 32-bit numbers right after its type). False with `error` for anything else.
bool ReadPngSize(const std::string& path, int& width, int& height, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot load picture " + path + ": cannot open the file";
        return false;
    }
    // Holds the signature (8 bytes), the chunk's length and type (4 each), then width and height
    // (4 each), so 24 bytes suffice.
    std::array<unsigned char, 24> head{};
    const std::size_t got = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got < head.size() || !std::equal(kSignature, kSignature + 8, head.begin()) ||
        !std::equal(head.begin() + 12, head.begin() + 16, "IHDR")) {
        error = "cannot load picture " + path + ": not a PNG file";
        return false;
    }
    // Widened to 32 bits unsigned before shifting, as a byte would otherwise become a signed int
    // and overflow at 24. The bytes 00 00 02 80 give 640.
    auto be32 = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The format allows sizes up to 2^31 - 1; no picture of ours comes near what SDL could allocate.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        error = "cannot load picture " + path + ": size " + std::to_string(w) + "x" + std::to_string(h) +
                " out of range";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Takes over the surface passed in: it comes back unchanged if already RGBA, and is freed
// otherwise, even when the conversion fails.
SDL_Surface* ToRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

} // namespace

// Takes ownership of `surface`, also on failure. `file` stays empty, so DropPixels leaves these
// pixels alone.
std::shared_ptr<Picture> Picture::FromSurface(SDL_Surface* surface, std::string name) {
    surface = ToRgba(surface);
    if (!surface) return nullptr;
    std::shared_ptr<Picture> p(new Picture());
    p->surface = surface;
    p->width = surface->w;
    p->height = surface->h;
    p->name = std::move(name);
    return p;
}

std::shared_ptr<Picture> Picture::LoadPng(const std::string& path, std::string& error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        error = "cannot load picture " + path + ": " + IMG_GetError();
        return nullptr;
    }
    // The path serves only as the name here; pixels loaded this way are not decoded again later.
    auto p = FromSurface(s, path);
    if (!p) error = "cannot convert picture " + path + ": " + SDL_GetError();
    return p;
}

std::shared_ptr<Picture> Picture::OpenPng(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (!ReadPngSize(path, w, h, error)) return nullptr;
    std::shared_ptr<Picture> p(new Picture());
    p->width = w;
    p->height = h;
    p->name = path;
    p->file = path;
    return p;
}

SDL_Surface* Picture::Surface() const {
    // A failed decode is remembered, so a broken file is read and logged once instead of at every
    // draw. The pointer returned is valid until DropPixels, Replace or destruction.
    if (surface || file.empty() || decodeFailed) return surface;
    SDL_Surface* decoded = ToRgba(IMG_Load(file.c_str()));
    // The header promised this size, and layout was made with it: pixels of another size are a fault.
    if (decoded && (decoded->w != width || decoded->h != height)) {
        SDL_FreeSurface(decoded);
        decoded = nullptr;
        // Sets the reason that the log line below reads through SDL_GetError.
        SDL_SetError("its pixels are not the size its header gives");
    }
    if (!decoded) {
        decodeFailed = true;
        Log::Error("cannot decode picture " + file + ": " + SDL_GetError());
        return nullptr;
    }
    surface = decoded;
    return surface;
}

void Picture::DropPixels() const {
    if (file.empty() || !surface) return;
    SDL_FreeSurface(surface);
    surface = nullptr;
}

std::shared_ptr<Picture> Picture::Solid(int w, int h, unsigned rgba, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // The colour is packed as 0xRRGGBBAA and each cast keeps the lowest byte: 0xff8000ff gives red
    // 255, green 128, blue 0, alpha 255.
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                             static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba)));
    return FromSurface(s, std::move(name));
}

Picture::~Picture() {
    // SDL frees a renderer's textures along with the renderer, so the texture is destroyed only
    // while `textureOwner` still lives; a second destroy would touch freed memory.
    if (texture && !textureOwner.expired()) SDL_DestroyTexture(texture);
    if (surface) SDL_FreeSurface(surface);
}

void Picture::Replace(SDL_Surface* newSurface) {
    // Converted first, so a null surface or a failed conversion leaves the old picture intact.
    newSurface = ToRgba(newSurface);
    if (!newSurface) return;
    if (texture && !textureOwner.expired()) SDL_DestroyTexture(texture);
    // The old texture shows the old pixels, so it is forgotten together with its owner.
    texture = nullptr;
    textureOwner.reset();
    if (surface) SDL_FreeSurface(surface);
    surface = newSurface;
    // Without this, DropPixels could discard the new pixels and Surface would bring back the old
    // file's.
    file.clear();
    decodeFailed = false;
    width = surface->w;
    height = surface->h;
}

} // namespace engine
