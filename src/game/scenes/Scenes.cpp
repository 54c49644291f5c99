/*
 * Ties each scene index to its builder; the game scene's lambda copies `board` and `creative`, so
 * it needs nothing from the registering call.
 */
#include "game/scenes/Scenes.h"

void RegisterGameScenes(engine::World& world, BoardBuilder board, const CreativeOptions& creative) {
    world.scenes().RegisterBuilder(kBootScene, [](engine::World& w) { BuildBootScene(w); });
    world.scenes().RegisterBuilder(kHomeScene, [](engine::World& w) { BuildHomeScene(w); });
    world.scenes().RegisterBuilder(
        kGameScene, [board, creative](engine::World& w) { BuildGameScene(w, board, creative); });
}
