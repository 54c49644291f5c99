#include "game/presentation/AdaptingEventSystemDragThreshold.h"

#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"

#include <cmath>

int AdaptingEventSystemDragThreshold::PixelDragFor(float screenDpi, float referencePixelDrag,
                                                   int referenceDPI) {
    const float pixels = referencePixelDrag * (screenDpi / static_cast<float>(referenceDPI));
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(pixels));
}

void AdaptingEventSystemDragThreshold::Awake() {
    if (!eventSystem) eventSystem = engine::Input::For(world());
    if (!runOnAwake) return;
    const engine::RenderSystem* render = engine::RenderSystem::For(world());
    float dpi = render ? render->Dpi() : 0.0f;
    if (!(dpi > 0.0f)) {
        // A screen that reports no density would get a threshold of 0 (every press a drag); use the
        // reference density instead.
        engine::Log::Warning(
            "the screen reports no pixel density; the drag threshold keeps its reference size");
        dpi = static_cast<float>(referenceDPI);
    }
    UpdatePixelDrag(dpi);
}

void AdaptingEventSystemDragThreshold::UpdatePixelDrag(float screenDpi) {
    if (!eventSystem) {
        engine::Log::Error(
            "Trying to set pixel drag for adapting to screen dpi, but there is no event system "
            "assigned to the script");
        return;
    }
    eventSystem->dragThreshold = PixelDragFor(screenDpi, referencePixelDrag, referenceDPI);
}
