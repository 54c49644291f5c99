#pragma once
// What a component exposes so tweens can animate it: a colour (pictures, sprites, texts) or a group
// alpha (a canvas group fading a whole panel). Render components implement these.
#include "engine/scene/Math.h"

namespace engine {

class IHasColor {
  public:
    virtual ~IHasColor() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

class IHasAlpha {
  public:
    virtual ~IHasAlpha() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

} // namespace engine
