/*
 * Queues pointer and key events as they are fed, then plays them out once per frame from a stage
 * hook. Dispatch settles the key lists first, then walks the pointer events in order, routing one
 * press at a time through Down, DeliverDrag and Up. The node hit at the press is remembered in
 * `press_` and receives the later drags and release. Key and pointer queries read what the last
 * Dispatch left behind.
 */
#include "engine/input/Input.h"

#include "engine/render/PointerTarget.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

std::vector<std::pair<const World*, Input*>>& Registry() {
    static std::vector<std::pair<const World*, Input*>> registry;
    return registry;
}

bool Has(const std::vector<std::string>& v, std::string_view name) {
    return std::find(v.begin(), v.end(), name) != v.end();
}

PointerEvent MakeEvent(Vec2 position, Vec2 delta, Vec2 pressPosition, int pointerId, bool dragging) {
    PointerEvent e;
    e.position = position;
    e.delta = delta;
    e.pressPosition = pressPosition;
    e.pointerId = pointerId;
    e.dragging = dragging;
    return e;
}

} // namespace

// The hook captures `this`, so the destructor has to remove it along with the registry entry.
Input::Input(World& world, RenderSystem& render) : world_(world), render_(render) {
    Registry().emplace_back(&world_, this);
    hook_ = world_.AddStageHook(FrameStage::Input, [this] { Dispatch(); });
    queue_.reserve(64);
    working_.reserve(64);
}

Input::~Input() {
    world_.RemoveStageHook(hook_);
    std::erase_if(Registry(), [this](const auto& e) { return e.second == this; });
}

// Linear search by world address; null when no Input was made for that world.
Input* Input::For(const World* world) {
    for (auto& [w, in] : Registry())
        if (w == world) return in;
    return nullptr;
}

void Input::PointerDown(int id, Vec2 p, bool touch) {
    queue_.push_back({Kind::Down, id, p, touch});
}
void Input::PointerMove(int id, Vec2 p) {
    queue_.push_back({Kind::Move, id, p, false});
}
void Input::PointerUp(int id, Vec2 p) {
    queue_.push_back({Kind::Up, id, p, false});
}
void Input::CancelPointers() {
    queue_.push_back({Kind::Cancel, 0, position_, false});
}
void Input::KeyDown(std::string_view name) {
    keyQueue_.emplace_back(true, std::string(name));
}
void Input::KeyUp(std::string_view name) {
    keyQueue_.emplace_back(false, std::string(name));
}

bool Input::GetKey(std::string_view name) const {
    return Has(held_, name);
}
bool Input::GetKeyDown(std::string_view name) const {
    return Has(wentDown_, name);
}
bool Input::GetKeyUp(std::string_view name) const {
    return Has(wentUp_, name);
}

// The per-frame lists are emptied first, so their entries last until the next Dispatch. A key
// pressed and released between two frames appears in both wentDown_ and wentUp_, while GetKey is
// already false.
void Input::Dispatch() {
    wentDown_.clear();
    wentUp_.clear();
    pointerWentDown_ = false;
    for (auto& [down, name] : keyQueue_) {
        if (down) {
            // Key repeat sends more downs while held; only the first one is a key-down.
            if (!Has(held_, name)) {
                held_.push_back(name);
                wentDown_.push_back(name);
            }
        } else if (Has(held_, name)) {
            std::erase(held_, name);
            wentUp_.push_back(name);
        }
    }
    keyQueue_.clear();

    // Handlers may feed new events (or the shell may, from a callback): those wait for the next frame.
    std::swap(queue_, working_);
    queue_.clear();
    for (const Queued& e : working_) {
        switch (e.kind) {
        case Kind::Down:
            // A repeated down of the same id is listed once, which keeps TouchCount right.
            if (e.touch && std::find(touches_.begin(), touches_.end(), e.pointerId) == touches_.end())
                touches_.push_back(e.pointerId);
            position_ = e.pixel;
            if (!press_.active) {
                pointerWentDown_ = true;
                downPosition_ = e.pixel;
                Down(e);
            }
            break;
        case Kind::Move:
            // While a press is active, other fingers must not move the pointer or drag the pressed
            // object.
            if (press_.active && e.pointerId != press_.pointerId) break;
            position_ = e.pixel;
            if (press_.active) {
                press_.position = e.pixel;
                press_.moved = true;
            }
            break;
        case Kind::Up:
            std::erase(touches_, e.pointerId);
            if (press_.active && e.pointerId == press_.pointerId) {
                position_ = e.pixel;
                Up(e, true);
            }
            break;
        case Kind::Cancel:
            touches_.clear();
            // Releases at the last known position of the press, and with clicks disallowed.
            if (press_.active) Up({Kind::Up, press_.pointerId, press_.position, false}, false);
            break;
        }
    }
    working_.clear();
    // Moves are only recorded in the loop, so several in one frame become a single drag with their
    // combined delta.
    if (press_.active && press_.moved) DeliverDrag();
}

void Input::Down(const Queued& e) {
    HitResult hit = render_.HitTest(e.pixel);
    press_ = {};
    press_.active = true;
    press_.pointerId = e.pointerId;
    press_.handler = hit.handler;
    press_.interfaceElement = hit.interfaceElement;
    press_.pressPosition = press_.lastPosition = press_.position = e.pixel;
    PointerEvent ev = MakeEvent(e.pixel, {}, e.pixel, e.pointerId, false);
    ForEachPointerHandler(hit.handler, [&](IPointerHandler& h) { h.OnPointerDown(ev); });
}

void Input::DeliverDrag() {
    press_.moved = false;
    float threshold = static_cast<float>(std::max(0, dragThreshold));
    float travelled = (press_.position - press_.pressPosition).Length();
    // Once lost, the click stays lost for this press, even if the pointer returns to where it
    // started.
    if (travelled >= threshold && threshold > 0) press_.clickable = false;
    if (!press_.dragging) {
        bool starts =
            press_.interfaceElement ? travelled >= threshold : !(press_.position == press_.pressPosition);
        if (!starts) return;
        press_.dragging = true;
        // A world object moved 4 pixels with a threshold of 10 is dragging yet can still be
        // clicked; an interface element gives up its click as soon as it drags.
        press_.clickable = press_.clickable && !press_.interfaceElement;
    }
    PointerEvent ev = MakeEvent(press_.position, press_.position - press_.lastPosition, press_.pressPosition,
                                press_.pointerId, true);
    // Not reached while a drag has yet to start, so the first delta covers the whole travel. An
    // interface element pressed at x = 100 and seen at 106, then 112, gets one drag of 12.
    press_.lastPosition = press_.position;
    ForEachPointerHandler(press_.handler.get(), [&](IPointerHandler& h) { h.OnDrag(ev); });
}

void Input::Up(const Queued& e, bool allowClick) {
    press_.position = e.pixel;
    // Movement in the same frame as the release still reaches the object first.
    if (!(press_.position == press_.lastPosition)) {
        press_.moved = true;
        DeliverDrag();
    }
    // The press is cleared before any handler runs, so IsPointerDown() is already false inside
    // OnPointerUp and OnPointerClick.
    Press done = std::move(press_);
    press_ = {};
    Node* handler = done.handler.get();
    PointerEvent ev =
        MakeEvent(e.pixel, e.pixel - done.lastPosition, done.pressPosition, done.pointerId, done.dragging);
    ForEachPointerHandler(handler, [&](IPointerHandler& h) { h.OnPointerUp(ev); });
    if (!allowClick || !done.clickable || !handler) return;
    // The release may have changed the scene (a panel closing): look again at what is under the pointer.
    HitResult over = render_.HitTest(e.pixel);
    // The comparison comes first: `handler` is dereferenced only when the new hit test has just
    // returned that same node.
    if (over.handler != handler || !handler->ActiveInHierarchy()) return;
    ev.clickCount = 1;
    ForEachPointerHandler(handler, [&](IPointerHandler& h) { h.OnPointerClick(ev); });
}

} // namespace engine
