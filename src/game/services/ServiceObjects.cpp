/*
 * Builds the node tree of the service components in one pass and wires it by hand. The ad
 * controllers are made first and given to their manager, then the manager, analytics and review go
 * to the bridge, through which the debug key later requests advertisements. The tree stays
 * inactive until the wiring is done, and an existing bridge in the world stops a second build.
 */
#include "game/services/ServiceObjects.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/services/BridgeController.h"
#include "game/services/FacebookManager.h"
#include "game/services/RewardedAdDebugKey.h"
#include "game/services/ServiceHub.h"
#include "game/services/TestAdOverlay.h"

engine::Node* AddServiceObjects(engine::World& world, engine::Node* persistentRoot) {
    // Services start once per run: a second boot scene must not start the SDKs again.
    if (world.FindFirst<KIVO::BridgeController>()) return nullptr;

    engine::Node* root = world.CreateNode("Services", persistentRoot);
    // Under a persistent parent the tree already survives scene loads; only a root of its own has
    // to be marked.
    if (!persistentRoot) root->DontDestroyOnLoad();
    // Built inactive so every field is set before the components wake.
    root->SetActive(false);

    const ServiceHub* hub = ServiceHub::Current();

    engine::Node* adsNode = world.CreateNode("MAXManager", root);
    auto* inter = adsNode->AddComponent<KIVO::MAX_InterAds>();
    auto* rewarded = adsNode->AddComponent<KIVO::MAX_RewardAds>();
    auto* banner = adsNode->AddComponent<KIVO::MAX_BannerAds>();
    auto* manager = adsNode->AddComponent<KIVO::MAXManager>();
    manager->interAdsController = inter;
    manager->rewardedAdsController = rewarded;
    manager->bannerAdsController = banner;
    // Without a hub the objects are still built, and their identifiers keep the defaults of their
    // classes.
    if (hub) {
        manager->sdkKey = hub->Settings().adSdkKey;
        inter->adUnitId = hub->Settings().interstitialAdUnitId;
        rewarded->adUnitId = hub->Settings().rewardedAdUnitId;
        banner->bannerAdUnitId = hub->Settings().bannerAdUnitId;
    }

    auto* firebase = world.CreateNode("FirebaseManager", root)->AddComponent<KIVO::FirebaseManager>();
    auto* review = world.CreateNode("ReviewClient", root)->AddComponent<KIVO::ReviewClient>();
    if (hub) review->STORE_APP_ID = hub->Settings().storePackage;
    world.CreateNode("FacebookManager", root)->AddComponent<KIVO::FacebookManager>();

    auto* bridge = world.CreateNode("BridgeController", root)->AddComponent<KIVO::BridgeController>();
    bridge->maxManager = manager;
    bridge->firebaseManager = firebase;
    bridge->reviewClient = review;

    TestAdOverlay::Create(world, root);
    root->AddComponent<RewardedAdDebugKey>();

    // Has to stay the last step: components added or fields set after it would miss the moment the
    // others wake.
    root->SetActive(true);
    return root;
}
