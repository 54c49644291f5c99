#pragma once
// Scenes by build index. A builder per index makes the scene's nodes. LoadScene takes effect at the end
// of the frame (step 7): every root node not marked DontDestroyOnLoad is destroyed (OnDisable, OnDestroy),
// the builder runs, the new nodes get Awake and OnEnable, then `sceneLoaded` fires with the index; their
// Start runs in the next frame.
#include "engine/scene/Event.h"

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace engine {

class World;

class SceneManager {
  public:
    using Builder = std::function<void(World&)>;

    void RegisterBuilder(int buildIndex, Builder builder);
    bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    /// Requests a load; the last request of a frame wins. Unknown indices are logged and ignored.
    void LoadScene(int buildIndex);
    /// Loads at once (start-up, tools and tests; not from inside a frame's hooks).
    void LoadSceneNow(int buildIndex);
    /// -1 before the first load.
    int ActiveSceneIndex() const { return active_; }
    bool IsLoadPending() const { return pending_.has_value(); }

    /// Fires after a load with the new index (after Awake and OnEnable, before Start).
    Event<int> sceneLoaded;

  private:
    friend class World;
    explicit SceneManager(World& world) : world_(world) {}
    std::optional<int> TakePending() { return std::exchange(pending_, std::nullopt); }
    const Builder* BuilderFor(int index) const;

    World& world_;
    std::map<int, Builder> builders_;
    std::optional<int> pending_;
    int active_ = -1;
};

} // namespace engine
