#pragma once
// Draws textured triangles into one SDL renderer, batching consecutive geometry of the same picture into
// one SDL_RenderGeometry call. Coordinates are the renderer's pixels (origin top left, y down).
// This is the one drawing entry point: sprites, texts, particles and skeleton attachments all end here.
#include "engine/render/Transform2D.h"

#include <SDL_render.h>

#include <memory>
#include <vector>

namespace engine {

class Picture;

/// 8-bit colour with straight (not premultiplied) alpha, as SDL takes it per vertex.
struct Rgba8 {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

class RenderDevice {
  public:
    /// Does not own `renderer`; it must outlive the device.
    explicit RenderDevice(SDL_Renderer* renderer);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* Sdl() const { return renderer; }

    /// Fills the current target with one colour (drops anything queued before).
    void Clear(Rgba8 color);
    /// Queues a picture (null: plain colour) stretched over the local rectangle [x0,x1] x [y0,y1] mapped
    /// by `toPixels`, with texture coordinates u0..u1, v0..v1 (0..1; swap them to mirror).
    void Quad(const Picture* picture, const Transform2D& toPixels, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, Rgba8 color);
    /// Queues a quad whose four corners are already in pixels (top-left, top-right, bottom-right,
    /// bottom-left of the picture).
    void QuadCorners(const Picture* picture, const float xy[8], float u0, float v0, float u1, float v1,
                     Rgba8 color);
    /// Queues an indexed triangle list (meshes). Indices refer to `vertices`.
    void Triangles(const Picture* picture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount);
    /// Sends the queued batch to SDL. Called on picture changes and before reading or presenting.
    void Flush();

    /// The texture of a picture for this renderer, made on first use. Null if SDL refuses.
    SDL_Texture* TextureOf(const Picture& picture);

    /// Draw calls sent since construction or the last ResetStats (for benchmarks and checks).
    int DrawCalls() const { return drawCalls; }
    void ResetStats() { drawCalls = 0; }

  private:
    void Bind(const Picture* picture);

    SDL_Renderer* renderer;
    std::shared_ptr<int> life; // pictures hold a weak reference to know their texture is still valid
    const Picture* bound = nullptr;
    bool hasBound = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int drawCalls = 0;
};

} // namespace engine
