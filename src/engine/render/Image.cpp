/*
 * Draws one quad per image, over the given rectangle or the part of it that has the picture's
 * aspect, coloured with DrawColor.
 */
#include "engine/render/Image.h"

#include "engine/render/Pictures.h"
#include "engine/render/RectTransform.h"
#include "engine/scene/Node.h"

namespace engine {

void Image::SetSprite(std::string_view path) {
    sprite = Pictures::Get(path);
}

// Does nothing without a picture or a node; a node that has no RectTransform gets one.
void Image::SetNativeSize() {
    if (!sprite || !node()) return;
    RectTransform* rt = node()->GetComponent<RectTransform>();
    if (!rt) rt = node()->AddComponent<RectTransform>();
    rt->sizeDelta = {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())};
    // Native size means the picture's own size whatever the parent's: anchors collapse to one point.
    rt->anchorMax = rt->anchorMin;
}

void Image::CollectInCanvas(DrawCollector& out, const Rect& rect) const {
    Rect r = rect;
    if (preserveAspect && sprite && sprite->Width() > 0 && sprite->Height() > 0 && r.width > 0 &&
        r.height > 0) {
        float pictureAspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        // The rectangle is wider than the picture, so height decides and the spare width is split.
        // A square picture in a 200x100 rectangle is drawn 100 wide, moved right by 50.
        if (r.width / r.height > pictureAspect) {
            float w = r.height * pictureAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / pictureAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // A null picture is passed on as it is, which gives the plain colour fill.
    const Picture* picture = sprite ? sprite.get() : nullptr;
    out.Quad(picture, out.NodeToPixels(), r.x, r.y, r.XMax(), r.YMax(), 0, 0, 1, 1, DrawColor());
}

} // namespace engine
