#pragma once
// The service objects of the boot scene: the ad bridge with its ad manager and controllers, analytics,
// review, the social start-up, the visible test advertisement and the rewarded-ad debug key.
namespace engine {
class Node;
class World;
} // namespace engine

/// Adds the service objects under `persistentRoot` (a node that survives scene loads; when null they get
/// their own persistent root). Deployment identifiers come from the running ServiceHub's settings.
/// Adds nothing and returns null when an ad bridge already lives (the boot scene loaded again);
/// otherwise returns the node that holds them all.
engine::Node* AddServiceObjects(engine::World& world, engine::Node* persistentRoot);
