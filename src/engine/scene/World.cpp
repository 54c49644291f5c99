/*
 * Runs the node tree and its components: creation, template copying, activation, the frame steps,
 * deferred destruction and scene loads. A node hangs from its parent's child list, from roots_ or
 * from templates_, and components in the scene also sit in a flat update list. A change of
 * activity updates the flags of the whole subtree before any hook runs. Destroy only queues; the
 * end of the frame frees what was queued, then loads a pending scene, then compacts the update
 * list. Hooks are game code that may change the tree, so the loops around them use handles,
 * indices or copied lists.
 */
#include "engine/scene/World.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

namespace engine {
namespace {

// Set by the constructor and again by each Frame call, so with two worlds the last one to start a
// frame is current.
World* gCurrent = nullptr;

// Stops at an inactive node, which leaves out everything below it too.
void CollectLive(Node* n, std::vector<Node*>& out) {
    if (!n->ActiveInHierarchy()) return;
    out.push_back(n);
    for (Node* c : n->Children())
        CollectLive(c, out);
}

// Lists a parent before its children. The loops that recompute hierarchyActive_ depend on this,
// since each node reads its parent's flag.
void CollectAll(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (Node* c : n->Children())
        CollectAll(c, out);
}

/// A list taken from `spares` for the length of a scope and given back emptied, capacity kept.
template <class T> class Borrowed {
  public:
    // Nested calls each take a different list, so a hook that activates more nodes cannot
    // overwrite the list an outer loop is walking.
    explicit Borrowed(std::vector<std::vector<T>>& spares) : spares_(spares) {
        if (!spares_.empty()) {
            list_ = std::move(spares_.back());
            spares_.pop_back();
        }
    }
    ~Borrowed() {
        list_.clear();
        spares_.push_back(std::move(list_));
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    std::vector<T>& operator*() { return list_; }

  private:
    std::vector<std::vector<T>>& spares_;
    std::vector<T> list_;
};

bool ZOnly(const Quat& q) {
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f;
}
// Holds only for a turn about Z, where q.z = sin(a/2) and q.w = cos(a/2): 90 degrees is stored as
// 0.707 and 0.707, and twice their atan2 gives 90 back.
float ZAngle(const Quat& q) {
    return 2.0f * std::atan2(q.z, q.w) * kRadToDeg;
}
// q and -q describe the same rotation, hence the absolute value; equal unit quaternions give a dot
// product of 1 or -1.
bool SameRotation(const Quat& a, const Quat& b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(dot) > 1.0f - 1e-7f;
}

std::string Describe(const Component* c) {
    return std::string(c->TypeName()) + " on '" + (c->node() ? c->node()->Name() : std::string("?")) + "'";
}

} // namespace

World::World() : World(Options{}) {}

World::World(Options options)
    : options_(std::move(options)), random_(options_.seed), prefs_(options_.preferencesFile), scenes_(*this) {
    if (gCurrent) Log::Warning("a second world was created while another one exists; the newest is current");
    gCurrent = this;
    clock_.SetFixedStep(options_.fixedStep);
    saves_.SetBackground(options_.backgroundSaves);
}

World::~World() {
    // Makes Destroy ignore requests from the hooks run below, as no later frame would serve them.
    shuttingDown_ = true;
    // The scene goes away as in an unload: OnDisable and OnDestroy run.
    while (!roots_.empty())
        DestroyNow(roots_.back());
    // Deleted directly, without the hooks that the scene's nodes get above.
    for (Node* t : templates_)
        delete t;
    templates_.clear();
    routines_.StopEverything();
    tweens_.KillAll();
    pendingStart_.clear();
    pendingDestroy_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() {
    return gCurrent;
}

// ---- nodes ------------------------------------------------------------------------------------------------

Node* World::NewNode(std::string name, Node* parent, bool inScene) {
    Node* n = new Node(this, std::move(name));
    // The parent's state overrides the argument, so a child made under a template belongs to the
    // template. AttachNode reads the flag to choose between roots_ and templates_, so it must be
    // set first.
    n->inScene_ = parent ? parent->inScene_ : inScene;
    AttachNode(n, parent);
    n->hierarchyActive_ = n->activeSelf_ && (!parent || parent->hierarchyActive_);
    return n;
}

Node* World::CreateNode(std::string name, Node* parent) {
    if (parent && parent->world_ != this) {
        Log::Error("cannot create node '" + name + "' under a node of another world");
        return nullptr;
    }
    return NewNode(std::move(name), parent, true);
}

Node* World::CreateTemplate(std::string name) {
    return NewNode(std::move(name), nullptr, false);
}

Node* World::Instantiate(const Node& original, Node* parent) {
    return InstantiateInto(original, parent, nullptr);
}

// Copies depth-first and enters each original node and component with its copy in `map`. The
// result has no parent and is in neither root list nor the update list; InstantiateInto does that
// part.
Node* World::CopyTree(const Node& source, RefMap& map) {
    Node* copy = new Node(this, source.name_);
    copy->inScene_ = false; // not attached yet: adding components must not wake them
    copy->localPosition_ = source.localPosition_;
    copy->localEuler_ = source.localEuler_;
    copy->localScale_ = source.localScale_;
    copy->activeSelf_ = source.activeSelf_;
    map.Add(&source, copy);
    for (const auto& c : source.components_) {
        std::unique_ptr<Component> clone = c->Clone();
        if (!clone) {
            Log::Error("component " + Describe(c.get()) + " cannot be copied; the copy goes without it");
            continue;
        }
        clone->node_ = copy;
        map.Add(c.get(), clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (const Node* child : source.children_) {
        Node* cc = CopyTree(*child, map);
        cc->parent_ = copy;
        copy->children_.push_back(cc);
    }
    return copy;
}

// Clones the tree while recording its handles, redirects those handles, attaches the copy, sets
// its flags, registers the components, remaps their raw pointers and only then wakes them. An
// Awake in the copy therefore already sees references into the copy, not into the original.
Node* World::InstantiateInto(const Node& original, Node* parent, RefMap* mapOut) {
    if (original.world_ != this || (parent && parent->world_ != this)) {
        Log::Error("cannot instantiate '" + original.name_ + "': it belongs to another world");
        return nullptr;
    }
    RefMap localMap;
    RefMap& map = mapOut ? *mapOut : localMap;

    detail::CloneRecorder recorder;
    // Restored after the copy, also on a throw, so that an outer copy in progress gets its
    // recorder back and later handles do not record into a local that is gone.
    detail::CloneRecorder* previous = detail::tCloneRecorder;
    detail::tCloneRecorder = &recorder;
    Node* copy = nullptr;
    try {
        copy = CopyTree(original, map);
    } catch (...) {
        detail::tCloneRecorder = previous;
        throw;
    }
    detail::tCloneRecorder = previous;

    // Handles in the copies that point into the original now point at the copies.
    for (detail::LifeBlock** slot : recorder.slots) {
        detail::LifeBlock* b = *slot;
        if (!b || !b->object) continue;
        // A handle to something outside the copied tree has no entry in the map and keeps its
        // target.
        if (Object* target = map.FindObject(b->object)) {
            detail::LifeBlock* nb = target->LifeBlockOf();
            // The slot is rewritten behind the handle's back, so the counts are moved by hand: one
            // more for the copy's block, one less for the original's.
            detail::AddRef(nb);
            detail::Release(b);
            *slot = nb;
        }
    }

    bool intoScene = parent ? parent->inScene_ : true;
    copy->inScene_ = intoScene; // decides whether a parentless copy is a scene root or a template
    AttachNode(copy, parent);
    std::vector<Node*> all;
    CollectAll(copy, all);
    for (Node* n : all) {
        n->inScene_ = intoScene;
        n->hierarchyActive_ = n->activeSelf_ && (!n->parent_ || n->parent_->hierarchyActive_);
    }
    if (intoScene)
        for (Node* n : all)
            for (auto& c : n->components_)
                Register(c.get());
    for (Node* n : all)
        for (auto& c : n->components_)
            c->RemapReferences(map);
    if (copy->ActiveInHierarchy()) ActivateTree(copy);
    return copy;
}

void World::Destroy(Object* object) {
    // The flag lets an object into the queue once, however often Destroy is called on it.
    if (!object || object->destroyRequested_ || shuttingDown_) return;
    object->destroyRequested_ = true;
    pendingDestroy_.emplace_back(object);
}

// Tries each root with the first name in turn: for "a/b", a root "a" without a match for "b" does
// not end the search. Without a slash only root names are compared. Templates are not searched.
Node* World::FindNode(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Node* r : roots_)
        if (r->name_ == first) {
            if (slash == std::string_view::npos) return r;
            if (Node* n = r->FindChild(path.substr(slash + 1))) return n;
        }
    return nullptr;
}

void World::AttachNode(Node* n, Node* parent) {
    n->parent_ = parent;
    if (parent)
        parent->children_.push_back(n);
    else
        (n->inScene_ ? roots_ : templates_).push_back(n);
}

// inScene_ picks the list a parentless node is removed from, so it must not have changed since the
// node was attached.
void World::DetachNode(Node* n) {
    std::vector<Node*>& list = n->parent_ ? n->parent_->children_ : (n->inScene_ ? roots_ : templates_);
    auto it = std::find(list.begin(), list.end(), n);
    if (it != list.end()) list.erase(it);
    n->parent_ = nullptr;
}

void World::Register(Component* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->updateIndex_ = components_.size();
    components_.push_back(c);
}

// Leaves a null in the slot instead of erasing it, so the indices stored in the other components
// stay right until CompactComponents rewrites them.
void World::Unregister(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    if (c->updateIndex_ < components_.size() && components_[c->updateIndex_] == c) {
        components_[c->updateIndex_] = nullptr;
        ++removedComponents_;
    }
}

// Moves the remaining components down in their order, so the update order is kept: [A, null, B]
// becomes [A, B], and the index of B goes from 2 to 1.
void World::CompactComponents() {
    if (removedComponents_ == 0) return;
    std::size_t w = 0;
    for (Component* c : components_)
        if (c) {
            c->updateIndex_ = w;
            components_[w++] = c;
        }
    components_.resize(w);
    removedComponents_ = 0;
}

// ---- lifecycle --------------------------------------------------------------------------------------------

void World::Invoke(Component* c, void (Component::*hook)(), const char* hookName) {
    // Exceptions end here, so one failing component does not keep the others from their hooks.
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        Log::Error(std::string(hookName) + " of " + Describe(c) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(hookName) + " of " + Describe(c) + " failed with an unknown exception");
    }
}

// The flag is set before the hook runs, so an Awake that leads back here does not run twice. An
// Awake that throws counts as done.
void World::CallAwake(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    Invoke(c, &Component::Awake, "Awake");
}

void World::EnableComponent(Component* c) {
    if (c->enabledCalled_) return;
    c->enabledCalled_ = true;
    Invoke(c, &Component::OnEnable, "OnEnable");
    // OnEnable may have deactivated its own node, which clears enabledCalled_; then no Start is
    // queued. startQueued_ prevents a second entry when the component is switched off and on
    // before its Start.
    if (!c->started_ && !c->startQueued_ && c->enabledCalled_) {
        c->startQueued_ = true;
        pendingStart_.emplace_back(c);
    }
}

// Does nothing without an earlier OnEnable, which keeps the two hooks in pairs. A Start already
// queued stays in the queue, and RunStarts drops it.
void World::DisableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    Invoke(c, &Component::OnDisable, "OnDisable");
}

void World::ComponentAttached(Component* c) {
    Node* n = c->node_;
    if (!n->inScene_) return;
    Register(c);
    // The component is registered but sleeps on: ActivateTree wakes it after the scene builder
    // returns or when its node becomes active.
    if (buildingScene_ > 0 || !n->ActiveInHierarchy()) return;
    CallAwake(c);
    // Awake may have disabled the component or deactivated the node, so both are read again.
    if (c->enabled_ && n->ActiveInHierarchy()) EnableComponent(c);
}

void World::ActivateTree(Node* root) {
    if (buildingScene_ > 0) return; // the whole scene wakes after its builder returns
    Borrowed<Node*> liveList(spareNodeLists_);
    std::vector<Node*>& live = *liveList;
    CollectLive(root, live);
    Borrowed<Handle<Node>> handleList(spareHandleLists_);
    std::vector<Handle<Node>>& handles = *handleList;
    // The hooks below may lead to nodes being freed; a handle to such a node reads null and is
    // skipped.
    handles.assign(live.begin(), live.end());
    for (auto& h : handles) {
        Node* n = h.get();
        if (!n) continue;
        // Goes by index and reads the size each time, because a hook may add components to this
        // node. One that was already woken on being added is passed over by the flags in CallAwake
        // and EnableComponent.
        for (std::size_t i = 0; i < n->components_.size(); ++i) {
            if (!n->ActiveInHierarchy()) break;
            Component* c = n->components_[i].get();
            CallAwake(c);
            if (c->enabled_ && n->ActiveInHierarchy()) EnableComponent(c);
        }
    }
}

// The caller collects the list before it changes any flags, as CollectLive no longer reaches a
// node that has turned inactive.
void World::DeactivateNodes(const std::vector<Node*>& wereLive) {
    // All OnDisable hooks run before the routines are stopped, so a routine started by one of them
    // ends as well.
    for (Node* n : wereLive)
        for (std::size_t i = 0; i < n->components_.size(); ++i)
            DisableComponent(n->components_[i].get());
    // Deactivating a node ends the routines of all its components, enabled or not.
    for (Node* n : wereLive)
        for (auto& c : n->components_)
            routines_.StopAll(c.get());
}

void World::SetNodeActive(Node* n, bool active) {
    bool wasLive = n->ActiveInHierarchy();
    Borrowed<Node*> beforeList(spareNodeLists_);
    std::vector<Node*>& before = *beforeList;
    if (wasLive && !active) CollectLive(n, before);
    n->activeSelf_ = active;
    Borrowed<Node*> allList(spareNodeLists_);
    std::vector<Node*>& all = *allList;
    CollectAll(n, all);
    for (Node* m : all)
        m->hierarchyActive_ = m->activeSelf_ && (!m->parent_ || m->parent_->hierarchyActive_);
    // Compares the effective state, not activeSelf_. Activating a node under an inactive parent
    // changes its flag but runs no hooks; they follow when the parent is activated.
    if (!wasLive && n->ActiveInHierarchy())
        ActivateTree(n);
    else if (wasLive && !n->ActiveInHierarchy())
        DeactivateNodes(before);
}

void World::Reparent(Node* n, Node* parent, bool keepWorldPosition) {
    bool wasLive = n->ActiveInHierarchy();
    Borrowed<Node*> beforeList(spareNodeLists_);
    std::vector<Node*>& before = *beforeList;
    if (wasLive) CollectLive(n, before);

    // The world values depend on the old parents, so they are read before the node is detached.
    Vec3 worldPos = n->WorldPosition();
    Vec3 lossy = n->LossyScale();
    Quat oldParentRot = n->parent_ ? n->parent_->WorldRotation() : Quat::Identity();
    bool fromKeptTree = n->Root()->dontDestroyOnLoad_;

    DetachNode(n);
    AttachNode(n, parent);
    // A node taken out of a tree that survives scene loads keeps surviving as a root of its own.
    if (!parent && fromKeptTree) n->dontDestroyOnLoad_ = true;
    Borrowed<Node*> allList(spareNodeLists_);
    std::vector<Node*>& all = *allList;
    CollectAll(n, all);
    for (Node* m : all)
        m->hierarchyActive_ = m->activeSelf_ && (!m->parent_ || m->parent_->hierarchyActive_);

    if (keepWorldPosition) {
        // The inverse of the new parent's matrix turns the old world position into a local one:
        // under an unrotated, unscaled parent at x = 10, world x = 12 becomes local x = 2.
        n->localPosition_ =
            parent ? parent->LocalToWorld().InverseAffine().TransformPoint(worldPos) : worldPos;
        Quat newParentRot = parent ? parent->WorldRotation() : Quat::Identity();
        // To keep the world rotation, newParent * newLocal must equal oldParent * local. With
        // equal parent rotations the Euler angles stay untouched. If all three rotations are about
        // Z, only the z angle is shifted: going from a parent at 90 degrees to one at 30 turns a
        // local 0 into 60. This avoids a trip through a quaternion, which may return other angles
        // for the same rotation.
        if (!SameRotation(oldParentRot, newParentRot)) {
            Quat local = n->LocalRotation();
            if (ZOnly(oldParentRot) && ZOnly(newParentRot) && ZOnly(local))
                n->localEuler_.z += DeltaAngle(ZAngle(newParentRot), ZAngle(oldParentRot));
            else
                n->localEuler_ = (newParentRot.Inverse() * oldParentRot * local).ToEuler();
        }
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        // A world scale of 6 under a parent scale of 2 gives a local 3. An axis on which the
        // parent's scale is 0 cannot be divided and keeps its local value.
        for (int i = 0; i < 3; ++i)
            if (ps[i] != 0) n->localScale_[i] = lossy[i] / ps[i];
    }

    // A node that is active both before and after the move gets no OnDisable or OnEnable.
    bool nowLive = n->ActiveInHierarchy();
    if (!wasLive && nowLive)
        ActivateTree(n);
    else if (wasLive && !nowLive)
        DeactivateNodes(before);
}

// ---- frames -----------------------------------------------------------------------------------------------

World::HookId World::AddStageHook(FrameStage stage, std::function<void()> hook) {
    hooks_.push_back({++lastHookId_, stage, std::move(hook)});
    return lastHookId_;
}

// While hooks run, the entry is only marked with id 0, since erasing it would shift the entries
// under the loop in RunHooks. The outermost RunHooks erases it when done.
void World::RemoveStageHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id) h.id = 0;
    if (hooksRunning_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.id == 0; });
}

void World::RunHooks(FrameStage stage) {
    // A depth count rather than a flag, so that a nested call does not erase entries while the
    // outer loop still goes by index.
    ++hooksRunning_;
    std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (hooks_[i].id == 0 || hooks_[i].stage != stage) continue;
        try {
            hooks_[i].fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("a frame hook failed: ") + e.what());
        } catch (...) {
            Log::Error("a frame hook failed with an unknown exception");
        }
    }
    if (--hooksRunning_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.id == 0; });
}

void World::RunStarts() {
    while (!pendingStart_.empty()) {
        // Start hooks may enable more components, which land in the emptied queue and are taken by
        // the next pass of the outer loop, still within this call.
        startBatch_.swap(pendingStart_);
        for (auto& h : startBatch_) {
            Component* c = h.get();
            if (!c) continue;
            // Cleared before the checks, so a component that is dropped for being disabled can be
            // queued again by its next OnEnable.
            c->startQueued_ = false;
            if (c->started_ || !c->enabledCalled_ || !c->IsActiveAndEnabled()) continue;
            c->started_ = true;
            Invoke(c, &Component::Start, "Start");
        }
        startBatch_.clear();
    }
}

void World::RunUpdates() {
    // The count is fixed here: a component registered during the updates gets its first Update in
    // the next frame, though its Start may still run in this one.
    std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->enabled_ || !c->node_->ActiveInHierarchy()) continue;
        Invoke(c, &Component::Update, "Update");
    }
}

// RunStarts is repeated after the updates, the routines and the animation step, so a component
// enabled in one of them has had its Start before the next begins.
void World::Frame(float unscaledDelta) {
    gCurrent = this;
    clock_.BeginFrame(unscaledDelta);
    routines_.SetCurrentFrame(clock_.FrameCount());
    // While this is set, SceneManager::LoadSceneNow queues the load instead of freeing nodes that
    // a running hook may still use.
    inFrame_ = true;
    RunHooks(FrameStage::Input); // 1
    mainThread_.Drain();         // 2
    RunStarts();                 // 3
    RunUpdates();                // 4
    RunStarts();
    routines_.Resume(clock_.FrameCount(), clock_.DeltaTime(), clock_.UnscaledDeltaTime()); // 5
    RunStarts();
    tweens_.Advance(clock_.DeltaTime(), clock_.UnscaledDeltaTime()); // 6
    RunHooks(FrameStage::Animation);
    RunStarts();
    EndOfFrame(); // 7
    saves_.Advance(clock_.UnscaledDeltaTime());
    RunHooks(FrameStage::Render); // 8
    inFrame_ = false;
}

// Requested destruction comes before the scene load, and compaction last, because both earlier
// steps can leave empty slots in the update list.
void World::EndOfFrame() {
    ProcessDestroys();
    if (auto index = scenes_.TakePending()) LoadSceneNow(*index);
    CompactComponents();
}

void World::ProcessDestroys() {
    // Hooks run in one round may request more destruction, which the next round serves. After 100
    // rounds the rest stays queued.
    for (int round = 0; !pendingDestroy_.empty(); ++round) {
        if (round == 100) {
            Log::Error("destruction keeps requesting more destruction; the rest waits for the next frame");
            return;
        }
        destroyBatch_.swap(pendingDestroy_);
        for (auto& h : destroyBatch_) {
            Object* o = h.get();
            // Empty when the object already went away, for example together with its parent
            // earlier in the batch.
            if (!o) continue;
            if (auto* n = dynamic_cast<Node*>(o))
                DestroyNow(n);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
        destroyBatch_.clear();
    }
}

// Runs OnDisable on the active nodes, stops the routines of the whole subtree, runs OnDestroy, and
// only then frees the memory, so the hooks can still reach the other nodes of the subtree.
void World::DestroyNow(Node* n) {
    Handle<Node> guard(n);
    std::vector<Node*> live;
    CollectLive(n, live);
    DeactivateNodes(live);
    std::vector<Node*> all;
    CollectAll(n, all);
    // DeactivateNodes handled only the active nodes; this covers the inactive ones.
    for (Node* m : all)
        for (auto& c : m->components_)
            routines_.StopAll(c.get());
    for (Node* m : all)
        for (std::size_t i = 0; i < m->components_.size(); ++i) {
            Component* c = m->components_[i].get();
            // A component that was never awake gets no OnDestroy.
            if (c->awoken_) Invoke(c, &Component::OnDestroy, "OnDestroy");
        }
    // A hook may have led to this node being freed already; then nothing is left to do, and `n`
    // must not be touched.
    if (!guard) return;
    // OnDestroy may have added nodes or components: collect again before freeing.
    all.clear();
    CollectAll(n, all);
    // Routines started by an OnDestroy are stopped here, and the update list lets go of each
    // component before the delete below frees it.
    for (Node* m : all)
        for (auto& c : m->components_) {
            routines_.StopAll(c.get());
            Unregister(c.get());
        }
    DetachNode(n);
    delete n;
}

void World::DestroyComponentNow(Component* c) {
    Handle<Component> guard(c);
    DisableComponent(c);
    routines_.StopAll(c);
    if (c->awoken_) Invoke(c, &Component::OnDestroy, "OnDestroy");
    if (!guard) return;
    routines_.StopAll(c);
    Unregister(c);
    Node* n = c->node_;
    auto it = std::find_if(n->components_.begin(), n->components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // Erasing the owning pointer frees the component, so this comes last and `c` is invalid
    // afterwards.
    if (it != n->components_.end()) n->components_.erase(it);
}

void World::LoadSceneNow(int index) {
    const SceneManager::Builder* builder = scenes_.BuilderFor(index);
    if (!builder) {
        Log::Error("no scene with build index " + std::to_string(index));
        return;
    }
    // Collected first, because DestroyNow removes entries from roots_ and templates_ and its hooks
    // may free other nodes of the list.
    std::vector<Handle<Node>> doomed;
    for (Node* r : roots_)
        if (!r->dontDestroyOnLoad_) doomed.emplace_back(r);
    for (Node* t : templates_)
        if (!t->dontDestroyOnLoad_) doomed.emplace_back(t);
    for (auto& h : doomed)
        if (Node* n = h.get()) {
            // Keeps a Destroy call made by one of the node's own hooks from queueing it again.
            n->destroyRequested_ = true;
            DestroyNow(n);
        }
    // Serves what the OnDestroy hooks requested, before the builder makes the new nodes.
    ProcessDestroys();

    // Set before the builder and the hooks run, so they already read the new index. It stays set
    // if the builder throws.
    scenes_.active_ = index;
    SceneManager::Builder build = *builder; // the builder may register builders
    // While above 0, components are registered but not woken, so no Awake sees a half-built scene.
    // A count, so that with nested loads only the outermost one wakes the nodes.
    ++buildingScene_;
    try {
        build(*this);
    } catch (const std::exception& e) {
        Log::Error("building scene " + std::to_string(index) + " failed: " + e.what());
    } catch (...) {
        Log::Error("building scene " + std::to_string(index) + " failed with an unknown exception");
    }
    --buildingScene_;
    if (buildingScene_ == 0) {
        // Includes the roots kept from the previous scene; their components that are already awake
        // and enabled get no second call.
        std::vector<Handle<Node>> rootsNow(roots_.begin(), roots_.end());
        for (auto& h : rootsNow)
            if (Node* r = h.get(); r && r->ActiveInHierarchy()) ActivateTree(r);
    }
    try {
        scenes_.sceneLoaded.Invoke(index);
    } catch (const std::exception& e) {
        Log::Error("a scene-loaded listener failed: " + std::string(e.what()));
    }
    // Serves Destroy calls made by the builder, the waking components and the listeners now, not
    // at the end of the next frame.
    ProcessDestroys();
    CompactComponents();
}

} // namespace engine
