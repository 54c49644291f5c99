/*
 * Polls the world's input once per frame and, on the frame the configured key goes down, asks the
 * bridge for a rewarded advertisement; without input or a bridge it requests nothing.
 */
#include "game/services/RewardedAdDebugKey.h"

#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "game/services/BridgeController.h"

void RewardedAdDebugKey::Update() {
    const engine::Input* input = engine::Input::For(world());
    if (!input || !input->GetKeyDown(key)) return;
    KIVO::BridgeController* bridge = KIVO::BridgeController::instance();
    if (!bridge) {
        engine::Log::Warning("debug: no ad bridge in this scene");
        return;
    }
    engine::Log::Info("debug: rewarded advertisement requested (" + key + ")");
    bridge->ShowRewardedAds([] { engine::Log::Info("reward granted"); });
}
