#pragma once
// The screen shape the game's layouts were drawn for, and what follows from it. Every screen is laid out
// from this one reference: a 1080 × 1920 portrait phone, 16:9 (height ÷ width).
namespace screen_shape {

/// Height ÷ width of the reference screen.
inline constexpr float kReferenceAspect = 16.0f / 9.0f;

/// The half-height of a world camera on a screen of `scaleRatio` (height ÷ width), so that it shows
/// 10.8 world units across on every shape (9.6 units high on the reference screen).
constexpr float CameraSize(float scaleRatio) {
    return scaleRatio * 9.6f / kReferenceAspect;
}

} // namespace screen_shape
