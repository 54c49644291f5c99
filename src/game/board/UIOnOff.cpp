/*
 * Shows or hides a list of canvases as one, by giving each a transparency group and writing a
 * shared alpha to the groups.
 */
#include "game/board/UIOnOff.h"

#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace KIVO {
namespace {
constexpr int kToggleTouches = 4;
} // namespace

void UIOnOff::Start() {
    for (const auto& handle : canvases)
        if (engine::Canvas* canvas = handle.get())
            canvasGroups.emplace_back(canvas->node()->AddComponent<engine::CanvasGroup>());
    // on_ starts false, so this passes SetOn's early return and writes alpha 1.
    SetOn(true);
}

void UIOnOff::SetOn(bool value) {
    if (value == on_) return;
    on_ = value;
    alpha = on_ ? 1.0f : 0.0f;
    for (const auto& handle : canvasGroups)
        if (engine::CanvasGroup* group = handle.get()) group->alpha = alpha;
}

void UIOnOff::Update() {
    const engine::Input* input = engine::Input::For(world());
    if (!input) return;
    const int touches = input->TouchCount();
    // Only a change counts: four resting fingers toggle once, and going from five to four toggles
    // too.
    if (touches != lastTouchCount) {
        lastTouchCount = touches;
        if (touches == kToggleTouches) SetOn(!on_);
    }
    if (input->GetKeyDown("u")) SetOn(!on_);
}

} // namespace KIVO
