/*
 * Holds a frame's geometry, sorts it into drawing order, draws it and finds what lies under a
 * pixel. Renderers' item ranges and nested scopes are entered into scopes, and Resolve flattens a
 * scope into `order`. Submit and TopmostAt both read `order`, so they see nothing until Resolve
 * has run. Clear starts the next frame but keeps the allocated memory.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

bool DrawItem::Contains(float x, float y) const {
    if (!(flags & HasCorners)) return false;
    // Inside a convex quad when on the same side of all four edges (either winding: mirrored pictures
    // wind the other way). Points on an edge count as inside.
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        float ax = corners[2 * i], ay = corners[2 * i + 1];
        // The modulo closes the outline: for i = 3 the next corner is at indices 0 and 1.
        float bx = corners[(2 * i + 2) % 8], by = corners[(2 * i + 3) % 8];
        float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        if (cross > 0) anyPositive = true;
        if (cross < 0) anyNegative = true;
    }
    if (anyPositive && anyNegative) return false;
    // A quad squashed to a line or a point has no inside.
    float area = 0;
    // Sums twice the signed area. It is needed because a point on the line of a squashed quad
    // gives four zero cross products and passes the side test.
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        area += corners[2 * i] * corners[2 * j + 1] - corners[2 * j] * corners[2 * i + 1];
    }
    return area != 0;
}

DrawList::DrawList() {
    vertices.reserve(4096);
    indices.reserve(6144);
    items.reserve(1024);
    order.reserve(1024);
}

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    items.clear();
    order.clear();
    passes.clear();
    // Scopes are emptied rather than destroyed, so their entry buffers are reused; scopeCount
    // tells how many are in use.
    for (int i = 0; i < scopeCount; ++i)
        scopes[i].entries.clear();
    scopeCount = 0;
    nextSeq = 0;
}

int DrawList::NewScope(bool sorted) {
    // Growing may move the scopes, so callers get an index, and the reference is taken only
    // afterwards.
    if (scopeCount == static_cast<int>(scopes.size())) scopes.emplace_back();
    Scope& s = scopes[scopeCount];
    s.entries.clear();
    s.sorted = sorted;
    return scopeCount++;
}

void DrawList::AddItems(int scope, int ord, float depth, std::uint32_t firstItem, std::uint32_t endItem) {
    if (firstItem == endItem) return;
    scopes[scope].entries.push_back({ord, depth, nextSeq++, -1, firstItem, endItem});
}

void DrawList::AddScope(int scope, int ord, float depth, int child) {
    scopes[scope].entries.push_back({ord, depth, nextSeq++, child, 0, 0});
}

// Appends, so resolving a scope twice would list its items twice. A nested scope's items stay
// together, and nothing from outside lands between them. Scopes must not contain each other in a
// circle, or the recursion would not end.
void DrawList::Resolve(int scope) {
    Scope& s = scopes[scope];
    if (s.sorted)
        std::sort(s.entries.begin(), s.entries.end(), [](const Entry& a, const Entry& b) {
            // Entries (order 0, depth 5), (0, 9), (1, 20) come out as (0, 9), (0, 5), (1, 20):
            // larger depths are drawn first within an order. The sequence number settles ties,
            // since std::sort is not stable.
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.seq < b.seq;
        });
    // Index loop: resolving a child never adds entries to this scope, but keep it robust to reallocation.
    for (std::size_t i = 0; i < scopes[scope].entries.size(); ++i) {
        const Entry e = scopes[scope].entries[i];
        if (e.child >= 0)
            Resolve(e.child);
        else
            for (std::uint32_t k = e.firstItem; k < e.endItem; ++k)
                order.push_back(k);
    }
}

void DrawList::Submit(RenderDevice& device) const {
    for (const Pass& pass : passes) {
        if (pass.clear) device.Clear(pass.clearColor);
        for (std::uint32_t i = pass.first; i < pass.first + pass.count; ++i) {
            const DrawItem& item = items[order[i]];
            // An item without indices draws nothing but can still be found by TopmostAt.
            if (item.indexCount == 0) continue;
            device.Triangles(item.picture, vertices.data() + item.firstVertex,
                             static_cast<int>(item.vertexCount), indices.data() + item.firstIndex,
                             static_cast<int>(item.indexCount));
        }
    }
    device.Flush();
}

const DrawItem* DrawList::TopmostAt(float x, float y) const {
    // Interface items are searched first, so one wins even over a world object drawn after it. The
    // result points into `items` and is valid only until that list changes.
    for (int pass = 0; pass < 2; ++pass) {
        bool wantInterface = pass == 0;
        for (std::size_t i = order.size(); i-- > 0;) {
            const DrawItem& item = items[order[i]];
            if (!(item.flags & (DrawItem::Target | DrawItem::Blocks))) continue;
            if (static_cast<bool>(item.flags & DrawItem::Interface) != wantInterface) continue;
            if (item.Contains(x, y)) return &item;
        }
    }
    return nullptr;
}

} // namespace engine
