/*
 * Keeps scene builders by index and one pending request, which the world takes at the end of its
 * frame.
 */
#include "engine/scene/SceneManager.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"

namespace engine {

void SceneManager::RegisterBuilder(int buildIndex, Builder builder) {
    builders_[buildIndex] = std::move(builder);
}

void SceneManager::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("cannot load scene " + std::to_string(buildIndex) + ": no scene has that build index");
        return;
    }
    // Overwrites an earlier request: LoadScene(2) then LoadScene(5) leaves 5.
    pending_ = buildIndex;
}

void SceneManager::LoadSceneNow(int buildIndex) {
    if (world_.InFrame()) {
        Log::Warning("LoadSceneNow called during a frame; the load happens at the end of the frame");
        LoadScene(buildIndex);
        return;
    }
    // Drops a queued request, which would otherwise replace this scene at the end of the next
    // frame.
    pending_.reset();
    world_.LoadSceneNow(buildIndex);
}

const SceneManager::Builder* SceneManager::BuilderFor(int index) const {
    auto it = builders_.find(index);
    return it == builders_.end() ? nullptr : &it->second;
}

} // namespace engine
