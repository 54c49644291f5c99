#pragma once
// Clickable interface controls. Put them on a node with an Image (or any Graphic) that catches the
// pointer; a click is a press and release over the control without dragging past the threshold.
// A copy of a control (from a template) starts without listeners: they belong to whoever added them,
// so bind them to each copy after making it.
#include "engine/render/Graphic.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

namespace engine {

class Button : public ComponentOf<Button>, public IPointerHandler {
  public:
    bool interactable = true;
    Event<> onClick;
    /// Tinted while pressed and while not interactable; the Graphic on the same node when empty.
    Handle<Graphic> targetGraphic;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    Button() = default;
    Button(const Button& other);

    /// Interactable itself and not inside a non-interactable CanvasGroup.
    bool IsInteractable() const;

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void ApplyTint();
    bool pressed_ = false;
};

/// An on/off switch: each click flips `isOn`, shows `graphic` while on and tells `onValueChanged`.
class Toggle : public ComponentOf<Toggle>, public IPointerHandler {
  public:
    bool interactable = true;
    Event<bool> onValueChanged;
    /// Shown while on (the check mark).
    Handle<Node> graphic;

    Toggle() = default;
    Toggle(const Toggle& other);

    bool IsOn() const { return isOn_; }
    /// Changes the state; listeners hear of it when it really changes.
    void SetIsOn(bool on);
    /// Changes the state without telling the listeners (restoring a saved setting).
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent&) override;

  protected:
    void OnEnable() override;

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

} // namespace engine
