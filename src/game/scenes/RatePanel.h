#pragma once
// The rate-the-game panel of the boot scene: a dimmed screen with a window holding the question view
// (five stars, the confirm button) and the thank-you view, on its own canvas above the game's panels and
// under the scene-change overlay. It lives under the game manager, so it survives every scene load.
//
// Node names tests and scripts look for: "RatePanel" with "RatePanelWindow/" "RateQuestion" (its
// "Star0" .. "Star4", "RateConfirmButton"), "RateThanks" (its "RateThanksOk"), "RateCloseButton".
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

class RateGame;

/// Builds the panel, hidden, under `parent`.
RateGame* BuildRatePanel(engine::World& world, engine::Node* parent);
