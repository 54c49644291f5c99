#pragma once
// One frame's geometry in render pixels and the order it is drawn in. Built by RenderSystem from the
// scene (cameras, canvases, sorting scopes), drawn through a RenderDevice, and searched from the top
// for the object under the pointer.
#include "engine/render/RenderDevice.h"

#include <SDL_render.h>

#include <cstdint>
#include <vector>

namespace engine {

class Node;
class Picture;

struct DrawItem {
    enum Flags : std::uint8_t {
        HasCorners = 1, ///< `corners` hold the pixel quad (quads only; meshes are never targets)
        Target = 2,     ///< a press inside reaches `target`
        Interface = 4,  ///< a canvas element: tested before every world object
        Blocks = 8,     ///< stops the search even when no handler is found above `target`
    };
    const Picture* picture = nullptr;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    Node* node = nullptr;   ///< the node whose component added the item
    Node* target = nullptr; ///< where pointer events start looking for a handler
    float corners[8] = {};  ///< top-left, top-right, bottom-right, bottom-left, in pixels
    std::uint8_t flags = 0;

    bool Contains(float x, float y) const;
};

class DrawList {
  public:
    DrawList();

    void Clear();

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices; ///< relative to the item's firstVertex
    std::vector<DrawItem> items;
    /// Items in drawing order (indices into `items`), after Resolve.
    std::vector<std::uint32_t> order;

    /// A camera's part of the frame: it may clear the target first.
    struct Pass {
        bool clear = false;
        Rgba8 clearColor;
        std::uint32_t first = 0, count = 0; ///< range of `order`
    };
    std::vector<Pass> passes;

    // ---- sorting scopes: a scope holds entries (a renderer's items, or a nested scope) that are ordered
    // by (order, depth descending, insertion) when `sorted`, or kept in insertion order (canvases). ----
    int NewScope(bool sorted);
    void AddItems(int scope, int order, float depth, std::uint32_t firstItem, std::uint32_t endItem);
    void AddScope(int scope, int order, float depth, int child);
    /// Appends the items of `scope` (recursively) to `order` in drawing order.
    void Resolve(int scope);

    /// Draws every pass in order.
    void Submit(RenderDevice& device) const;

    /// The topmost target under the pixel: interface elements first (topmost first), then world objects.
    /// Returns the item or null. A blocking item without a target node is returned too.
    const DrawItem* TopmostAt(float x, float y) const;

  private:
    struct Entry {
        int order;
        float depth;
        std::uint32_t seq;
        int child; ///< >= 0: a nested scope; -1: the item range
        std::uint32_t firstItem, endItem;
    };
    struct Scope {
        std::vector<Entry> entries;
        bool sorted = true;
    };
    std::vector<Scope> scopes;
    int scopeCount = 0;
    std::uint32_t nextSeq = 0;
};

} // namespace engine
