#pragma once
// A node of the scene tree: name, parent, ordered children, local transform (position, Euler rotation in
// degrees, scale), an active flag, and components. World transforms follow from the parents.
// Nodes are made by a World (World::CreateNode, World::CreateTemplate, World::Instantiate) and owned by it;
// keep a Handle<Node> rather than a raw pointer when the node may be destroyed before you.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class World;

class Node final : public Object {
  public:
    ~Node() override;
    Node(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    World* world() const { return world_; }

    // ---- hierarchy ---------------------------------------------------------------------------------
    Node* Parent() const { return parent_; }
    /// The topmost ancestor (this node when it is a root).
    Node* Root();
    /// Children in order (first child is drawn first by the renderers).
    const std::vector<Node*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const;
    /// Moves the node under `parent` (null: a root of the scene), as its last child. With
    /// `keepWorldPosition` the world position, rotation and scale stay as they were; otherwise the
    /// local values stay. Refused (logged) when `parent` is this node or one of its descendants.
    void SetParent(Node* parent, bool keepWorldPosition = true);
    /// Makes `child` the last child of this node (same rules as SetParent; a child already here moves
    /// to the end).
    void AppendChild(Node* child, bool keepWorldPosition = true) {
        if (!child) return;
        if (child->parent_ == this)
            child->SetAsLastSibling();
        else
            child->SetParent(this, keepWorldPosition);
    }
    int SiblingIndex() const;
    /// Moves the node among its siblings (clamped to the valid range).
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Node* ancestor) const;
    /// A descendant by name; "a/b" walks down by path. Inactive children count. Null when none matches.
    Node* FindChild(std::string_view path) const;

    // ---- transform ---------------------------------------------------------------------------------
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees) { localEuler_ = degrees; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Quat LocalRotation() const { return Quat::FromEuler(localEuler_); }

    /// Local to world (the parents' transforms applied).
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Quat WorldRotation() const;
    void SetWorldRotation(const Quat& q);
    Vec3 WorldEulerAngles() const { return WorldRotation().ToEuler(); }
    void SetWorldEulerAngles(Vec3 degrees) { SetWorldRotation(Quat::FromEuler(degrees)); }
    /// The world scale: the product of the local scales up to the root (exact unless a parent is
    /// rotated and scaled unevenly at once, where no single scale describes the result).
    Vec3 LossyScale() const;
    /// A point of this node's space in world space, and back.
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().TransformPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().TransformPoint(world); }

    // ---- activity ----------------------------------------------------------------------------------
    /// Activating runs Awake (first time) and OnEnable of the components that become active;
    /// deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor, and part of the loaded scene (templates never are).
    bool ActiveInHierarchy() const { return inScene_ && hierarchyActive_; }
    /// A template node (World::CreateTemplate, or a child of one): never awake, updated or found.
    bool IsTemplate() const { return !inScene_; }

    /// Keeps this root node and its whole subtree across scene loads. Only for root nodes (logged and
    /// ignored otherwise).
    void DontDestroyOnLoad();
    bool IsDontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    // ---- components ----------------------------------------------------------------------------------
    /// Adds a component. On an active node of the loaded scene its Awake and OnEnable run at once
    /// (except while a scene is being built: then after the builder returns).
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t) out.push_back(t);
        return out;
    }
    /// This node first, then its descendants depth-first in child order. Inactive nodes are skipped
    /// unless `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchyOrTemplate()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Node* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This node first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    /// All components, in the order they were added.
    std::vector<Component*> Components() const;

  private:
    friend class World;
    Node(World* world, std::string name);
    World* OwningWorld() const override { return world_; }
    void Attach(std::unique_ptr<Component> component);
    bool ActiveInHierarchyOrTemplate() const { return hierarchyActive_; }
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchyOrTemplate()) return;
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t) out.push_back(t);
        for (Node* child : children_)
            child->CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_; // owned
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_{1, 1, 1};
    bool activeSelf_ = true;
    bool hierarchyActive_ = true; // activeSelf of this node and all ancestors
    bool inScene_ = true;
    bool dontDestroyOnLoad_ = false;
};

} // namespace engine
