#pragma once
// Makes an interface element appear each time it is shown: after an optional delay it scales, moves
// and/or turns into place while its group alpha rises; Close plays the reverse. Appears and closes run on
// real time, so a panel opens and closes while the game is paused.
#include "engine/render/Canvas.h"
#include "engine/scene/Component.h"
#include "game/presentation/AppearAnim.h"

#include <functional>
#include <vector>

class UIAppear : public engine::ComponentOf<UIAppear> {
  public:
    /// Seconds before the tweens start.
    float appearDelay = 0;
    /// Seconds of the appear tweens and of the appear phase.
    float duration = 0.5f;
    /// Seconds of the close tweens and of the close fade.
    float closeDuration = 0;
    /// Whether the alpha fades (over the first half of the appear) or is switched.
    bool fading = false;
    std::vector<AppearAnim> anims;
    /// The alpha group of the element and its children.
    engine::Handle<engine::CanvasGroup> canvasGroup;
    SceneEvent onStartEvt;
    SceneEvent onFinishEvt;
    /// The resting position (relative to the anchor for an element with a RectTransform).
    engine::Vec3 originPos;

    /// Shows the element if needed and restarts its appear; the callback follows `appearedCallbackDelay`
    /// seconds after the appear has finished.
    void Appear(std::function<void()> appearedCallback = {}, float appearedCallbackDelay = 0);
    /// Plays the close when the element is shown (interrupting an appear); otherwise does nothing and the
    /// callback is never called. `disable` hides the element at the end.
    void Close(std::function<void()> onClosedCallback = {}, bool disable = false, float delay = 0);
    void _Close(bool disable = false) { Close({}, disable, 0); }
    void SetAnims(std::vector<AppearAnim> list) { anims = std::move(list); }
    /// Moves the resting position without moving the element.
    void ChangePos(engine::Vec2 position) { originPos = {position.x, position.y, 0}; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartAppear(std::function<void()> callback, float callbackDelay);
    engine::Routine appear(std::function<void()> callback, float callbackDelay);
    engine::Routine close(std::function<void()> callback, bool disable, float delay);
    void SetAlpha(float a);
    float Alpha() const;

    std::function<void()> pendingCallback; // for the appear that showing the element starts
    float pendingCallbackDelay = 0;
};
