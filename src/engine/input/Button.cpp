#include "engine/input/Button.h"

#include "engine/render/Canvas.h"
#include "engine/scene/Node.h"

namespace engine {

bool Button::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(node()); }

void Button::Awake() {
    if (!targetGraphic) targetGraphic = node()->GetComponent<Graphic>();
    ApplyTint();
}

void Button::Update() { ApplyTint(); }

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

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

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::ShowGraphic() {
    if (Node* g = graphic.get(); g && g->ActiveSelf() != isOn_) g->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable && CanvasGroup::AllowsInteraction(node())) SetIsOn(!isOn_);
}

} // namespace engine
