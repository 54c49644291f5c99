/*
 * Turns a world's node tree into an ordered list of draw items, which is either submitted to a
 * device or searched for what lies under a point. Layout places the interface rectangles and
 * gathers the cameras; Collect runs it again, then walks the tree once per camera and once more
 * for overlay canvases, with Walk carrying the state of the pass down the recursion. Hit tests
 * take the same walk but keep rectangles instead of vertices, so picking follows the drawing
 * order. A registry finds the system that belongs to a world.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/DrawCollector.h"
#include "engine/render/Graphic.h"
#include "engine/render/Picture.h"
#include "engine/render/PointerTarget.h"
#include "engine/render/RectTransform.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {
namespace {

// One world at a time in practice, but tests make and drop several in a row.
std::vector<std::pair<const World*, RenderSystem*>>& Registry() {
    static std::vector<std::pair<const World*, RenderSystem*>> registry;
    return registry;
}

// The x/y part of a node matrix: the scene is drawn straight along z, so z only orders.
Transform2D To2D(const Mat4& m) {
    // Row 3 of the matrix holds the translation, which becomes the last two values here.
    return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]};
}

unsigned char Channel(float v) {
    // Clamping first keeps a colour outside 0..1 from wrapping in the cast; 0.5 gives 127.5, which
    // rounds to 128.
    return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.f));
}

Rgba8 ToRgba8(Color c, float alpha) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alpha)};
}

bool IsOn(const Component* c) {
    return c && c->Enabled();
}

} // namespace

// ---- DrawCollector --------------------------------------------------------------------------------------

void DrawCollector::Quad(const Picture* picture, const Transform2D& m, float x0, float y0, float x1, float y1,
                         float u0, float v0, float u1, float v1, Color color) {
    DrawItem item;
    item.picture = picture;
    item.node = node;
    // Local space is y up: the picture's top row (v0) belongs to the larger y.
    m.Apply(x0, y1, item.corners[0], item.corners[1]);
    m.Apply(x1, y1, item.corners[2], item.corners[3]);
    m.Apply(x1, y0, item.corners[4], item.corners[5]);
    m.Apply(x0, y0, item.corners[6], item.corners[7]);
    item.flags = DrawItem::HasCorners;
    Rgba8 c = ToRgba8(color, alpha);
    // A fully transparent quad, or one made for a hit test, gets no vertices but is still listed
    // with its corners, so it can be marked as a target or measured while drawing nothing.
    if (c.a > 0 && !forHitTest) {
        item.firstVertex = static_cast<std::uint32_t>(list->vertices.size());
        item.firstIndex = static_cast<std::uint32_t>(list->indices.size());
        SDL_Color sc{c.r, c.g, c.b, c.a};
        const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
        for (int i = 0; i < 4; ++i)
            list->vertices.push_back(
                {{item.corners[2 * i], item.corners[2 * i + 1]}, sc, {uv[2 * i], uv[2 * i + 1]}});
        // Indices count from the item's own first vertex, not from the start of the shared list;
        // firstVertex holds that offset.
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        list->indices.insert(list->indices.end(), quad, quad + 6);
        item.vertexCount = 4;
        item.indexCount = 6;
    }
    list->items.push_back(item);
}

void DrawCollector::TrianglesWorld(const Picture* picture, const float* xy, const float* uv,
                                   const Color* colors, int vertexCount, const int* idx, int indexCount) {
    // Meshes leave nothing behind in a hit test, so a node drawn only with them cannot be picked
    // or measured by its shape.
    if (forHitTest || vertexCount <= 0 || indexCount <= 0) return;
    DrawItem item;
    item.picture = picture;
    item.node = node;
    item.firstVertex = static_cast<std::uint32_t>(list->vertices.size());
    item.firstIndex = static_cast<std::uint32_t>(list->indices.size());
    for (int i = 0; i < vertexCount; ++i) {
        SDL_Vertex v;
        // Positions are already in world space, so the node's own transform must not be applied
        // again.
        worldToPixels.Apply(xy[2 * i], xy[2 * i + 1], v.position.x, v.position.y);
        Rgba8 c = ToRgba8(colors[i], alpha);
        v.color = {c.r, c.g, c.b, c.a};
        v.tex_coord = {uv[2 * i], uv[2 * i + 1]};
        list->vertices.push_back(v);
    }
    list->indices.insert(list->indices.end(), idx, idx + indexCount);
    item.vertexCount = static_cast<std::uint32_t>(vertexCount);
    item.indexCount = static_cast<std::uint32_t>(indexCount);
    list->items.push_back(item);
}

// Marks whichever item was added last, so it has to follow the matching Quad call directly. A mesh
// has no corners and is passed over.
void DrawCollector::MarkLastAsTarget(Node* target, bool interfaceElement, bool blocks) {
    if (list->items.empty()) return;
    DrawItem& item = list->items.back();
    if (!(item.flags & DrawItem::HasCorners)) return;
    item.target = target;
    item.flags |= DrawItem::Target;
    if (interfaceElement) item.flags |= DrawItem::Interface;
    if (blocks) item.flags |= DrawItem::Blocks;
}

// ---- RenderSystem -----------------------------------------------------------------------------------------

struct RenderSystem::Walk {
    DrawList* list = nullptr;
    DrawCollector collector;
    Camera* camera = nullptr; // null in the overlay pass
    bool overlayPass = false;
    bool forHitTest = false;
    // WalkCanvasRoot replaces this while it walks a screen canvas and puts it back afterwards.
    Transform2D spaceToPixels; // world (or screen-canvas) space to pixels
    float cameraZ = 0;
};

RenderSystem::RenderSystem(World& world) : world_(world), texts_(fonts_) {
    Registry().emplace_back(&world_, this);
    // Both hooks capture this object, so the destructor has to remove them before it goes.
    layoutHook_ = world_.AddStageHook(FrameStage::Input, [this] { Layout(); });
    renderHook_ = world_.AddStageHook(FrameStage::Render, [this] { texts_.EndFrame(); });
}

RenderSystem::~RenderSystem() {
    world_.RemoveStageHook(layoutHook_);
    world_.RemoveStageHook(renderHook_);
    auto& r = Registry();
    std::erase_if(r, [this](const auto& e) { return e.second == this; });
}

RenderSystem* RenderSystem::For(const World* world) {
    if (!world) return nullptr;
    // Should one world have two systems, the one registered first is returned.
    for (auto& [w, rs] : Registry())
        if (w == world) return rs;
    return nullptr;
}

void RenderSystem::SetNativeScreen(int width, int height, float dpi) {
    if (width < 1 || height < 1) return;
    nativeWidth_ = width;
    nativeHeight_ = height;
    if (dpi > 0) dpi_ = dpi;
    // The render width is fixed and the height follows the shape of the screen: 1440 x 3200 gives
    // 1080 x 2400. An extremely wide screen would come out at height 0, hence the lower bound of
    // 1.
    width_ = 1080;
    height_ = static_cast<int>(1080.0 * height / width);
    if (height_ < 1) height_ = 1;
}

void RenderSystem::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
}

// ---- layout
// ---------------------------------------------------------------------------------------------------

void RenderSystem::Layout() {
    cameras_.clear();
    for (Node* root : world_.Roots())
        LayoutNode(root, false, {}, {});
    // By depth, scene order among equals. Insertion sort: a scene has a camera or two, and a stable sort's
    // scratch buffer would be a heap allocation every frame.
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    // Has to come after the sort, because the search takes the first match in depth order.
    main_ = FindMainCamera();
}

// Hands each child the size of the rectangle it sits in and the distance of that rectangle's
// origin from its bottom-left corner. An inactive node ends the descent, so cameras below it are
// not listed and rectangles below it keep their last layout.
void RenderSystem::LayoutNode(Node* node, bool inCanvas, Vec2 parentSize, Vec2 parentPivotOffset) {
    if (!node->ActiveSelf()) return;
    if (Camera* cam = node->GetComponent<Camera>(); IsOn(cam)) cameras_.emplace_back(cam);

    Vec2 size = parentSize, pivotOffset = parentPivotOffset;
    RectTransform* rt = node->GetComponent<RectTransform>();
    // A canvas inside another canvas is not a new root; its node is laid out like any other
    // element.
    Canvas* canvas = inCanvas ? nullptr : node->GetComponent<Canvas>();
    if (IsOn(canvas)) {
        inCanvas = true;
        if (canvas->mode == CanvasMode::World) {
            // Against an empty parent the anchor point is zero and the size is plain sizeDelta, so
            // the node stays where the scene put it.
            if (rt) rt->Place({}, {});
            size = rt ? rt->Size() : Vec2{};
        } else {
            size = {static_cast<float>(width_), static_cast<float>(height_)};
            if (rt) {
                // The size is written directly instead of through Place: the canvas covers the
                // whole screen whatever its anchors say, and its node is not moved.
                rt->size_ = size;
                rt->laidOut_ = true;
            }
        }
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        pivotOffset = {pivot.x * size.x, pivot.y * size.y};
    } else if (inCanvas) {
        if (rt) {
            rt->Place(parentSize, parentPivotOffset);
            size = rt->Size();
            pivotOffset = {rt->pivot.x * size.x, rt->pivot.y * size.y};
        } else {
            // A plain node inside an interface passes its parent's rectangle on, seen from itself.
            Vec3 p = node->LocalPosition();
            // With a parent offset of 500 and this node at x 40 the children get 540, so their
            // anchors still land in the parent's rectangle although their positions count from
            // this node.
            pivotOffset = parentPivotOffset + Vec2{p.x, p.y};
        }
    } else if (!node->ChildCount()) {
        return;
    }
    for (Node* child : node->Children())
        LayoutNode(child, inCanvas, size, pivotOffset);
}

// A camera flagged as main wins, the lowest depth first among several; without a flagged one the
// camera of lowest depth is used.
Camera* RenderSystem::FindMainCamera() const {
    Camera* first = nullptr;
    for (const Handle<Camera>& h : cameras_) {
        Camera* c = h.get();
        if (!c) continue;
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

Camera* RenderSystem::MainCamera() const {
    // The stored camera is reused only while it is flagged as main. One chosen as a mere fallback
    // fails this test, so the search is repeated on each call and a camera flagged later is
    // noticed.
    if (Camera* c = main_.get(); c && c->IsActiveAndEnabled() && c->isMain) return c;
    // Not laid out since the scene changed (called from a scene builder or a Start): search now.
    Camera* first = nullptr;
    for (Camera* c : world_.FindAll<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->isMain) return main_ = c, c;
        if (!first) first = c;
    }
    main_ = first;
    return first;
}

// ---- collection -------------------------------------------------------------------------------------------

void RenderSystem::Collect(DrawList& out, bool forHitTest) {
    // The scene may have changed since the layout of the input stage, and the passes below rely on
    // a current, sorted camera list.
    Layout();
    out.Clear();
    Walk w;
    w.list = &out;
    w.forHitTest = forHitTest;
    w.collector.list = &out;
    w.collector.forHitTest = forHitTest;
    // Hit tests go without fonts, since they need only rectangles and no glyphs.
    if (!forHitTest && fonts_.IsOpen()) {
        w.collector.fontsPtr = &fonts_;
        w.collector.textsPtr = &texts_;
    }

    // Draw cameras by depth; overlays last. The frame starts cleared unless the first camera clears it.
    bool cleared = false;
    for (const Handle<Camera>& h : cameras_) {
        Camera* cam = h.get();
        if (!cam) continue;
        DrawList::Pass pass;
        pass.first = static_cast<std::uint32_t>(out.order.size());
        pass.clear = true;
        pass.clearColor = cam->clear ? ToRgba8(cam->backgroundColor, 1) : ToRgba8(clearColor, 1);
        // A camera that does not clear draws over the earlier ones. If it is the first, it still
        // clears, using the system's clearColor, so nothing of the previous frame shows through.
        if (!cam->clear && cleared) pass.clear = false;
        cleared = true;
        out.passes.push_back(pass);
        w.camera = cam;
        w.overlayPass = false;
        w.spaceToPixels = cam->WorldToPixels(width_, height_);
        w.cameraZ = cam->node()->WorldPosition().z;
        w.collector.worldToPixels = w.spaceToPixels;
        w.collector.pixelsPerUnit = cam->PixelsPerUnit(height_);
        CollectPass(w);
        // A pass is the stretch of out.order that CollectPass added. The pass was copied into the
        // list beforehand, so the count must be written to that copy.
        out.passes.back().count = static_cast<std::uint32_t>(out.order.size()) - out.passes.back().first;
    }
    DrawList::Pass overlay;
    overlay.first = static_cast<std::uint32_t>(out.order.size());
    // Without any camera this is the only pass, and it then has to clear the frame itself.
    overlay.clear = !cleared;
    overlay.clearColor = ToRgba8(clearColor, 1);
    out.passes.push_back(overlay);
    w.camera = nullptr;
    w.overlayPass = true;
    // No world content is drawn in this pass, and each screen canvas sets its own mapping in
    // WalkCanvasRoot.
    w.spaceToPixels = {};
    w.cameraZ = 0;
    w.collector.worldToPixels = {};
    w.collector.pixelsPerUnit = 1;
    CollectPass(w);
    out.passes.back().count = static_cast<std::uint32_t>(out.order.size()) - out.passes.back().first;
}

void RenderSystem::CollectPass(Walk& w) {
    int root = w.list->NewScope(true);
    Mat4 identity;
    for (Node* node : world_.Roots())
        WalkNode(w, node, identity, root, 1.f, true, false);
    // Draw order can be settled only after the whole walk, because a node met late may belong
    // behind one met early.
    w.list->Resolve(root);
}

// Works out the node's transform and inherited state, then hands it to the one branch that fits:
// element of a canvas, root of a canvas, or world content. An inactive node hides its whole
// subtree.
void RenderSystem::WalkNode(Walk& w, Node* node, const Mat4& parentToSpace, int scope, float alpha,
                            bool raycasts, bool inCanvas) {
    if (!node->ActiveSelf()) return;
    Mat4 toSpace =
        parentToSpace * Mat4::TRS(node->LocalPosition(), node->LocalRotation(), node->LocalScale());

    // Groups multiply on the way down: 0.5 inside 0.5 draws at 0.25. Once a group switches
    // raycasts off, no group below it can switch them on again.
    if (CanvasGroup* group = node->GetComponent<CanvasGroup>(); IsOn(group)) {
        alpha *= Clamp01(group->alpha);
        raycasts = raycasts && group->blocksRaycasts;
    }
    // Tested before the canvas check, so a nested canvas is treated as a plain element here just
    // as in LayoutNode.
    if (inCanvas) {
        WalkCanvasElement(w, node, toSpace, scope, alpha, raycasts);
        return;
    }
    if (Canvas* canvas = node->GetComponent<Canvas>(); IsOn(canvas)) {
        WalkCanvasRoot(w, node, *canvas, toSpace, scope, alpha, raycasts);
        return;
    }
    if (w.overlayPass) {
        // The overlay pass looks only for screen canvases.
        for (Node* child : node->Children())
            WalkNode(w, child, toSpace, scope, alpha, raycasts, false);
        return;
    }
    // World content: sorted within the scope by order, then farther from the camera first.
    float depth = toSpace.m[3][2] - w.cameraZ;
    // The scope is switched before the node's own renderable is collected. The node and its
    // subtree therefore sort among themselves and take a single place in the outer scope, so
    // nothing from outside slips between them.
    if (SortingGroup* group = node->GetComponent<SortingGroup>(); IsOn(group)) {
        int child = w.list->NewScope(true);
        w.list->AddScope(scope, group->sortingOrder, depth, child);
        scope = child;
    }
    if (Renderable* r = node->GetComponent<Renderable>(); IsOn(r)) {
        w.collector.node = node;
        w.collector.alpha = alpha;
        w.collector.nodeToPixels = w.spaceToPixels * To2D(toSpace);
        auto first = static_cast<std::uint32_t>(w.list->items.size());
        r->Collect(w.collector);
        // Everything the renderable appended since `first` becomes one entry, so its parts stay
        // together when sorted.
        w.list->AddItems(scope, r->sortingOrder, depth, first,
                         static_cast<std::uint32_t>(w.list->items.size()));
    }
    for (Node* child : node->Children())
        WalkNode(w, child, toSpace, scope, alpha, raycasts, false);
}

void RenderSystem::WalkCanvasElement(Walk& w, Node* node, const Mat4& toSpace, int scope, float alpha,
                                     bool raycasts) {
    // Inside a canvas: hierarchy order, each element's rectangle from its RectTransform.
    w.collector.node = node;
    w.collector.alpha = alpha;
    w.collector.nodeToPixels = w.spaceToPixels * To2D(toSpace);
    auto first = static_cast<std::uint32_t>(w.list->items.size());
    if (Graphic* g = node->GetComponent<Graphic>(); IsOn(g)) {
        RectTransform* rt = node->GetComponent<RectTransform>();
        // A graphic without a RectTransform gets an empty rectangle.
        Rect rect = rt ? rt->LocalRect() : Rect{};
        if (w.forHitTest) {
            // Only the rectangle matters here: it is what catches the pointer.
            w.collector.Quad(nullptr, w.collector.nodeToPixels, rect.x, rect.y, rect.XMax(), rect.YMax(), 0,
                             0, 1, 1, Color::Clear());
            // Each enabled graphic leaves its rectangle in the list, which lets ScreenCentreOf
            // measure it, but only one that accepts raycasts, with no group above refusing them,
            // is marked as a target.
            if (g->raycastTarget && raycasts) w.collector.MarkLastAsTarget(node, true, true);
        } else {
            g->CollectInCanvas(w.collector, rect);
        }
    }
    if (Renderable* r = node->GetComponent<Renderable>(); IsOn(r)) r->Collect(w.collector);
    // Graphic and renderable form one entry, added before the children so that these come later
    // and lie on top. Order and depth are 0 throughout, so a renderable's sortingOrder has no
    // effect inside a canvas.
    w.list->AddItems(scope, 0, 0, first, static_cast<std::uint32_t>(w.list->items.size()));
    for (Node* child : node->Children())
        WalkNode(w, child, toSpace, scope, alpha, raycasts, true);
}

void RenderSystem::WalkCanvasRoot(Walk& w, Node* node, Canvas& canvas, const Mat4& toSpace, int scope,
                                  float alpha, bool raycasts) {
    bool screenSpace = canvas.mode != CanvasMode::World;
    Camera* cam = nullptr;
    if (canvas.mode == CanvasMode::Camera) {
        cam = canvas.camera.get();
        // A canvas whose own camera is gone or switched off moves to the main camera.
        if (!cam || !cam->IsActiveAndEnabled()) cam = MainCamera();
    }
    // A camera canvas without any camera falls back to an overlay, as players would expect to see it.
    bool overlay = canvas.mode == CanvasMode::ScreenOverlay || (canvas.mode == CanvasMode::Camera && !cam);
    // The same canvas is met in each pass, and these two tests decide where it is drawn: an
    // overlay in the last pass, a camera canvas in the pass of its camera, a world canvas in the
    // pass of each camera.
    if (overlay != w.overlayPass) return;
    if (canvas.mode == CanvasMode::Camera && cam != w.camera) return;

    Transform2D savedSpace = w.spaceToPixels;
    Mat4 rootSpace = toSpace;
    float depth = 0;
    if (screenSpace) {
        // Canvas pixels are render pixels, y up, measured from the canvas pivot.
        RectTransform* rt = node->GetComponent<RectTransform>();
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        // On a 1080 x 2400 screen with a centred pivot, canvas point (0, 0) lands on pixel (540,
        // 1200), and y 1200 on the top row, 0.
        w.spaceToPixels = {
            1, 0, 0, -1, pivot.x * static_cast<float>(width_), (1 - pivot.y) * static_cast<float>(height_)};
        // The canvas node's own position, rotation and scale are dropped, so the canvas fills the
        // screen wherever the node stands; its children build on this.
        rootSpace = Mat4();
        // The plane distance stands in for the distance in z, so a camera canvas sorts among world
        // nodes as if it lay that far from the camera.
        depth = overlay ? 0 : canvas.planeDistance;
    } else {
        depth = toSpace.m[3][2] - w.cameraZ;
    }
    int child = w.list->NewScope(false);
    w.list->AddScope(scope, canvas.sortingOrder, depth, child);

    // The canvas node itself may carry a picture (a full-screen background).
    WalkCanvasElement(w, node, rootSpace, child, alpha, raycasts);
    // Siblings walked after this canvas need the mapping of the pass again.
    w.spaceToPixels = savedSpace;
}

void RenderSystem::Render(RenderDevice& device) {
    Collect(frame_, false);
    frame_.Submit(device);
}

// ---- pointer
// ------------------------------------------------------------------------------------------------

HitResult RenderSystem::HitTest(Vec2 pixel) {
    // Fills a list separate from the one Render uses, so a hit test leaves the collected frame
    // alone.
    Collect(hits_, true);
    HitResult r;
    const DrawItem* item = hits_.TopmostAt(pixel.x, pixel.y);
    if (!item) return r;
    // The node set by MarkLastAsTarget goes before the one that was being collected. The handler
    // search climbs from there and gives null when no parent has one.
    r.hit = item->target ? item->target : item->node;
    r.interfaceElement = (item->flags & DrawItem::Interface) != 0;
    r.handler = NearestPointerHandler(r.hit);
    return r;
}

// Tries three sources in turn: the node's own quads, those of its descendants, and last its world
// position seen through the main camera. An inactive node, or one with no quads and no camera,
// gives no result.
std::optional<Vec2> RenderSystem::ScreenCentreOf(Node* node) {
    if (!node || !node->ActiveInHierarchy()) return std::nullopt;
    Collect(hits_, true);
    auto centreOf = [&](bool descendants) -> std::optional<Vec2> {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        for (const DrawItem& item : hits_.items) {
            if (!(item.flags & DrawItem::HasCorners) || !item.node) continue;
            bool match = descendants ? item.node->IsChildOf(node) : item.node == node;
            if (!match) continue;
            for (int i = 0; i < 4; ++i) {
                float x = item.corners[2 * i], y = item.corners[2 * i + 1];
                // The first corner seeds all four bounds; otherwise the initial zeros would pull
                // the box towards the screen's corner.
                if (!any || x < minX) minX = x;
                if (!any || y < minY) minY = y;
                if (!any || x > maxX) maxX = x;
                if (!any || y > maxY) maxY = y;
                any = true;
            }
        }
        if (!any) return std::nullopt;
        // The middle of the box around all matching quads: corners from x 100 to 300 give 200. A
        // node shown by several cameras has all its quads in one box.
        return Vec2{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
    };
    if (auto c = centreOf(false)) return c;
    if (auto c = centreOf(true)) return c;
    if (Camera* cam = MainCamera()) {
        Vec3 s = cam->WorldToScreenPoint(node->WorldPosition(), width_, height_);
        return Vec2{s.x, s.y};
    }
    return std::nullopt;
}

} // namespace engine
