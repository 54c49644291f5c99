#include "game/core/ChangeScene.h"

#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/ScreenShape.h"

namespace {
constexpr engine::Color kWhite{1, 1, 1, 1};
} // namespace

void ChangeScene::OnEnable() {
    sceneLoadedId = world()->scenes().sceneLoaded.Add([this](int index) { OnSceneLoaded(index); });
}

void ChangeScene::OnDisable() {
    if (sceneLoadedId) world()->scenes().sceneLoaded.Remove(sceneLoadedId);
    sceneLoadedId = 0;
}

float ChangeScene::PixelsPerUnit() const {
    const engine::RenderSystem* render = engine::RenderSystem::For(world());
    const float w = render ? static_cast<float>(render->Width()) : 1080.0f;
    const float h = render ? static_cast<float>(render->Height()) : 1920.0f;
    return 100.0f * screen_shape::kReferenceAspect * w / h;
}

float ChangeScene::LogoHeight() const {
    const engine::Image* image = logo.get();
    if (!image) return 0.0f;
    const auto* rect = image->node()->GetComponent<engine::RectTransform>();
    const float pixels = rect ? rect->AnchoredPosition().y : image->node()->LocalPosition().y;
    return pixels / PixelsPerUnit();
}

void ChangeScene::SetLogoHeight(float y) {
    engine::Image* image = logo.get();
    if (!image) return;
    const float pixels = y * PixelsPerUnit();
    if (auto* rect = image->node()->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({0, pixels});
    else
        image->node()->SetLocalPosition({0, pixels, 0});
}

void ChangeScene::Open() {
    firstLoad = true;
    SetLogoHeight(0.0f);
    color = engine::Color{1, 1, 1, 0};
    if (bg) bg->SetColor(color);
    if (logo) logo->SetColor(color);
    if (logo) tween = engine::TweenColor(*logo, kWhite, 0.5f).SetDelay(0.5f).SetEase(engine::Ease::Linear);
    if (bg) {
        engine::World* w = world();
        tween2 = engine::TweenColor(*bg, kWhite, 1.0f)
                     .SetDelay(0.25f)
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([w] { w->scenes().LoadScene(1); });
    }
}

void ChangeScene::Change(int id) {
    engine::Image* back = bg.get();
    if (!back) {
        world()->scenes().LoadScene(id);
        return;
    }
    // Back home, the title's hand-over still clears the white until 1.5 s after the home start, while the
    // player may touch from 0.9 s on. Left running it would hold the white at nothing and free the input
    // in the middle of this change; it is finished here instead (logo hidden, title loop started). Before
    // the first home load tween2 is the start-up fade, whose end loads the home screen: that one is left.
    if (!firstLoad) tween2.Complete();
    color.a = 0.0f;
    back->SetColor(engine::Color{1, 1, 1, 0});
    back->raycastTarget = true;
    back->node()->SetActive(true);
    node()->SetActive(true);
    engine::World* w = world();
    // Not kept in tween/tween2: nothing may cancel a change once it began. The change runs on real time:
    // a player may leave a paused game (the first level's explanation stops the game clock), and the
    // white must still come and go.
    engine::TweenColor(*back, kWhite, 0.5f).SetEase(engine::Ease::Linear).SetUpdate(true).OnComplete([w, id] {
        w->scenes().LoadScene(id);
    });
}

void ChangeScene::OnSceneLoaded(int) {
    // The load of the boot scene itself (heard before Open ran) is no change of scene: fading out then
    // would free the input in the middle of the start-up.
    if (!HasStarted()) return;
    if (firstLoad) {
        firstLoad = false;
        return;
    }
    engine::Image* back = bg.get();
    if (!back) return;
    color = engine::Color{1, 1, 1, 0};
    engine::Handle<engine::Image> handle(back);
    engine::TweenColor(*back, color, 0.5f)
        .SetDelay(0.4f)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .OnComplete([handle] {
            if (handle) handle->raycastTarget = false;
        });
}

void ChangeScene::Idle(float y, std::function<void()> callback) {
    tween.Kill();
    tween = engine::TweenFloat(
                this, [this] { return LogoHeight(); }, [this](float v) { SetLogoHeight(v); }, y, 1.0f)
                .SetEase(engine::Ease::InOutCubic);
    color.a = 0.0f;
    tween2.Kill();
    engine::Image* back = bg.get();
    if (!back) return;
    engine::Handle<engine::Image> logoHandle = logo, bgHandle = bg;
    tween2 = engine::TweenColor(*back, color, 0.5f)
                 .SetDelay(1.0f)
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([logoHandle, bgHandle, callback = std::move(callback)] {
                     if (logoHandle) logoHandle->node()->SetActive(false);
                     if (bgHandle) bgHandle->raycastTarget = false;
                     if (callback) callback();
                 });
}

bool ChangeScene::InputBlocked() const {
    const engine::Image* back = bg.get();
    return back && back->raycastTarget && back->node()->ActiveInHierarchy();
}
