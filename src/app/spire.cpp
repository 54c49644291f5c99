// The game: a portrait window (or a headless run for tests and tools) around the game's scenes, with the
// local stand-ins of the outside services started before the boot scene loads.
#include "engine/app/App.h"
#include "engine/app/LaunchOptions.h"
#include "engine/io/Log.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::LaunchOptions options;
    std::string error;
    if (!engine::ParseLaunchOptions(args, options, error)) {
        std::fprintf(stderr, "spire: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::LaunchOptionsUsage("spire").c_str(), stdout);
        std::fputs("F9 asks for a rewarded test advertisement; its reward logs \"reward granted\".\n",
                   stdout);
        return 0;
    }
    if (options.version) {
        std::printf("spire %s\n", SPIRE_VERSION);
        return 0;
    }
    // Only a window has a sound device to play the clips on.
    SynthesizeGameAudio(!options.headless);
    auto app = engine::App::Create(
        options,
        [&options](engine::World& world) {
            RegisterGameScenes(world, BuildBoard, CreativeOptions{options.creative, options.levelFile});
        },
        error,
        [&options](engine::World& world) -> std::shared_ptr<void> {
            return ServiceHub::Start(world, options);
        });
    if (!app) {
        engine::Log::Error(error);
        return 1;
    }
    return app->Run();
}
