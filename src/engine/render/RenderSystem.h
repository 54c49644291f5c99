#pragma once
// The rendering side of one World: the screen and render resolution, fonts and text cache, the canvas
// layout, and the draw list built from the scene (every active camera draws the world in order of its
// depth; screen-overlay canvases come last, in order of their sorting order). Drawing itself goes
// through a RenderDevice (the window's accelerated renderer, or a software one for PNG output).
//
// Create one per World, after it; components reach it with RenderSystem::For(world()).
// Coordinates: render pixels have the origin at the top left, x right, y down. World space is y up with
// a default scale of 100 render pixels per world unit (a 1080 x 1920 render viewed by a camera of
// orthographic size 9.6).
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Math.h"
#include "engine/scene/World.h"

#include <optional>
#include <string>

namespace engine {

class Camera;
class Canvas;
class DrawCollector;
class RenderDevice;

/// What the pointer finds under a pixel.
struct HitResult {
    Node* hit = nullptr;     ///< the node of the topmost target (null when nothing is there)
    Node* handler = nullptr; ///< the nearest node, from `hit` up, with an enabled IPointerHandler
    bool interfaceElement = false;
};

class RenderSystem {
  public:
    explicit RenderSystem(World& world);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The render system of `world`, or null.
    static RenderSystem* For(const World* world);

    World& world() const { return world_; }

    // ---- screen ------------------------------------------------------------------------------------
    /// The device's screen in pixels: the window at start, or the phone given by --screen.
    int NativeWidth() const { return nativeWidth_; }
    int NativeHeight() const { return nativeHeight_; }
    /// Pixel density of that screen (dots per inch).
    float Dpi() const { return dpi_; }
    /// Sets the native screen; the render resolution becomes 1080 wide with the screen's aspect until
    /// the game sets its own.
    void SetNativeScreen(int width, int height, float dpi);

    /// The resolution the game renders at (the off-screen frame).
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Sets the render resolution (sizes below 1 are ignored). `fullScreen` is remembered for the
    /// shell; on the desktop the player switches with F11 instead.
    void SetResolution(int width, int height, bool fullScreen = false);
    bool FullScreenRequested() const { return fullScreen_; }

    /// Fill colour where no camera draws (and of the letterbox bars).
    Color clearColor{0, 0, 0, 1};

    Fonts& fonts() { return fonts_; }
    TextCache& texts() { return texts_; }

    // ---- frame -------------------------------------------------------------------------------------
    /// Places canvas elements after anchors or canvas sizes changed. Runs at every frame's Input stage
    /// (so Start sees laid-out interface positions) and before every collection.
    void Layout();
    /// Builds a draw list of the scene as it is now. With `forHitTest` no text is rasterized and
    /// pointer targets are marked.
    void Collect(DrawList& out, bool forHitTest);
    /// Builds this frame's list and draws it into `device`, whose target must be Width() x Height().
    void Render(RenderDevice& device);
    /// The list built by the last Render.
    const DrawList& LastFrame() const { return frame_; }

    // ---- pointer -----------------------------------------------------------------------------------
    /// What lies under a render pixel (interface elements above world objects).
    HitResult HitTest(Vec2 pixel);
    /// Centre in render pixels of what the node draws (or, when it draws nothing, of what its
    /// descendants draw; else its position seen by the main camera). Empty for an inactive node.
    std::optional<Vec2> ScreenCentreOf(Node* node);

    /// The camera drawn as the scene's main one: the first active, enabled camera marked `isMain`,
    /// else the first active, enabled camera. Null when there is none.
    Camera* MainCamera() const;

  private:
    struct Walk;
    void CollectPass(Walk& w);
    void WalkNode(Walk& w, Node* node, const Mat4& parentToSpace, int scope, float alpha, bool raycasts,
                  bool inCanvas);
    void WalkCanvasElement(Walk& w, Node* node, const Mat4& toSpace, int scope, float alpha, bool raycasts);
    void WalkCanvasRoot(Walk& w, Node* node, Canvas& canvas, const Mat4& toSpace, int scope, float alpha,
                        bool raycasts);
    void LayoutNode(Node* node, bool inCanvas, Vec2 parentSize, Vec2 parentPivotOffset);
    Camera* FindMainCamera() const;

    World& world_;
    Fonts fonts_;
    TextCache texts_;
    DrawList frame_;
    DrawList hits_;
    int nativeWidth_ = 1080, nativeHeight_ = 1920;
    float dpi_ = 160;
    int width_ = 1080, height_ = 1920;
    bool fullScreen_ = false;
    World::HookId layoutHook_ = 0;
    World::HookId renderHook_ = 0;
    std::vector<Handle<Camera>> cameras_; // active cameras found by the last layout, by depth
    mutable Handle<Camera> main_;
};

} // namespace engine
