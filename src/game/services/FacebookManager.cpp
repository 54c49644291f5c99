/*
 * Initializes the social SDK on start, or only records the activation when the SDK is already up.
 * The two SDK callbacks lead back into this component: one finishes the start, the other stops and
 * resumes game time.
 */
#include "game/services/FacebookManager.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/services/ServiceHub.h"

namespace KIVO {

void FacebookManager::Start() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    sdk::Social& social = hub->Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The SDK keeps both callbacks, so they hold a handle instead of `this` and do nothing once
    // the component is gone.
    engine::Handle<FacebookManager> self(this);
    social.Initialize(
        [self] {
            if (FacebookManager* manager = self.get()) manager->InitCallback();
        },
        [self](bool gameShown) {
            if (FacebookManager* manager = self.get()) manager->OnHideUnity(gameShown);
        });
}

void FacebookManager::InitCallback() {
    ServiceHub* hub = ServiceHub::Current();
    if (hub && hub->Social().IsInitialized()) {
        hub->Social().ActivateApp();
        return;
    }
    engine::Log::Error("Failed to Initialize the Facebook SDK");
}

void FacebookManager::OnHideUnity(bool gameShown) {
    // Showing the game again always resumes it, even when something else had paused it before.
    world()->clock().SetTimeScale(gameShown ? 1.0f : 0.0f);
}

} // namespace KIVO
