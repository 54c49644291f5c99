/*
 * Builds the panel motions by attaching components to nodes and filling in their fields. AddAppear
 * sets up the fade and the timing shared by pop, fade and slide; pop and slide then add one
 * animation on top. MakeClosable combines a fade and a pop under one ClosePanel.
 */
#include "game/presentation/PanelMotion.h"

#include "engine/render/Canvas.h"

namespace motion {

namespace {

UIAppear* AddAppear(engine::Node* node, float seconds, float closeSeconds, float delay) {
    auto* appear = node->AddComponent<UIAppear>();
    engine::CanvasGroup* group = node->GetComponent<engine::CanvasGroup>();
    // A node that already has a CanvasGroup keeps it, so a second one is never added.
    appear->canvasGroup = group ? group : node->AddComponent<engine::CanvasGroup>();
    appear->fading = true;
    appear->duration = seconds;
    appear->closeDuration = closeSeconds;
    appear->appearDelay = delay;
    return appear;
}

} // namespace

UIAppear* AddPop(engine::Node* node, float delay) {
    UIAppear* appear = AddAppear(node, kPopSeconds, kPopCloseSeconds, delay);
    AppearAnim scale;
    scale.appearType = EAppearType::scale;
    scale.ease = engine::Ease::OutBack;
    scale.closeEase = engine::Ease::InBack;
    scale.startValue = {0.6f, 0.6f, 1};
    appear->anims = {scale};
    return appear;
}

UIAppear* AddFade(engine::Node* node, float seconds, float delay) {
    // Closing takes three quarters of the opening time: the default 0.2 s fade closes in 0.15 s.
    return AddAppear(node, seconds, seconds * 0.75f, delay);
}

UIAppear* AddSlide(engine::Node* node, engine::Vec2 offset, float delay) {
    UIAppear* appear = AddAppear(node, 0.4f, kPopCloseSeconds, delay);
    AppearAnim move;
    move.appearType = EAppearType::move;
    move.ease = engine::Ease::OutBack;
    move.closeEase = engine::Ease::InQuad;
    move.startValue = {offset.x, offset.y, 0};
    appear->anims = {move};
    return appear;
}

ClosePanel* MakeClosable(engine::Node* shade, engine::Node* window, float delay) {
    auto* close = shade->AddComponent<ClosePanel>();
    close->UpdateUIAppear(AddFade(shade, kShadeSeconds, delay));
    // The window starts 0.05 s after the shade. With no delay the shade runs from 0 to 0.2 s and
    // the window from 0.05 to 0.35 s.
    close->UpdateUIAppear(AddPop(window, delay + 0.05f));
    return close;
}

LoopAnim* AddPulse(engine::Node* node, float to, float seconds) {
    auto* pulse = node->AddComponent<LoopAnim>();
    pulse->from = 1;
    pulse->to = to;
    pulse->startDuration = pulse->endDuration = seconds;
    pulse->startEase = pulse->endEase = engine::Ease::InOutSine;
    return pulse;
}

} // namespace motion
