// The game: a portrait window (or a headless run for tests and tools) around the game's scenes.
#include "engine/app/App.h"
#include "engine/app/LaunchOptions.h"
#include "engine/io/Log.h"
#include "game/scenes/Scenes.h"

// The tower board fills the game scene once its builder is part of the tree.
#if __has_include("game/board/BoardSceneBuilder.h")
#include "game/board/BoardSceneBuilder.h"
#define SPIRE_BOARD_BUILDER BuildBoard
#else
#define SPIRE_BOARD_BUILDER nullptr
#endif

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
        return 0;
    }
    if (options.version) {
        std::printf("spire %s\n", SPIRE_VERSION);
        return 0;
    }
    auto app = engine::App::Create(
        options, [](engine::World& world) { RegisterGameScenes(world, SPIRE_BOARD_BUILDER); }, error);
    if (!app) {
        engine::Log::Error(error);
        return 1;
    }
    return app->Run();
}
