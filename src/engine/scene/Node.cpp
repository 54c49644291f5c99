/*
 * Keeps a tree of nodes whose stored transforms are local; world values are recomputed on each
 * call by walking up the parents, so no cached value can go stale. A node owns its children
 * through raw pointers and its components through unique_ptr. Requests to move or activate a node
 * are checked here and then handed to the world. Siblings are ordered by the parent's list or, for
 * parentless nodes, by the world's list of roots or templates.
 */
#include "engine/scene/Node.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

Node::Node(World* world, std::string name) : world_(world), name_(std::move(name)) {}

// Deletes the whole subtree, children before this node's own components. The parent's list is not
// touched, so the entry there must be removed separately.
Node::~Node() {
    for (Node* c : children_)
        delete c;
    children_.clear();
    components_.clear(); // while this node is still whole: their destructors may look at it
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

Node* Node::Child(int index) const {
    return index >= 0 && index < ChildCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

// Walks down one name per slash, taking the first match at each level without trying later
// namesakes. Empty parts are skipped, so "a//b" equals "a/b"; a path without any name gives null.
Node* Node::FindChild(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* found = nullptr;
        for (Node* c : n->children_)
            if (c->name_ == part) {
                found = c;
                break;
            }
        if (!found) return nullptr;
        n = found;
    }
    return n == this ? nullptr : const_cast<Node*>(n);
}

int Node::SiblingIndex() const {
    const std::vector<Node*>* list = nullptr;
    if (parent_)
        list = &parent_->children_;
    else if (world_)
        list = inScene_ ? &world_->roots_ : &world_->templates_;
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

// The index counts positions after this node is taken out: moving A in [A, B, C] to 1 gives [B, A,
// C]. Too large values clamp to the end, which SetAsLastSibling relies on.
void Node::SetSiblingIndex(int index) {
    std::vector<Node*>* list = nullptr;
    if (parent_)
        list = &parent_->children_;
    else if (world_)
        list = inScene_ ? &world_->roots_ : &world_->templates_;
    if (!list || list->empty()) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    std::size_t i = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list->size())));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(i), this);
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Node::SetParent(Node* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // A cycle would make the upward walks over parent_ endless.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        Log::Error("cannot put node '" + name_ + "' under itself or one of its descendants");
        return;
    }
    if (parent && (parent->world_ != world_ || parent->inScene_ != inScene_)) {
        Log::Error("cannot move node '" + name_ + "' between a template and the scene or between worlds");
        return;
    }
    world_->Reparent(this, parent, keepWorldPosition);
}

Mat4 Node::LocalToWorld() const {
    Mat4 m = Mat4::TRS(localPosition_, LocalRotation(), localScale_);
    for (const Node* p = parent_; p; p = p->parent_)
        m = Mat4::TRS(p->localPosition_, p->LocalRotation(), p->localScale_) * m;
    return m;
}

Vec3 Node::WorldPosition() const {
    if (!parent_) return localPosition_;
    // A node's own rotation and scale leave its origin in place, so the parent's matrix is enough.
    return parent_->LocalToWorld().TransformPoint(localPosition_);
}

void Node::SetWorldPosition(Vec3 p) {
    // A parent scaled to zero has no inverse; InverseAffine then gives identity and p is stored
    // unchanged.
    localPosition_ = parent_ ? parent_->LocalToWorld().InverseAffine().TransformPoint(p) : p;
}

Quat Node::WorldRotation() const {
    Quat q = LocalRotation();
    for (const Node* p = parent_; p; p = p->parent_)
        q = p->LocalRotation() * q;
    return q;
}

void Node::SetWorldRotation(const Quat& q) {
    Quat local = parent_ ? parent_->WorldRotation().Inverse() * q : q;
    // Only Euler angles are stored, so reading them back may show other numbers for the same
    // rotation.
    localEuler_ = local.ToEuler();
}

// Multiplies the scales axis by axis and ignores rotation, so uneven scales under rotated nodes
// are only approximated.
Vec3 Node::LossyScale() const {
    Vec3 s = localScale_;
    for (const Node* p = parent_; p; p = p->parent_)
        s = Scale(s, p->localScale_);
    return s;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    if (world_)
        world_->SetNodeActive(this, active);
    else
        activeSelf_ = active;
}

void Node::DontDestroyOnLoad() {
    if (parent_) {
        Log::Warning("DontDestroyOnLoad only works for root nodes; '" + name_ + "' has a parent");
        return;
    }
    dontDestroyOnLoad_ = true;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The node pointer and ownership are set before the world is told, so it finds the component
    // already in place.
    c->node_ = this;
    components_.push_back(std::move(component));
    if (world_) world_->ComponentAttached(c);
}

std::vector<Component*> Node::Components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_)
        out.push_back(c.get());
    return out;
}

} // namespace engine
