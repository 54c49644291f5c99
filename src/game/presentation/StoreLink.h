#pragma once
// The app's page in the store, shared by the settings panel's rate button and the rating prompt, and the
// system's URL handler that opens it.
#include <string>
#include <string_view>

/// The package the store page belongs to, unless the deployment settings name another.
inline constexpr std::string_view kDefaultStorePackage = "com.spire.towerpuzzle";

/// "market://details?id=" followed by `package`.
std::string StorePageLink(std::string_view package);

/// The store page of the package the deployment settings name (checked where the settings are read),
/// or of kDefaultStorePackage when there are none.
std::string ConfiguredStorePageLink();

/// Opens `url` with the system's handler; true when a handler was started. A failure is logged.
bool OpenWithSystem(const std::string& url);
