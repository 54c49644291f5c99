#pragma once
// Texts: UTF-8 (Chinese included) in the interface font, white pixels coloured when drawn.
//  - Text: a label on a canvas, laid out in its RectTransform's rectangle (wrapped to its width unless
//    `wrap` is off) by `alignment` and `verticalAlignment`; `fontSize` is in canvas pixels.
//  - TextMesh: a label in the world at its node; `fontSize` is in pixels of a render at 100 pixels per
//    world unit (fontSize 50 is half a unit tall); the node's origin sits where `alignment` and
//    `verticalAlignment` say (centre by default). Sorted like sprites by `sortingOrder`.
// A label is rasterized only when its text or its size on screen changes; the picture is shared with
// every other label that shows the same text at the same size.
#include "engine/render/Fonts.h"
#include "engine/render/Graphic.h"
#include "engine/render/Picture.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Tweenable.h"

#include <memory>
#include <string>

namespace engine {

enum class VerticalAlign { Top, Middle, Bottom };

/// Shared by both kinds: the text, its size and how it is placed, and the rim and shadow that keep it
/// readable on any background (both off by default; lengths in font pixels, y up).
struct TextStyle {
    std::string text;
    int fontSize = 40;
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    float outlineWidth = 0;
    Color outlineColor{0.1f, 0.08f, 0.12f, 1};
    Vec2 shadowOffset{0, 0};
    Color shadowColor{0, 0, 0, 0};
};

namespace detail {
/// A label's current rendering and what it was made from, so an unchanged label skips the cache lookup.
struct TextRendering {
    std::shared_ptr<Picture> picture;
    std::string text;
    int rasterSize = 0, wrapWidth = 0;
    TextAlign align = TextAlign::Center;
};
} // namespace detail

class Text : public ComponentOf<Text, Graphic>, public TextStyle {
  public:
    bool wrap = true;

    Text() { raycastTarget = false; } // labels let presses through to the button beneath

    void CollectInCanvas(DrawCollector& out, const Rect& rect) const override;

  private:
    mutable detail::TextRendering rendering_; // held so the cache keeps the picture while it shows
};

class TextMesh : public ComponentOf<TextMesh, Renderable>, public TextStyle, public IHasColor {
  public:
    Color color = Color::White();

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    void Collect(DrawCollector& out) const override;

  private:
    mutable detail::TextRendering rendering_;
};

namespace detail {
/// Draws `style` inside `rect` of the current node's space, where one font pixel is `unitsPerFontPixel`
/// node units. `held` keeps the rendered picture between frames.
void CollectText(DrawCollector& out, const TextStyle& style, const Rect& rect, bool wrap,
                 float unitsPerFontPixel, Color color, TextRendering& held);
/// The rasterizing size for a label of `fontSize` drawn at `scale` render pixels per font pixel:
/// sizes snap to steps of a quarter octave so a label under a scale animation re-renders only a few times.
int RasterSize(int fontSize, float scale);
} // namespace detail

} // namespace engine
