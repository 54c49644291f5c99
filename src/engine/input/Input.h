#pragma once
// Pointer and key input of one World. The platform shell (or a script) feeds events in render pixels
// (origin top left); they are delivered in the world's Input stage, in the order they came:
//  - a press goes to the topmost object under the pointer (canvas elements first, then world sprites,
//    each topmost first) and from there to the nearest node carrying an enabled IPointerHandler;
//  - that node then gets every drag and the release of the press, wherever the pointer goes;
//  - a click follows the release when the pointer is still over the same handler and never went
//    `dragThreshold` pixels from where it was pressed.
// Interface elements start dragging once the pointer passed the threshold; world objects (the tower's
// blocks) get drags from the first movement. Only the first pointer down is routed; further fingers
// only count as touches. Mouse presses are not touches; scripted presses are (they stand for a finger).
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class RenderSystem;

class Input {
  public:
    /// Make it after the world's RenderSystem.
    Input(World& world, RenderSystem& render);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input* For(const World* world);

    // ---- feeding (render pixels) ---------------------------------------------------------------------
    void PointerDown(int pointerId, Vec2 pixel, bool touch);
    void PointerMove(int pointerId, Vec2 pixel);
    void PointerUp(int pointerId, Vec2 pixel);
    /// Ends every press without a click (the window lost focus): the pressed object gets its release.
    void CancelPointers();
    /// Key names are lower case: "escape", "space", "return", "f11", "a", "1", "left", ...
    void KeyDown(std::string_view name);
    void KeyUp(std::string_view name);

    // ---- state, as of the current frame ---------------------------------------------------------------
    /// Where the pointer was last seen.
    Vec2 PointerPosition() const { return position_; }
    bool IsPointerDown() const { return press_.active; }
    /// True only in the frame the routed (first) pointer went down; PointerDownPosition is where.
    bool GetPointerDown() const { return pointerWentDown_; }
    Vec2 PointerDownPosition() const { return downPosition_; }
    /// Fingers (and scripted presses) down now.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    bool GetKey(std::string_view name) const;
    /// True only in the frame the key went down (or up).
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;

    /// Whole pixels the pointer must travel before a press on an interface element becomes a drag
    /// (and a click is no longer possible).
    int dragThreshold = 10;

  private:
    enum class Kind { Down, Move, Up, Cancel };
    struct Queued {
        Kind kind;
        int pointerId;
        Vec2 pixel;
        bool touch;
    };
    struct Press {
        bool active = false;
        int pointerId = 0;
        Handle<Node> handler;
        bool interfaceElement = false;
        bool dragging = false;
        bool clickable = true;
        Vec2 pressPosition, lastPosition, position;
        bool moved = false; // moved since the last drag delivered
    };

    void Dispatch();
    void Down(const Queued& e);
    void Up(const Queued& e, bool allowClick);
    void DeliverDrag();

    World& world_;
    RenderSystem& render_;
    World::HookId hook_ = 0;
    std::vector<Queued> queue_;
    std::vector<Queued> working_;
    std::vector<std::pair<bool, std::string>> keyQueue_; // (down, name)
    std::vector<std::string> held_, wentDown_, wentUp_;
    std::vector<int> touches_;
    Press press_;
    Vec2 position_;
    bool pointerWentDown_ = false;
    Vec2 downPosition_;
};

} // namespace engine
