#include "game/scenes/GameAudio.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"

#include <atomic>

namespace {

std::atomic<bool> synthesize{false};

} // namespace

void SynthesizeGameAudio(bool on) {
    synthesize = on;
}

std::shared_ptr<const engine::AudioLibrary> GameAudio() {
    // Read-only after loading; rendering takes a noticeable moment, so it happens once per run.
    static std::shared_ptr<const engine::AudioLibrary> library = [] {
        auto loaded = std::make_shared<engine::AudioLibrary>(synthesize.load());
        for (const auto& root : engine::Resources::Roots()) {
            std::error_code ec;
            if (!std::filesystem::is_directory(root / "audio", ec)) continue;
            std::vector<std::string> errors;
            loaded->LoadFolder(root / "audio", &errors);
            for (const std::string& e : errors)
                engine::Log::Error(e);
            break;
        }
        if (loaded->Names().empty()) engine::Log::Warning("no sound patches found; the game stays silent");
        return std::shared_ptr<const engine::AudioLibrary>(std::move(loaded));
    }();
    return library;
}
