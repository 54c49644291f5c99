#pragma once
// Base of a scene component that the rest of the game reaches through its one live instance:
// `SoundManager::instance()`. The instance is found in the loaded scene on first use and found again once
// the cached one was destroyed (its scene unloaded); it is never created on demand, so a scene that needs
// a manager holds one, and a manager that must stay unique across scenes sees to that itself.
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

template <class T> class Singleton {
  public:
    /// The live instance, or null when the loaded scene has none (no error is reported: callers in a
    /// scene without that manager must not rely on it). Which of two live objects is found is the
    /// world's first match in the order their components joined the scene.
    static T* instance() {
        if (T* cached = _instance.get()) return cached;
        engine::World* world = engine::World::Current();
        _instance = world ? world->FindFirst<T>() : nullptr;
        return _instance.get();
    }

  protected:
    Singleton() = default;
    ~Singleton() = default;

  private:
    // A weak handle: it reads empty as soon as the engine destroys the object, never dangling.
    static inline engine::Handle<T> _instance;
};
