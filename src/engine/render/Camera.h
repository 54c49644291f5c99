#pragma once
// An orthographic camera looking along +z from its node's world position (rotation is not used).
// It shows `orthographicSize` world units above and below its centre; the width follows the render
// aspect. Screen points are render pixels with the origin at the top left (y down); their z is the
// distance in front of the camera, as for the usual engines' ScreenToWorldPoint.
#include "engine/render/Transform2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
  public:
    /// Half the visible height in world units. 9.6 shows a 1080 x 1920 render at 100 pixels per unit.
    float orthographicSize = 9.6f;
    /// Cameras draw in increasing depth; a later one draws over an earlier one.
    float depth = 0;
    /// Fill the frame with `backgroundColor` before drawing (false: draw over earlier cameras).
    bool clear = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// The scene's main camera (the one pointer conversions and camera-mode canvases default to).
    bool isMain = true;

    /// Render pixels per world unit at this render height.
    float PixelsPerUnit(int renderHeight) const;
    /// World space to render pixels for a render of `w` x `h`.
    Transform2D WorldToPixels(int w, int h) const;

    /// With the render size of the world's RenderSystem (1080 x 1920 when there is none).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// With an explicit render size.
    Vec3 WorldToScreenPoint(Vec3 world, int w, int h) const;
    Vec3 ScreenToWorldPoint(Vec3 screen, int w, int h) const;

    /// The main camera of the world (see RenderSystem::MainCamera); null when none.
    static Camera* Main(const World* world);
};

} // namespace engine
