// Pointer routing: what a press reaches, who gets the drags and the release, when a release is a click,
// how an element that catches the pointer shields what lies beneath; keys and touch count.
#include "engine/input/Button.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes "name:event" for every pointer event it gets.
class Recorder : public ComponentOf<Recorder>, public IPointerHandler {
  public:
    std::shared_ptr<Log> log;
    std::string name;
    void OnPointerDown(const PointerEvent&) override { log->push_back(name + ":down"); }
    void OnDrag(const PointerEvent& e) override {
        log->push_back(name + ":drag");
        lastDrag = e;
    }
    void OnPointerUp(const PointerEvent&) override { log->push_back(name + ":up"); }
    void OnPointerClick(const PointerEvent&) override { log->push_back(name + ":click"); }
    PointerEvent lastDrag;
};

// A 1080 x 1920 render, 100 pixels per unit: world (0, 0) is pixel (540, 960).
struct Scene {
    spire_test::TestWorld world;
    RenderSystem rs{world};
    Input input{world, rs};
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Picture> square = Picture::Solid(200, 200, 0xffffffffu, "square"); // 2 x 2 units
    Node* canvas = nullptr;

    Scene() {
        Node* cam = world.CreateNode("camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        canvas = world.CreateNode("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    Recorder* Listen(Node* n, const std::string& name) {
        auto* r = n->AddComponent<Recorder>();
        r->log = log;
        r->name = name;
        return r;
    }
    /// A world sprite centred at world (x, y) whose node listens.
    Node* Block(const std::string& name, float x, float y, int order = 0) {
        Node* n = world.CreateNode(name);
        n->SetLocalPosition({x, y, 0});
        auto* s = n->AddComponent<SpriteRenderer>();
        s->sprite = square;
        s->sortingOrder = order;
        Listen(n, name);
        return n;
    }
    /// A 200 x 200 canvas picture centred on render pixel (540 + x, 960 - y).
    Node* Element(const std::string& name, float x, float y, Node* parent = nullptr) {
        Node* n = world.CreateNode(name, parent ? parent : canvas);
        auto* rt = n->AddComponent<RectTransform>();
        rt->sizeDelta = {200, 200};
        n->SetLocalPosition({x, y, 0});
        n->AddComponent<Image>();
        return n;
    }
    std::string Events() {
        std::string out;
        for (const std::string& e : *log)
            out += (out.empty() ? "" : " ") + e;
        log->clear();
        return out;
    }
    void Press(float x, float y) {
        input.PointerDown(1, {x, y}, true);
        world.Step();
    }
    void MoveTo(float x, float y) {
        input.PointerMove(1, {x, y});
        world.Step();
    }
    void Release(float x, float y) {
        input.PointerUp(1, {x, y});
        world.Step();
    }
};

TEST(InputRouting, ThePressedObjectGetsEveryDragAndTheReleaseWhereverThePointerGoes) {
    Scene s;
    s.Block("block", 0, 0);
    s.Block("other", 3, 0);
    s.Press(540, 960);
    EXPECT_EQ(s.Events(), "block:down");
    s.MoveTo(541, 960); // a world object drags from the first pixel of movement
    EXPECT_EQ(s.Events(), "block:drag");
    s.MoveTo(840, 900); // over the other block now
    EXPECT_EQ(s.Events(), "block:drag");
    s.Release(840, 900);
    EXPECT_EQ(s.Events(), "block:up"); // released over another object: no click
}

TEST(InputRouting, DragEventsCarryPositionsAndDeltasInRenderPixels) {
    Scene s;
    Node* block = s.Block("block", 0, 0);
    Recorder* r = block->GetComponent<Recorder>();
    s.Press(540, 960);
    s.MoveTo(550, 940);
    EXPECT_EQ(r->lastDrag.position, Vec2(550, 940));
    EXPECT_EQ(r->lastDrag.delta, Vec2(10, -20));
    EXPECT_EQ(r->lastDrag.pressPosition, Vec2(540, 960));
    // Several moves within one frame make one drag to the latest point.
    s.input.PointerMove(1, {560, 930});
    s.input.PointerMove(1, {570, 920});
    s.world.Step();
    EXPECT_EQ(s.Events(), "block:down block:drag block:drag");
    EXPECT_EQ(r->lastDrag.delta, Vec2(20, -20));
}

TEST(InputRouting, ClickNeedsTheReleaseOverTheSameObjectWithinTheDragThreshold) {
    struct Case {
        bool interfaceElement;
        float moveX;   // pointer travel before the release, pixels
        bool released; // over the pressed object
        const char* expected;
    } cases[] = {
        {true, 0, true, "e:down e:up e:click"},
        {true, 9, true, "e:down e:up e:click"}, // below the threshold: no drag yet, still a click
        {true, 10, true, "e:down e:drag e:up"}, // the threshold reached: a drag, and no click
        {true, 0, false, "e:down e:drag e:up"}, // movement that arrives with the release drags first
        {false, 0, true, "e:down e:up e:click"},
        {false, 5, true,
         "e:down e:drag e:up e:click"}, // a world object drags at once, clicks if it stayed close
        {false, 30, true, "e:down e:drag e:up"},
    };
    for (const Case& c : cases) {
        Scene s;
        if (c.interfaceElement)
            s.Listen(s.Element("e", 0, 0), "e");
        else
            s.Block("e", 0, 0);
        s.Press(540, 960);
        if (c.moveX > 0) s.MoveTo(540 + c.moveX, 960);
        if (c.released)
            s.Release(540 + c.moveX, 960);
        else
            s.Release(100, 100);
        EXPECT_EQ(s.Events(), c.expected) << "interface " << c.interfaceElement << " move " << c.moveX;
    }
}

TEST(InputRouting, TopmostObjectWinsAndEventsBubbleToTheNearestHandler) {
    Scene s;
    s.Block("low", 0, 0, 0);
    s.Block("high", 0.5f, 0, 1);
    s.Press(560, 960); // both cover it: the higher sorting order is on top
    s.Release(560, 960);
    EXPECT_EQ(s.Events(), "high:down high:up high:click");

    // A picture without a handler passes the press to the nearest parent that has one.
    Node* parent = s.world.CreateNode("occupant holder");
    s.Listen(parent, "holder");
    Node* child = s.world.CreateNode("picture", parent);
    child->SetLocalPosition({-3, 0, 0});
    child->AddComponent<SpriteRenderer>()->sprite = s.square;
    s.Press(240, 960);
    s.Release(240, 960);
    EXPECT_EQ(s.Events(), "holder:down holder:up holder:click");

    // Interface elements come before world objects, whatever the world's orders.
    s.Listen(s.Element("button", 0, 0), "button");
    s.Press(540, 960);
    s.Release(540, 960);
    EXPECT_EQ(s.Events(), "button:down button:up button:click");
}

TEST(InputRouting, AnElementThatCatchesThePointerBlocksEverythingBelow) {
    Scene s;
    s.Block("block", 0, 0);
    s.Listen(s.Element("button", 0, 0), "button");
    // The transition overlay: a full-screen, fully transparent picture without any handler.
    Node* overlay = s.world.CreateNode("overlay", s.canvas);
    overlay->AddComponent<RectTransform>()->Stretch();
    auto* bg = overlay->AddComponent<Image>();
    bg->color = Color(1, 1, 1, 0);
    s.Press(540, 960);
    s.Release(540, 960);
    s.Press(540, 1500);
    s.Release(540, 1500);
    EXPECT_EQ(s.Events(), "");

    bg->raycastTarget = false; // the overlay stops catching the pointer when its fade ends
    s.Press(540, 960);
    s.Release(540, 960);
    EXPECT_EQ(s.Events(), "button:down button:up button:click");

    bg->raycastTarget = true;
    overlay->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    s.Press(540, 960);
    s.Release(540, 960);
    EXPECT_EQ(s.Events(), "button:down button:up button:click");

    // A label over the button lets presses through to it.
    Node* label = s.world.CreateNode("label", s.canvas);
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->text = "关卡 1";
    s.Press(540, 960);
    s.Release(540, 960);
    EXPECT_EQ(s.Events(), "button:down button:up button:click");
}

TEST(InputRouting, ADestroyedTargetGetsNothingMore) {
    Scene s;
    Node* block = s.Block("block", 0, 0);
    s.Press(540, 960);
    block->Destroy();
    s.world.Step(); // destruction takes effect at the end of the frame
    s.MoveTo(600, 960);
    s.Release(600, 960);
    EXPECT_EQ(s.Events(), "block:down");
    s.Press(540, 960); // the next press finds nothing there
    EXPECT_EQ(s.Events(), "");
}

TEST(InputRouting, CancelReleasesThePressWithoutAClick) {
    Scene s;
    s.Block("block", 0, 0);
    s.Press(540, 960);
    s.input.CancelPointers();
    s.world.Step();
    EXPECT_EQ(s.Events(), "block:down block:up");
    EXPECT_FALSE(s.input.IsPointerDown());
}

TEST(InputRouting, ButtonsAndTogglesClickOnlyWhenInteractable) {
    Scene s;
    Node* b = s.Element("button", 0, 0);
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Node* t = s.Element("toggle", 0, 300);
    Node* check = s.Element("check", 0, 0, t);
    auto* toggle = t->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> changes;
    toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    s.world.Step();

    auto tap = [&](float x, float y) {
        s.Press(x, y);
        s.Release(x, y);
    };
    tap(540, 960);
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    tap(540, 960);
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    s.canvas->AddComponent<CanvasGroup>()->interactable = false;
    tap(540, 960);
    tap(540, 660);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(changes.empty());
    s.canvas->GetComponent<CanvasGroup>()->interactable = true;

    tap(540, 660);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->ActiveSelf());
    tap(540, 660);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(check->ActiveSelf());
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);

    // A copy of a button tints its own picture and starts without the original's listeners.
    Node* copy = s.world.Instantiate(*b, s.canvas);
    copy->SetLocalPosition({0, -400, 0});
    auto* copied = copy->GetComponent<Button>();
    EXPECT_EQ(copied->targetGraphic.get(), copy->GetComponent<Image>());
    int copyClicks = 0;
    copied->onClick.Add([&] { ++copyClicks; });
    tap(540, 1360);
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(clicks, 1);
}

TEST(InputRouting, KeysGoDownAndUpForOneFrameAndTouchesAreCounted) {
    Scene s;
    s.input.KeyDown("escape");
    s.world.Step();
    EXPECT_TRUE(s.input.GetKeyDown("escape"));
    EXPECT_TRUE(s.input.GetKey("escape"));
    s.input.KeyDown("escape"); // key repeat while held
    s.world.Step();
    EXPECT_FALSE(s.input.GetKeyDown("escape"));
    EXPECT_TRUE(s.input.GetKey("escape"));
    s.input.KeyUp("escape");
    s.world.Step();
    EXPECT_TRUE(s.input.GetKeyUp("escape"));
    EXPECT_FALSE(s.input.GetKey("escape"));
    s.world.Step();
    EXPECT_FALSE(s.input.GetKeyUp("escape"));

    for (int finger = 1; finger <= 4; ++finger)
        s.input.PointerDown(finger, {100.f * static_cast<float>(finger), 100}, true);
    s.input.PointerDown(0, {10, 10}, false); // the mouse is not a touch
    s.world.Step();
    EXPECT_EQ(s.input.TouchCount(), 4);
    s.input.PointerUp(2, {200, 100});
    s.world.Step();
    EXPECT_EQ(s.input.TouchCount(), 3);
}

TEST(InputRouting, ThePrimaryPointerGoesDownForOneFrameWhereItWasPressed) {
    Scene s;
    s.world.Step();
    EXPECT_FALSE(s.input.GetPointerDown());
    s.input.PointerDown(1, {300, 400}, true);
    s.input.PointerMove(1, {320, 420}); // moved in the same frame: the press is still where it began
    s.world.Step();
    EXPECT_TRUE(s.input.GetPointerDown());
    EXPECT_EQ(s.input.PointerDownPosition(), (Vec2{300, 400}));
    s.input.PointerDown(2, {700, 400}, true); // a second finger is not a new press
    s.world.Step();
    EXPECT_FALSE(s.input.GetPointerDown());
    s.input.PointerUp(1, {320, 420});
    s.input.PointerUp(2, {700, 400});
    s.world.Step();
    EXPECT_FALSE(s.input.GetPointerDown());
    s.input.PointerDown(3, {900, 100}, true);
    s.world.Step();
    EXPECT_TRUE(s.input.GetPointerDown());
    EXPECT_EQ(s.input.PointerDownPosition(), (Vec2{900, 100}));
}

} // namespace
} // namespace engine
