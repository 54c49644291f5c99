#include "game/scenes/GameAudio.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"

#include <atomic>
#include <future>
#include <mutex>

namespace {

std::atomic<bool> synthesize{false};

std::shared_ptr<const engine::AudioLibrary> LoadLibrary(bool synthesized) {
    auto loaded = std::make_shared<engine::AudioLibrary>(synthesized);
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
    return loaded;
}

// The library, being loaded or loaded: rendering takes a noticeable moment, so it happens once per run.
std::mutex libraryMutex;
std::shared_future<std::shared_ptr<const engine::AudioLibrary>> library;

void StartLoading(std::launch how) {
    if (library.valid()) return;
    library = std::async(how, [synthesized = synthesize.load()] { return LoadLibrary(synthesized); }).share();
}

} // namespace

void SynthesizeGameAudio(bool on) {
    synthesize = on;
    if (!on) return;
#ifndef __EMSCRIPTEN__
    // Rendered on a worker while the window and the first scene are made; the first GameAudio() waits for
    // what is left.
    std::lock_guard lock(libraryMutex);
    StartLoading(std::launch::async);
#endif
}

std::shared_ptr<const engine::AudioLibrary> GameAudio() {
    std::shared_future<std::shared_ptr<const engine::AudioLibrary>> loading;
    {
        std::lock_guard lock(libraryMutex);
        StartLoading(std::launch::deferred);
        loading = library;
    }
    return loading.get();
}
