#pragma once
// The world: owns the node tree and every engine service (clock, scenes, routines, tweens, random
// generator, main-thread queue, preferences, the writer of saved files) and runs frames. One world exists at
// a time; World::Current() reaches it from anywhere on the main thread.
//
// World::Frame runs, in this order:
//   1. the Input stage hooks (platform events, pointer events delivered to objects);
//   2. continuations posted to the main-thread queue;
//   3. Start of components that have not started (active and enabled ones);
//   4. Update of active, enabled, started components (in the order they were added to the scene);
//   5. routines resume, in the order they were started;
//   6. tweens advance, then the Animation stage hooks (skeletal animation and its events);
//   7. requested destructions take effect, then a requested scene load, then destructions requested
//      during the load;
//   8. the Render stage hooks.
// After step 7 the frame's time is counted against saved files waiting to be written (SaveWriter).
// Components added after step 3 (by Update, a routine, a tween callback) get Start before the end of the
// same frame (after steps 4, 5 and 6) and their first Update in the next frame; components created in
// steps 7 and 8 start in the next frame's step 3.
#include "engine/io/Preferences.h"
#include "engine/io/SaveWriter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Random.h"
#include "engine/time/Routine.h"
#include "engine/time/Tween.h"
#include "engine/time/WallClock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Points of the frame where other layers plug in (see the frame order above).
enum class FrameStage { Input, Animation, Render };

class World {
  public:
    struct Options {
        /// Every frame lasts exactly this long when > 0 (headless runs and tests), whatever Frame is given.
        float fixedStep = 0;
        std::uint64_t seed = 0;
        /// The preferences file; empty: "prefs.json" in the data directory.
        std::filesystem::path preferencesFile;
        /// Saved files are written on a worker thread, joined per file (the game in a window). Off, each
        /// save is written at once, as tests and headless tools expect.
        bool backgroundSaves = false;
    };

    World();
    explicit World(Options options);
    /// Destroys every node (OnDisable and OnDestroy run) and stops every routine and tween.
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that exists now (null when none).
    static World* Current();

    // ---- services -----------------------------------------------------------------------------------
    Clock& clock() { return clock_; }
    /// The calendar clock for dates; the system clock unless a run set it.
    WallClock& wallClock() { return wallClock_; }
    SceneManager& scenes() { return scenes_; }
    TweenManager& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }
    Random& random() { return random_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    Preferences& prefs() { return prefs_; }
    SaveWriter& saves() { return saves_; }

    // ---- nodes --------------------------------------------------------------------------------------
    /// A new active node, a root of the scene or the last child of `parent`.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    /// A new template root: never awake, updated, rendered or found; copied with Instantiate. It belongs
    /// to the current scene (destroyed with it unless marked DontDestroyOnLoad).
    Node* CreateTemplate(std::string name);
    /// Copies `original` (a template or any node) with its subtree and components under `parent` (null:
    /// a scene root), keeping its local transform and name. Handle fields of the copied components that
    /// point into `original`'s subtree are redirected to the copies; then each copy's RemapReferences
    /// runs; then the copy is awoken and enabled if it is active. Returns the copy.
    Node* Instantiate(const Node& original, Node* parent = nullptr);
    /// Copies the component's node and returns the copy's matching component.
    template <class T>
    requires std::is_base_of_v<Component, T> T* Instantiate(const T& component, Node* parent = nullptr) {
        const Node* original = component.node();
        if (!original) return nullptr;
        RefMap map;
        InstantiateInto(*original, parent, &map);
        return static_cast<T*>(map.FindObject(&component));
    }
    /// Requests destruction of a node (with its subtree) or component at the end of the frame.
    void Destroy(Object* object);

    /// The scene's root nodes in order (templates not included).
    const std::vector<Node*>& Roots() const { return roots_; }
    /// The template roots (World::CreateTemplate) in creation order.
    const std::vector<Node*>& Templates() const { return templates_; }
    /// A node by path from the roots: "Canvas/Panel".
    Node* FindNode(std::string_view path) const;

    /// The first component of type T on an active node of the loaded scene, in the order components
    /// were added to the scene. Destroyed objects are never returned.
    template <class T> T* FindFirst() const {
        for (Component* c : components_)
            if (c)
                if (auto* t = dynamic_cast<T*>(c); t && c->node()->ActiveInHierarchy()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c)
                if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->node()->ActiveInHierarchy()))
                    out.push_back(t);
        return out;
    }

    // ---- frames -------------------------------------------------------------------------------------
    /// Runs one frame that lasted `unscaledDelta` real seconds (ignored with a fixed step).
    void Frame(float unscaledDelta = 0);
    bool InFrame() const { return inFrame_; }

    using HookId = std::uint64_t;
    HookId AddStageHook(FrameStage stage, std::function<void()> hook);
    void RemoveStageHook(HookId id);

    /// A routine owned by the world itself (it stops only when stopped or when the world ends).
    RoutineHandle StartRoutine(Routine routine) { return routines_.Start(std::move(routine), nullptr); }
    /// Same for a callable returning a Routine; the callable lives as long as the routine.
    template <class F>
    requires std::is_invocable_r_v<Routine, F&> RoutineHandle StartRoutine(F f) {
        return StartRoutine([](F fn) -> Routine { co_await fn(); }(std::move(f)));
    }

  private:
    friend class Node;
    friend class Component;
    friend class SceneManager;
    friend class Object;

    Node* NewNode(std::string name, Node* parent, bool inScene);
    Node* InstantiateInto(const Node& original, Node* parent, RefMap* map);
    Node* CopyTree(const Node& source, RefMap& map);
    void Register(Component* c);
    void Unregister(Component* c);
    void CompactComponents();
    // Lifecycle.
    void ComponentAttached(Component* c);
    void SetNodeActive(Node* n, bool active);
    void Reparent(Node* n, Node* parent, bool keepWorldPosition);
    void ActivateTree(Node* n);
    void DeactivateNodes(const std::vector<Node*>& wereLive);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void CallAwake(Component* c);
    void Invoke(Component* c, void (Component::*hook)(), const char* hookName);
    // Frame steps.
    void RunHooks(FrameStage stage);
    void RunStarts();
    void RunUpdates();
    void EndOfFrame();
    void ProcessDestroys();
    void DestroyNow(Node* n);
    void DestroyComponentNow(Component* c);
    void LoadSceneNow(int index);
    // Tree bookkeeping.
    void DetachNode(Node* n);
    void AttachNode(Node* n, Node* parent);

    Options options_;
    // First, so it goes last: what the scene's teardown saves is still written, then flushed.
    SaveWriter saves_;
    Clock clock_;
    WallClock wallClock_{clock_};
    Random random_;
    MainThreadQueue mainThread_;
    Preferences prefs_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    SceneManager scenes_;

    std::vector<Node*> roots_;     // owned
    std::vector<Node*> templates_; // owned
    // Emptied lists kept with their capacity for the node lists that activation and reparenting gather,
    // so that showing, hiding and moving nodes allocates nothing once a scene runs. Each use borrows its
    // own list: a change made from OnEnable or OnDisable nests inside the one that called it.
    std::vector<std::vector<Node*>> spareNodeLists_;
    std::vector<std::vector<Handle<Node>>> spareHandleLists_;
    std::vector<Component*> components_; // scene components in registration order (null: removed)
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Component>> startBatch_;
    std::vector<Handle<Object>> pendingDestroy_;
    std::vector<Handle<Object>> destroyBatch_;
    struct Hook {
        HookId id;
        FrameStage stage;
        std::function<void()> fn;
    };
    // A deque, so a hook added while hooks run never moves the one that is running.
    std::deque<Hook> hooks_;
    HookId lastHookId_ = 0;
    int hooksRunning_ = 0;
    std::size_t removedComponents_ = 0;
    int buildingScene_ = 0; // > 0 while a builder runs: awakening waits until it returns
    bool inFrame_ = false;
    bool shuttingDown_ = false;
};

} // namespace engine
