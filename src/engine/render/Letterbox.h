#pragma once
// Where the game's off-screen frame lands in a window of another shape: as large as fits, centred, the
// rest filled with bars. Also maps window pixels back to render pixels for the pointer.
namespace engine {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The largest rectangle of the content's aspect that fits the output, centred. Empty for empty sizes.
PixelRect FitLetterbox(int contentW, int contentH, int outputW, int outputH);

/// An output pixel position expressed in content pixels (outside 0..content size when in a bar).
void OutputToContent(const PixelRect& box, int contentW, int contentH, float outX, float outY,
                     float& contentX, float& contentY);
/// The other way: where a content pixel lands in the output (what the page's test hooks report).
void ContentToOutput(const PixelRect& box, int contentW, int contentH, float contentX, float contentY,
                     float& outX, float& outY);

} // namespace engine
