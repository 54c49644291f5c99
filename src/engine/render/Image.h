#pragma once
// A picture on a canvas, stretched over its rectangle (or fitted inside it with `preserveAspect`).
// Without a picture it fills the rectangle with its colour.
#include "engine/render/Graphic.h"
#include "engine/render/Picture.h"

#include <memory>
#include <string_view>

namespace engine {

class Image : public ComponentOf<Image, Graphic> {
  public:
    std::shared_ptr<Picture> sprite;
    bool preserveAspect = false;

    void SetSprite(std::string_view path);
    /// Sizes the node's RectTransform to the picture's pixel size.
    void SetNativeSize();

    void CollectInCanvas(DrawCollector& out, const Rect& rect) const override;
};

} // namespace engine
