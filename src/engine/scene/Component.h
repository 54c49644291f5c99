#pragma once
// A behaviour attached to a node. The world calls its hooks in a fixed order (see World::Frame):
// Awake once when the node first exists active in a loaded scene (or is instantiated active; for an
// inactive node, at its first activation), OnEnable each time it becomes active and enabled, Start once
// before its first Update, Update each frame while active and enabled, OnDisable when it stops being
// active and enabled, OnDestroy when it is destroyed (only if it had awoken).
//
// Every concrete component must be copyable (templates are copied with World::Instantiate): derive from
// ComponentOf<MyType> (or ComponentOf<MyType, MyBase>), or put SPIRE_COMPONENT(MyType) in the class.
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"
#include "engine/time/Routine.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <typeinfo>
#include <utility>

namespace engine {

class Node;
class World;

namespace detail {
/// The demangled class name (kept for the whole run).
const char* ReadableTypeName(const std::type_info& type);
} // namespace detail

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    /// The node this component is attached to (never null once added).
    Node* node() const { return node_; }
    /// The world of the node (null only for a component not yet attached).
    World* world() const;

    /// A disabled component gets no Update, no Start, and its OnDisable runs; its routines keep running.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, awoken, and its node active in a loaded scene.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    /// Starts a routine owned by this component: the body runs at once up to its first suspension.
    /// Refused (logged, empty handle) when the node is not active in a loaded scene.
    /// The routine stops with StopAllRoutines, when the node becomes inactive, or is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    /// Same for a callable returning a Routine (e.g. a capturing lambda). The callable is moved into
    /// the routine, so its captures live as long as the routine does.
    template <class F>
    requires std::is_invocable_r_v<Routine, F&> RoutineHandle StartRoutine(F f) {
        return StartRoutine([](F fn) -> Routine { co_await fn(); }(std::move(f)));
    }
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    /// A copy of this component with the same field values, not attached to any node.
    virtual std::unique_ptr<Component> Clone() const = 0;
    /// The class name, for logs.
    virtual const char* TypeName() const { return "Component"; }
    /// After a template was copied: redirect raw pointers into the template (Handle fields are
    /// already redirected). `map` finds the copy of every node and component of the template.
    virtual void RemapReferences(const RefMap& map) { (void)map; }

  protected:
    /// Copies carry the enabled flag and the derived fields only: a copy is not attached, awoken or started.
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class World;
    friend class Node;
    friend class RoutineScheduler;
    World* OwningWorld() const override;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool registered_ = false;
    std::size_t updateIndex_ = 0;               // place in the world's update list
    detail::RoutineRecord* routines_ = nullptr; // routines owned by this component (intrusive list)
};

namespace detail {

/// `c` as a T, or null: what dynamic_cast<T*> gives, without its cost on every call. The cast compares
/// class names as text, and the frame asks every node for its components several times; so the answer is
/// found once per concrete class (by dynamic_cast) and kept in a small table read by the class's identity.
template <class T> T* ComponentCast(Component* c) {
    struct Answer {
        const std::type_info* type;
        std::ptrdiff_t offset; // from the component to its T part
        bool is;
    };
    // Per thread, so worlds on different threads never share one; plain arrays need no set-up or clean-up.
    static constinit thread_local Answer answers[48]{};
    static constinit thread_local int known = 0;
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    char* base = reinterpret_cast<char*>(c);
    for (int i = 0; i < known; ++i)
        if (answers[i].type == type)
            return answers[i].is ? reinterpret_cast<T*>(base + answers[i].offset) : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (known < static_cast<int>(std::size(answers)))
        answers[known++] = {type, t ? reinterpret_cast<char*>(t) - base : 0, t != nullptr};
    return t;
}

} // namespace detail

/// Gives a component class its Clone() (by copy construction) and TypeName().
/// `Base` is Component or another component class; its constructors are inherited.
template <class Derived, class Base = Component> class ComponentOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const char* TypeName() const override { return TypeNameOf(); }

  private:
    static const char* TypeNameOf() {
        static const char* const name = detail::ReadableTypeName(typeid(Derived));
        return name;
    }
};

/// The same as ComponentOf for classes that cannot change their base: put it in the class body.
#define SPIRE_COMPONENT(Type)                                                                                \
  public:                                                                                                    \
    std::unique_ptr<::engine::Component> Clone() const override {                                            \
        return std::make_unique<Type>(*this);                                                                \
    }                                                                                                        \
    const char* TypeName() const override {                                                                  \
        return #Type;                                                                                        \
    }                                                                                                        \
                                                                                                             \
  private:

/// One pointer's event, in render pixels (origin top-left, y down), as the input layer delivers it.
struct PointerEvent {
    Vec2 position;      // current screen position
    Vec2 delta;         // movement since the previous event of this pointer
    Vec2 pressPosition; // where the pointer went down
    int pointerId = 0;  // 0 for the mouse or the first finger, then one per finger
    int clickCount = 0; // for clicks: 1, 2 for a double click ...
    bool dragging = false;
};

/// Implemented by components that receive pointer events on their node. All methods default to nothing.
class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

} // namespace engine
