// remote_config.json, read by the fetch worker: any file is fetched or refused, and the values
// activated are exactly the integers it holds.
#include "FuzzSupport.h"
#include "sdk/LocalRemoteConfig.h"
#include "sdk/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::Put("remote_config.json", data, size);
    sdk::SdkSettings settings = sdk::SdkSettings::Defaults();
    settings.network = true;
    settings.remoteConfigFile = file;
    bool fetched = false;
    {
        sdk::LocalRemoteConfig config(sdk::Context{{}, {}, fuzz::Scratch(), [] { return std::int64_t{0}; }},
                                      settings);
        config.SetDefaults({{"level_show_inter", 3}});
        config.Fetch(0, [&](const sdk::FetchResult& r) { fetched = r.succeeded; });
        // Leaving the scope joins the worker.
    }
    (void)fetched;
    return 0;
}
