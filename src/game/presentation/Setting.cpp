/*
 * Opens the settings panel and the store page, and decides from the Linux routing tables whether
 * the machine is connected. MachineHasNetworkRoute reads the two tables and HasDefaultRoute parses
 * their text, so the parsing works on plain strings. Awake fills in only the link and callbacks
 * that were left empty, which lets a scene or caller supply its own.
 */
#include "game/presentation/Setting.h"

#include "engine/io/AtomicFile.h"
#include "engine/scene/Node.h"
#include "game/core/GameManager.h"
#include "game/presentation/StoreLink.h"

#include <sstream>

namespace {

constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteReject = 0x200;

} // namespace

bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is the header.
        std::istringstream lines{std::string(ipv4Routes)};
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream f(line);
            std::string iface, destination, gateway, flags, refs, use, metric, mask;
            // Short or blank lines fail the extraction and are skipped.
            if (!(f >> iface >> destination >> gateway >> flags >> refs >> use >> metric >> mask)) continue;
            // The flags column is hexadecimal: "0003" gives 3, which has the up bit 0x1 and lacks
            // the reject bit 0x200, so the route counts.
            const unsigned bits = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
            if (iface != "lo" && destination == "00000000" && mask == "00000000" && (bits & kRouteUp) &&
                !(bits & kRouteReject))
                return true;
        }
    }
    // destination prefix-length source prefix-length next-hop metric refs use flags iface
    std::istringstream lines{std::string(ipv6Routes)};
    std::string line;
    // Unlike the IPv4 table, this one has no header line, so the first line is already a route.
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
        if (!(f >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >>
              flags >> iface))
            continue;
        const unsigned bits = static_cast<unsigned>(std::stoul(flags, nullptr, 16));
        if (iface != "lo" && destination == std::string(32, '0') && prefix == "00" && (bits & kRouteUp) &&
            !(bits & kRouteReject))
            return true;
    }
    return false;
}

bool MachineHasNetworkRoute() {
    const auto v4 = engine::ReadTextFile("/proc/net/route");
    const auto v6 = engine::ReadTextFile("/proc/net/ipv6_route");
    // An unreadable table counts as empty, so the other one alone can still report a route.
    return HasDefaultRoute(v4.value_or(""), v6.value_or(""));
}

void Setting::Awake() {
    if (linkGame.empty()) linkGame = StorePageLink(packageId);
    if (!isReachable) isReachable = MachineHasNetworkRoute;
    if (!openUrl) openUrl = OpenWithSystem;
}

void Setting::_open() {
    const GameManager* manager = GameManager::instance();
    if (!manager || manager->playerData.CurrentLevelId() == 0) return;
    node()->SetActive(true);
}

void Setting::_Rate() {
    // The panel may be asked before it was ever shown (and so before Awake).
    if (linkGame.empty()) linkGame = StorePageLink(packageId);
    // Before Awake both callbacks may be unset, hence the fallbacks here and below.
    const bool reachable = isReachable ? isReachable() : MachineHasNetworkRoute();
    if (!reachable) return;
    if (openUrl)
        openUrl(linkGame);
    else
        OpenWithSystem(linkGame);
}
