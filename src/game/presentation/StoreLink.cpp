/*
 * Builds the store page link, preferring the package in the deployment settings, and hands links
 * to the system through SDL.
 */
#include "game/presentation/StoreLink.h"

#include "engine/io/Log.h"
#include "game/services/ServiceHub.h"

#include <SDL.h>

std::string StorePageLink(std::string_view package) {
    return "market://details?id=" + std::string(package);
}

std::string ConfiguredStorePageLink() {
    if (const ServiceHub* hub = ServiceHub::Current(); hub && !hub->Settings().storePackage.empty())
        return StorePageLink(hub->Settings().storePackage);
    return StorePageLink(kDefaultStorePackage);
}

bool OpenWithSystem(const std::string& url) {
    // SDL answers 0 once the request is handed over; that does not tell whether a page opened.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::Log::Warning("could not open " + url + " (" + SDL_GetError() + ")");
    return false;
}
