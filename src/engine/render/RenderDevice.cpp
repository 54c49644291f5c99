#include "engine/render/RenderDevice.h"

#include "engine/io/Log.h"
#include "engine/render/Picture.h"

#include <SDL.h>

namespace engine {

RenderDevice::RenderDevice(SDL_Renderer* r) : renderer(r), life(std::make_shared<int>(0)) {
    vertices.reserve(4096);
    indices.reserve(6144);
}

RenderDevice::~RenderDevice() = default;

SDL_Texture* RenderDevice::TextureOf(const Picture& p) {
    if (p.texture && p.textureOwner.lock() == life) return p.texture;
    // A texture of another renderer is left alone: a dead renderer has freed it already, a live one frees
    // it when it goes. Only tests and tools draw one picture through two renderers.
    SDL_Surface* pixels = p.Surface();
    if (!pixels) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, pixels);
    if (!t) {
        Log::Error("cannot make a texture of " + p.name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    p.texture = t;
    p.textureOwner = life;
    // The texture holds the pixels now; a picture of a file reads them again should it ever need them.
    p.DropPixels();
    return t;
}

void RenderDevice::Clear(Rgba8 c) {
    vertices.clear();
    indices.clear();
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void RenderDevice::Bind(const Picture* picture) {
    if (hasBound && bound == picture) return;
    Flush();
    bound = picture;
    hasBound = true;
}

void RenderDevice::Quad(const Picture* picture, const Transform2D& m, float x0, float y0, float x1, float y1,
                        float u0, float v0, float u1, float v1, Rgba8 color) {
    float xy[8];
    m.Apply(x0, y0, xy[0], xy[1]);
    m.Apply(x1, y0, xy[2], xy[3]);
    m.Apply(x1, y1, xy[4], xy[5]);
    m.Apply(x0, y1, xy[6], xy[7]);
    QuadCorners(picture, xy, u0, v0, u1, v1, color);
}

void RenderDevice::QuadCorners(const Picture* picture, const float xy[8], float u0, float v0, float u1,
                               float v1, Rgba8 color) {
    if (color.a == 0) return;
    Bind(picture);
    int base = static_cast<int>(vertices.size());
    SDL_Color c{color.r, color.g, color.b, color.a};
    vertices.push_back({{xy[0], xy[1]}, c, {u0, v0}});
    vertices.push_back({{xy[2], xy[3]}, c, {u1, v0}});
    vertices.push_back({{xy[4], xy[5]}, c, {u1, v1}});
    vertices.push_back({{xy[6], xy[7]}, c, {u0, v1}});
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i : quad)
        indices.push_back(base + i);
}

void RenderDevice::Triangles(const Picture* picture, const SDL_Vertex* v, int vertexCount, const int* idx,
                             int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Bind(picture);
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), v, v + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        indices.push_back(base + idx[i]);
}

void RenderDevice::Flush() {
    if (indices.empty()) return;
    SDL_Texture* texture = bound ? TextureOf(*bound) : nullptr;
    // A picture whose texture failed is skipped rather than drawn as a coloured block.
    if (!bound || texture) {
        // Plain colour follows the renderer's draw mode, which starts opaque: the dim layers, fades and
        // particles without a picture are as translucent as their colour, as pictures are.
        if (!texture) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        ++drawCalls;
    }
    vertices.clear();
    indices.clear();
}

} // namespace engine
