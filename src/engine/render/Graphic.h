#pragma once
// The base of canvas elements that draw (Image, Text): a colour and whether the element catches the
// pointer. An element that catches the pointer blocks everything beneath it, whether or not anything
// handles the press (a transparent full-screen picture is how a panel shields the scene).
#include "engine/render/DrawCollector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tweenable.h"

namespace engine {

class Graphic : public Component, public IHasColor {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    /// A multiplier set by controls (a pressed or disabled button), kept apart from `color` so colour
    /// animations and control states never overwrite each other.
    Color tint = Color::White();

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    /// Adds the element's geometry; `rect` is its rectangle in the node's space (canvas pixels).
    virtual void CollectInCanvas(DrawCollector& out, const Rect& rect) const = 0;

  protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    Color DrawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
};

} // namespace engine
