/*
 * Plain arithmetic without state: FitLetterbox computes the box, and the two mapping functions
 * convert positions through it, each the inverse of the other.
 */
#include "engine/render/Letterbox.h"

#include <cmath>

namespace engine {

PixelRect FitLetterbox(int contentW, int contentH, int outputW, int outputH) {
    if (contentW <= 0 || contentH <= 0 || outputW <= 0 || outputH <= 0) return {};
    // Compare aspects in integers so equal shapes fill the output exactly, with no one-pixel bar.
    PixelRect r;
    // The products are taken in 64 bits so large sizes cannot overflow. For 900x1600 content in a
    // 1000x1600 output, 1,600,000 exceeds 1,440,000, so height fills and width becomes 900.
    if (static_cast<long long>(outputW) * contentH <= static_cast<long long>(outputH) * contentW) {
        r.w = outputW;
        r.h = static_cast<int>(std::lround(static_cast<double>(outputW) * contentH / contentW));
    } else {
        r.h = outputH;
        r.w = static_cast<int>(std::lround(static_cast<double>(outputH) * contentW / contentH));
    }
    // An odd leftover pixel goes to the right or bottom: 5 spare pixels give 2 before and 3 after.
    r.x = (outputW - r.w) / 2;
    r.y = (outputH - r.h) / 2;
    return r;
}

void OutputToContent(const PixelRect& box, int contentW, int contentH, float outX, float outY,
                     float& contentX, float& contentY) {
    // Also reached when a very thin shape rounds to zero: 1x1000 content in a 100x100 output gets
    // a width of 0.
    if (box.w <= 0 || box.h <= 0) {
        contentX = contentY = -1;
        return;
    }
    // Not clamped: with a bar of 50 pixels and no scaling, output x = 0 gives -50.
    contentX = (outX - static_cast<float>(box.x)) * static_cast<float>(contentW) / static_cast<float>(box.w);
    contentY = (outY - static_cast<float>(box.y)) * static_cast<float>(contentH) / static_cast<float>(box.h);
}

void ContentToOutput(const PixelRect& box, int contentW, int contentH, float contentX, float contentY,
                     float& outX, float& outY) {
    if (contentW <= 0 || contentH <= 0) {
        outX = outY = -1;
        return;
    }
    outX = static_cast<float>(box.x) + contentX * static_cast<float>(box.w) / static_cast<float>(contentW);
    outY = static_cast<float>(box.y) + contentY * static_cast<float>(box.h) / static_cast<float>(contentH);
}

} // namespace engine
