#pragma once
// The settings panel: opening it (not on the very first level), and the link to the game's store page,
// opened with the system's URL handler when the machine has a network connection.
#include "engine/scene/Component.h"
#include "game/presentation/StoreLink.h"

#include <functional>
#include <string>
#include <string_view>

class Setting : public engine::ComponentOf<Setting> {
  public:
    /// The package identifier of the app in the store (a deployment setting).
    std::string packageId{kDefaultStorePackage};
    /// The store page; "market://details?id=" + packageId when the panel is created, unless the scene
    /// gave one.
    std::string linkGame;

    /// Whether the device has any network connection; by default, whether the machine has a default route.
    std::function<bool()> isReachable;
    /// Opens a link with the system's handler; true when a handler was started. By default SDL_OpenURL.
    std::function<bool(const std::string&)> openUrl;

    /// Shows the panel (activates this component's node), except while the player is on level index 0.
    void _open();
    /// Opens linkGame when there is a connection; nothing without one.
    void _Rate();

  protected:
    void Awake() override;
};

/// Whether the routing tables (the text of /proc/net/route and /proc/net/ipv6_route) hold a default route
/// that is up, outside the loopback interface.
bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);
/// HasDefaultRoute of this machine's tables (false when they cannot be read).
bool MachineHasNetworkRoute();
