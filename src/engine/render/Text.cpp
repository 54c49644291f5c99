#include "engine/render/Text.h"

#include "engine/render/TextCache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace detail {

int RasterSize(int fontSize, float scale) {
    if (fontSize <= 0 || !(scale > 0)) return 0;
    float step = std::round(std::log2(scale) * 4.f) / 4.f;
    int size = static_cast<int>(std::lround(static_cast<float>(fontSize) * std::exp2(step)));
    return std::clamp(size, 4, 256);
}

void CollectText(DrawCollector& out, const TextStyle& style, const Rect& rect, bool wrap,
                 float unitsPerFontPixel, Color color, TextRendering& held) {
    if (style.text.empty() || out.ForHitTest() || !out.texts()) return;
    const Transform2D& m = out.NodeToPixels();
    float pixelsPerUnit = std::sqrt(std::fabs(m.Determinant()));
    if (!(pixelsPerUnit > 0)) return;
    // Render pixels per font pixel at this node's scale, and the size the text is rasterized at.
    float scale = pixelsPerUnit * unitsPerFontPixel;
    int rasterSize = RasterSize(style.fontSize, scale);
    if (rasterSize == 0) return;
    int wrapPixels = wrap && rect.width > 0 ? static_cast<int>(std::lround(rect.width * pixelsPerUnit)) : 0;
    if (!held.picture || held.text != style.text || held.rasterSize != rasterSize ||
        held.wrapWidth != wrapPixels || held.align != style.alignment) {
        held.picture = out.texts()->Get(style.text, rasterSize, wrapPixels, style.alignment);
        held.text = style.text;
        held.rasterSize = rasterSize;
        held.wrapWidth = wrapPixels;
        held.align = style.alignment;
    }
    const Picture* picture = held.picture.get();
    if (!picture) return;

    // The picture was rendered at rasterSize; it is drawn at the size the font size asks for.
    float unitsPerRasterPixel =
        unitsPerFontPixel * static_cast<float>(style.fontSize) / static_cast<float>(rasterSize);
    float w = static_cast<float>(picture->Width()) * unitsPerRasterPixel,
          h = static_cast<float>(picture->Height()) * unitsPerRasterPixel;
    float x = style.alignment == TextAlign::Left    ? rect.x
              : style.alignment == TextAlign::Right ? rect.XMax() - w
                                                    : rect.x + (rect.width - w) * 0.5f;
    float y = style.verticalAlignment == VerticalAlign::Bottom ? rect.y
              : style.verticalAlignment == VerticalAlign::Top  ? rect.YMax() - h
                                                               : rect.y + (rect.height - h) * 0.5f;
    // The shadow, then the rim (the glyphs drawn darkened at eight points around them), then the glyphs.
    // Both fade with the label.
    if (style.shadowColor.a > 0) {
        const float dx = style.shadowOffset.x * unitsPerFontPixel,
                    dy = style.shadowOffset.y * unitsPerFontPixel;
        out.Quad(picture, m, x + dx, y + dy, x + w + dx, y + h + dy, 0, 0, 1, 1,
                 style.shadowColor.WithAlpha(style.shadowColor.a * color.a));
    }
    if (style.outlineWidth > 0 && style.outlineColor.a > 0) {
        const float r = style.outlineWidth * unitsPerFontPixel;
        const Color rim = style.outlineColor.WithAlpha(style.outlineColor.a * color.a);
        constexpr float kDiagonal = 0.70710678f;
        const float around[8][2] = {{1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
                                    {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
        for (const auto& d : around)
            out.Quad(picture, m, x + d[0] * r, y + d[1] * r, x + w + d[0] * r, y + h + d[1] * r, 0, 0, 1, 1,
                     rim);
    }
    out.Quad(picture, m, x, y, x + w, y + h, 0, 0, 1, 1, color);
}

} // namespace detail

void Text::CollectInCanvas(DrawCollector& out, const Rect& rect) const {
    detail::CollectText(out, *this, rect, wrap, 1.f, DrawColor(), rendering_);
}

void TextMesh::Collect(DrawCollector& out) const {
    // A world label has no rectangle: a zero-sized one at the origin places it by its alignment.
    detail::CollectText(out, *this, Rect{0, 0, 0, 0}, false, 0.01f, color, rendering_);
}

} // namespace engine
