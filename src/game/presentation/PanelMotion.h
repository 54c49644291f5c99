#pragma once
// The game's house motion for panels, so every panel opens and closes alike: a window pops in with a quick
// out-back overshoot while it fades, the shade behind it fades, and both close a little faster than they
// opened. Built on UIAppear and ClosePanel.
#include "engine/scene/Node.h"
#include "game/presentation/ClosePanel.h"
#include "game/presentation/LoopAnim.h"
#include "game/presentation/UIAppear.h"

namespace motion {

inline constexpr float kPopSeconds = 0.3f;
inline constexpr float kPopCloseSeconds = 0.2f;
inline constexpr float kShadeSeconds = 0.2f;
inline constexpr float kShadeCloseSeconds = 0.15f;

/// A window that pops in from 60 % and fades in, after `delay` seconds; it shrinks back and fades out
/// when closed.
UIAppear* AddPop(engine::Node* node, float delay = 0);
/// An element that fades in (and out when closed), after `delay` seconds.
UIAppear* AddFade(engine::Node* node, float seconds = kShadeSeconds, float delay = 0);
/// An element that slides in from `offset` (canvas pixels) with a soft landing while it fades.
UIAppear* AddSlide(engine::Node* node, engine::Vec2 offset, float delay = 0);
/// A full-screen shade with a popping window: the shade fades, the window pops after it. The panel's
/// ClosePanel lists both.
ClosePanel* MakeClosable(engine::Node* shade, engine::Node* window, float delay = 0);
/// A slow breathing pulse (a ribbon, a title, a call to action).
LoopAnim* AddPulse(engine::Node* node, float to = 1.06f, float seconds = 0.7f);

} // namespace motion
