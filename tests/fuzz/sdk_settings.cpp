// sdk.json: any file gives settings (the built-in ones where a value is bad) and never an exception.
#include "FuzzSupport.h"
#include "sdk/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::Put("sdk.json", data, size);
    const sdk::SdkSettings s = sdk::LoadSdkSettings(fuzz::Scratch(), file, {});
    FUZZ_CHECK(s.adFillProbability >= 0 && s.adFillProbability <= 1);
    FUZZ_CHECK(!s.adsEnabled || sdk::IsValidAdSdkKey(s.adSdkKey));
    return 0;
}
