/*
 * Turns pointer callbacks into button presses and toggle flips. Button tracks whether it is held
 * and recomputes its graphic's tint on each callback and update, so a change to `interactable` or
 * a surrounding CanvasGroup shows without a notification. Toggle stores its state and mirrors it
 * in the active flag of a node.
 */
#include "engine/input/Button.h"

#include "engine/render/Canvas.h"
#include "engine/scene/Node.h"

namespace engine {

Button::Button(const Button& o)
    : ComponentOf<Button>(o), interactable(o.interactable), targetGraphic(o.targetGraphic),
      pressedTint(o.pressedTint), disabledTint(o.disabledTint) {}

Toggle::Toggle(const Toggle& o)
    : ComponentOf<Toggle>(o), interactable(o.interactable), graphic(o.graphic), isOn_(o.isOn_) {}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(node());
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = node()->GetComponent<Graphic>();
    ApplyTint();
}

void Button::Update() {
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

// Assigns the tint outright, so a tint other code sets on this graphic lasts only until the next
// update.
void Button::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!IsInteractable())
        g->tint = disabledTint;
    else
        g->tint = pressed_ ? pressedTint : Color::White();
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

// The state and graphic change before listeners run, so a listener that reads IsOn() or sets the
// same value again causes no second event.
void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnEnable() {
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Node* g = graphic.get(); g && g->ActiveSelf() != isOn_) g->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable && CanvasGroup::AllowsInteraction(node())) SetIsOn(!isOn_);
}

} // namespace engine
