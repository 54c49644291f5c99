// The preferences store: any prefs.json is loaded or set aside, never lets an exception out, and what it
// holds afterwards survives a write and a second load.
#include "engine/io/Preferences.h"
#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz::Scratch() / "prefs";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Preferences first(file);
    const float music = first.GetFloat("music", 0.5f);
    const int level = first.GetInt("level", -7);
    const std::string name = first.GetString("name", "none");
    FUZZ_CHECK(std::isfinite(music));
    first.SetInt("fuzz_probe", 1); // writes the whole store
    engine::Preferences second(file);
    FUZZ_CHECK(second.GetInt("fuzz_probe") == 1);
    FUZZ_CHECK(second.GetFloat("music", 0.5f) == music);
    FUZZ_CHECK(second.GetInt("level", -7) == level);
    FUZZ_CHECK(second.GetString("name", "none") == name);
    return 0;
}
