#pragma once
// Install attribution as the game uses it: started once with the developer key and app identifier, then
// events with a text-to-text parameter map.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

/// Parameters in the order the game added them. A name given twice keeps its first place and the last value.
using AttributionParameters = std::vector<std::pair<std::string, std::string>>;

class Attribution {
  public:
    virtual ~Attribution() = default;
    virtual void Start(const std::string& devKey, const std::string& appId) = 0;
    virtual void LogEvent(std::string_view name, const AttributionParameters& parameters) = 0;
};

} // namespace sdk
