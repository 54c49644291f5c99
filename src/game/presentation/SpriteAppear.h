#pragma once
// Makes a world sprite appear each time it is shown, as UIAppear does for interface elements, with the
// sprite colour's alpha in place of a group alpha. The sprite is drawn white with the animated alpha.
// It has no close.
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "game/presentation/AppearAnim.h"

#include <functional>
#include <vector>

class SpriteAppear : public engine::ComponentOf<SpriteAppear> {
  public:
    float appearDelay = 0;
    float duration = 0.5f;
    /// Kept beside UIAppear's fields; a sprite has no close.
    float closeDuration = 0;
    bool fading = false;
    /// The sprite whose colour is animated; the one on the same node when empty.
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    std::vector<AppearAnim> anims;
    SceneEvent onStartEvt;
    SceneEvent onFinishEvt;
    engine::Vec3 originPos;
    /// The sprite's colour (opaque white from creation on), drawn with the animated alpha.
    engine::Color color = engine::Color::White();

    void Appear(std::function<void()> appearedCallback = {}, float appearedCallbackDelay = 0);
    void SetAnims(std::vector<AppearAnim> list) { anims = std::move(list); }
    void ChangePos(engine::Vec2 position) { originPos = {position.x, position.y, 0}; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartAppear(std::function<void()> callback, float callbackDelay);
    engine::Routine appear(std::function<void()> callback, float callbackDelay);
    void SetAlpha(float a);

    std::function<void()> pendingCallback;
    float pendingCallbackDelay = 0;
};
