/*
 * Ties a component to the world reached through its node: enabling and routine calls go there, and
 * without a node or world there is nobody to tell. SetEnabled stores the flag first and calls the
 * world only for an awoken component on an active node. Routines are registered with the component
 * as owner, and that same pointer stops them all later.
 */
#include "engine/scene/Component.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <set>
#include <string>

namespace engine {

const char* detail::ReadableTypeName(const std::type_info& type) {
    static std::mutex mutex;
    static std::set<std::string> names; // node-based: the strings never move
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc; freeing null does nothing.
    std::free(demangled);
    // Drops one leading prefix: engine::Node becomes Node, while engine:: inside template
    // arguments stays.
    if (name.rfind("engine::", 0) == 0) name.erase(0, 8);
    std::lock_guard lock(mutex);
    return names.insert(std::move(name)).first->c_str();
}

// The other members keep their defaults, so a copy never shares the source's routine list.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
    // Normally stopped when the node was destroyed; this covers components deleted with their world.
    if (routines_ && node_ && node_->world()) node_->world()->routines().StopAll(this);
}

World* Component::world() const {
    return node_ ? node_->world() : nullptr;
}
World* Component::OwningWorld() const {
    return world();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = world();
    // A world was found, so node_ is set; before Awake only the flag changes.
    if (!w || !awoken_ || !node_->ActiveInHierarchy()) return;
    if (enabled)
        w->EnableComponent(this);
    else
        w->DisableComponent(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && awoken_ && node_ && node_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!node_ || !node_->world() || !node_->ActiveInHierarchy()) {
        Log::Warning(std::string("a routine of '") + (node_ ? node_->Name() : std::string("?")) +
                     "' was not started: its node is not active");
        return {};
    }
    return node_->world()->routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (World* w = world()) w->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (World* w = world()) w->routines().StopAll(this);
}

} // namespace engine
