#pragma once
// The wounded number: floats a lost amount up from a label along a rise curve, then hides. The board
// owns one; a new View restarts it.
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/time/AnimationCurve.h"

class WoundedText : public engine::ComponentOf<WoundedText> {
  public:
    /// Rise in world units at the top of the curve.
    float moveAmount = 1;
    /// Progress per second (1: the rise takes a second).
    float moveSpeed = 1.5f;
    /// Rise profile over progress 0..1.
    engine::AnimationCurve moveAC = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::Handle<engine::Text> text;

    /// Shows `value` at `position` (world) and starts the rise.
    void View(engine::Vec3 position, int value);

    float Progress() const { return t; }

  protected:
    void Update() override;

  private:
    float t = 0;
    engine::Vec3 from;
};
