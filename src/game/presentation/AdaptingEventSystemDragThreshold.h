#pragma once
// Scales the interface's drag threshold (how far a press may move before it becomes a drag) to the
// screen's pixel density, so a drag feels the same distance under the finger on every phone.
#include "engine/input/Input.h"
#include "engine/scene/Component.h"

class AdaptingEventSystemDragThreshold : public engine::ComponentOf<AdaptingEventSystemDragThreshold> {
  public:
    /// The pointer dispatcher whose threshold is set; the world's own when left empty.
    engine::Input* eventSystem = nullptr;
    int referenceDPI = 100;
    float referencePixelDrag = 30.0f;
    bool runOnAwake = true;

    /// Threshold = referencePixelDrag × (dpi / referenceDPI), in single precision, rounded to the nearest
    /// whole pixel (halves to even).
    void UpdatePixelDrag(float screenDpi);
    /// The threshold UpdatePixelDrag sets for a density.
    static int PixelDragFor(float screenDpi, float referencePixelDrag, int referenceDPI);

  protected:
    void Awake() override;
};
