#pragma once
// The root of an interface: its subtree is laid out by RectTransforms in canvas pixels and drawn in
// hierarchy order (a later sibling over an earlier one), after or among the world as `mode` says.
//  - ScreenOverlay: covers the render, drawn over every camera's picture; canvas pixels are render pixels.
//  - Camera: covers the render like an overlay, but is drawn by `camera` (the main camera when empty) and
//    sorts against that camera's world renderers by `sortingOrder`, at `planeDistance` in front of it.
//  - World: a rectangle placed in the world by its node (node scale 0.01 makes 100 canvas pixels one
//    world unit), sorted against world renderers by `sortingOrder` and depth.
// In the first two modes the canvas node's own position and scale are ignored and its rectangle is the
// render resolution; in World mode its RectTransform's size is used as it stands.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Tweenable.h"

namespace engine {

class Camera;

enum class CanvasMode { ScreenOverlay, Camera, World };

class Canvas : public ComponentOf<Canvas> {
  public:
    CanvasMode mode = CanvasMode::ScreenOverlay;
    int sortingOrder = 0;
    Handle<Camera> camera;
    float planeDistance = 100;
};

/// Multiplies the alpha of everything below it; can make a panel ignore the pointer or its buttons
/// refuse clicks. Groups nest by multiplying.
class CanvasGroup : public ComponentOf<CanvasGroup>, public IHasAlpha {
  public:
    float alpha = 1;
    /// False: nothing below catches the pointer (presses fall through to what lies beneath).
    bool blocksRaycasts = true;
    /// False: buttons and toggles below ignore clicks.
    bool interactable = true;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    /// Whether controls on `node` may react: every group from it up is interactable.
    static bool AllowsInteraction(const Node* node);
};

} // namespace engine
