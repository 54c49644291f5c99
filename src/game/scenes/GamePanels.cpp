/*
 * Builds what the player sees when a level ends, plus the strike bursts, and wires it to the
 * board. MakePanel, MakeText and MakeBurst are the shared bricks; BuildVictoryPanel,
 * BuildLostPanel and BuildAllLevelsClearPanel compose them and leave their panels inactive.
 * BuildGamePanels assembles everything in the world and returns plain pointers, which
 * AttachGamePanels then copies into a Tower. The pointers can be collected before the board
 * exists, but the attaching has to wait for its Tower. Button presses travel the other way,
 * through weak handles to the panel's own component.
 */
#include "game/scenes/GamePanels.h"

#include "engine/render/ParticleBurst.h"
#include "game/board/Tower.h"
#include "game/meta/LostUI.h"
#include "game/meta/VictoryUI.h"
#include "game/presentation/PanelMotion.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/SceneKit.h"

using engine::Color;
using engine::Node;

namespace {

// Above the game screen's canvas, which uses 10, so an open panel also covers the home and skip
// buttons; below the creative message canvas at 800.
constexpr int kPanelsSortingOrder = 20;
// Black at 55% opacity: 45% of the scene's brightness still shows through behind a window.
const Color kDim{0, 0, 0, 0.55f};
const Color kInk = Color::FromBytes(110, 62, 24);

/// A full-screen dimmed panel (it keeps presses off the board) with a popping window in the middle,
/// both appearing after `delay` seconds.
Node* MakePanel(engine::World& world, Node* parent, const char* name, engine::Vec2 windowSize, Node** window,
                float delay = 0) {
    Node* panel = scenekit::MakeStretched(world, name, parent);
    scenekit::AddImage(panel, "", kDim, true);
    // The window's name derives from the panel's, so "LostPanel" holds "LostPanelWindow"; renaming
    // a panel renames both nodes.
    Node* box =
        scenekit::MakeElement(world, std::string(name) + "Window", panel, {0.5f, 0.5f}, {0, 0}, windowSize);
    scenekit::AddImage(box, "ui/panel");
    // Gives the panel the ClosePanel that BuildAllLevelsClearPanel looks up on it, so this has to
    // run before that lookup.
    motion::MakeClosable(panel, box, delay);
    *window = box;
    return panel;
}

/// The fatal blow and the hero's fall (about a second) are seen before the defeat panel covers them.
constexpr float kLostPanelDelay = 1.1f;

// `anchor` is a fraction of the parent and `at` an offset from that point with y upwards: {0.5, 1}
// with {0, -300} centres the label 300 units below the parent's top edge. The label is returned so
// that a panel component can keep it and change its text later.
engine::Text* MakeText(engine::World& world, Node* parent, const char* name, engine::Vec2 anchor,
                       engine::Vec2 at, engine::Vec2 size, std::string text, int fontSize, Color color) {
    Node* node = scenekit::MakeElement(world, name, parent, anchor, at, size);
    auto* label = node->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

// Turns a member function into a button action. The closure holds a handle instead of the raw
// pointer, so a press that arrives after the target is gone does nothing.
template <class T> std::function<void()> Call(T* target, void (T::*action)()) {
    return [handle = engine::Handle<T>(target), action] {
        if (T* t = handle.get()) (t->*action)();
    };
}

engine::ParticleBurst* MakeBurst(engine::World& world, Node* parent, const char* name,
                                 std::string_view picture, engine::Vec3 at, Color color, int count,
                                 float speed, float gravity) {
    Node* node = world.CreateNode(name, parent);
    node->SetLocalPosition(at);
    auto* burst = node->AddComponent<engine::ParticleBurst>();
    burst->SetPicture(picture);
    burst->color = color;
    burst->count = count;
    // Pieces start at between half and full speed: a `speed` of 5 gives 2.5 to 5.
    burst->speedMin = speed * 0.5f;
    burst->speedMax = speed;
    burst->gravity = gravity;
    burst->sortingOrder = 50;
    return burst;
}

// Rows are anchored to the window's top or bottom, so its height of 1000 ties them together. The
// coin row, centred 420 below the top and 130 tall, ends 515 above the bottom, exactly where the
// reward button (centre 430, height 170) begins. A shorter window would make them overlap.
VictoryUI* BuildVictoryPanel(engine::World& world, Node* canvas, const engine::AudioLibrary& audio) {
    Node* window = nullptr;
    Node* panel = MakePanel(world, canvas, "VictoryPanel", {860, 1000}, &window);
    auto* ui = panel->AddComponent<VictoryUI>();
    ui->victoryClip = audio.Get("win");
    // The balance, top left, takes the level's coins (and the bonus) as they are credited.
    scenekit::MakeCoinCounter(world, panel, {0, 1}, {230, -110});
    ui->confettiClips = audio.GetAll({"confetti"});

    Node* ribbon = scenekit::MakeElement(world, "Ribbon", window, {0.5f, 1}, {0, -40}, {760, 185});
    scenekit::AddImage(ribbon, "ui/ribbon", Color::White(), false);
    motion::AddPulse(ribbon);
    MakeText(world, ribbon, "Heading", {0.5f, 0.5f}, {0, 25}, {600, 120}, "胜利！", 84, Color::White());
    MakeText(world, window, "Earned", {0.5f, 1}, {0, -300}, {700, 90}, "过关奖励", 52, kInk);

    Node* coinRow = scenekit::MakeElement(world, "CoinRow", window, {0.5f, 1}, {0, -420}, {420, 130});
    Node* icon = scenekit::MakeElement(world, "CoinIcon", coinRow, {0, 0.5f}, {65, 0}, {110, 110});
    scenekit::AddImage(icon, "ui/coin", Color::White(), false);
    ui->coinText = MakeText(world, coinRow, "CoinText", {0.5f, 0.5f}, {60, 0}, {300, 130}, "+100", 80, kInk);

    // The button's own caption stays empty because its label mixes words with a picture: caption,
    // coin and amount are separate children, placed left to right around its centre.
    engine::Button* reward =
        scenekit::MakeButton(world, "RewardButton", window, {0.5f, 0}, {0, 430}, {560, 170},
                             "ui/button_orange", "", 0, Call(ui, &VictoryUI::_GetReward));
    MakeText(world, reward->node(), "Caption", {0.5f, 0.5f}, {-95, 0}, {300, 120}, "看广告", 52,
             Color::White());
    Node* rewardCoin =
        scenekit::MakeElement(world, "RewardCoin", reward->node(), {0.5f, 0.5f}, {70, 0}, {80, 80});
    scenekit::AddImage(rewardCoin, "ui/coin", Color::White(), false);
    ui->rewardText = MakeText(world, reward->node(), "RewardText", {0.5f, 0.5f}, {185, 0}, {160, 120}, "+300",
                              52, Color::White());
    ui->rewardBtn = reward;

    // The two buttons differ in width, hence the uneven offsets: this one spans -30 to 330 and the
    // home button -320 to -80, leaving a gap of 50.
    scenekit::MakeButton(world, "NextButton", window, {0.5f, 0}, {150, 200}, {360, 150}, "ui/button",
                         "下一关", 60, Call(ui, &VictoryUI::_NextLevel));
    scenekit::MakeButton(world, "VictoryHomeButton", window, {0.5f, 0}, {-200, 200}, {240, 150},
                         "ui/button_orange", "主页", 56, Call(ui, &VictoryUI::_Home));
    panel->SetActive(false);
    return ui;
}

LostUI* BuildLostPanel(engine::World& world, Node* canvas, const engine::AudioLibrary& audio) {
    Node* window = nullptr;
    Node* panel = MakePanel(world, canvas, "LostPanel", {860, 820}, &window, kLostPanelDelay);
    auto* ui = panel->AddComponent<LostUI>();
    ui->loseClip = audio.Get("lose");
    // Centred on the bar of the panel picture (rows 40 to 150 of its 1000, on a window 820 tall).
    MakeText(world, window, "Heading", {0.5f, 1}, {0, -78}, {600, 100}, "失败", 76, Color::White());
    MakeText(world, window, "Hint", {0.5f, 1}, {0, -300}, {720, 200}, "英雄倒下了，再试一次吧！", 52, kInk);
    scenekit::MakeButton(world, "LostReplayButton", window, {0.5f, 0}, {-180, 170}, {330, 150}, "ui/button",
                         "重玩", 60, Call(ui, &LostUI::_Replay));
    scenekit::MakeButton(world, "LostSkipButton", window, {0.5f, 0}, {180, 170}, {330, 150},
                         "ui/button_orange", "跳过", 60, Call(ui, &LostUI::_SkipLevel));
    panel->SetActive(false);
    return ui;
}

} // namespace

// Has no component of its own for its logic, unlike the other two panels: its single button just
// closes it.
Node* BuildAllLevelsClearPanel(engine::World& world, Node* canvas) {
    Node* window = nullptr;
    Node* panel = MakePanel(world, canvas, "AllLevelsClearPanel", {860, 760}, &window);
    MakeText(world, window, "Heading", {0.5f, 1}, {0, -95}, {600, 110}, "恭喜！", 76, Color::White());
    MakeText(world, window, "Message", {0.5f, 1}, {0, -300}, {720, 220},
             "你已通过全部关卡，新的关卡即将到来！", 52, kInk);
    // The ClosePanel is looked up once, while building, and held by handle, since the panel may be
    // gone by the time of a press.
    scenekit::MakeButton(world, "AllLevelsClearClose", window, {0.5f, 0}, {0, 150}, {360, 150}, "ui/button",
                         "确定", 60, [close = engine::Handle<ClosePanel>(panel->GetComponent<ClosePanel>())] {
                             if (ClosePanel* c = close.get()) c->_close();
                         });
    panel->SetActive(false);
    return panel;
}

GamePanels BuildGamePanels(engine::World& world) {
    const auto audio = GameAudio();
    GamePanels out;

    // The framing camera draws over the board's camera while a level's end is shown; the confetti
    // rides with it so that it rains over whatever the camera frames.
    Node* cameraNode = world.CreateNode("PlayerCamera");
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->isMain = false;
    camera->depth = 1;
    // The same colour as the game camera's background, so the backdrop doesn't change when this
    // camera takes over; change both together.
    camera->backgroundColor = Color{0.16f, 0.20f, 0.30f, 1};
    out.playerCamera = camera;

    engine::Canvas* canvas = scenekit::MakeCanvas(world, "PanelCanvas", kPanelsSortingOrder);
    out.victory = BuildVictoryPanel(world, canvas->node(), *audio);
    const Color confetti[] = {Color::FromBytes(255, 214, 64), Color::FromBytes(255, 105, 150),
                              Color::FromBytes(90, 200, 255)};
    // Three bursts of 30 pieces, one per colour, at x = -1.2, 0 and 1.2 in the camera's space. The
    // victory panel has to exist by now, as it receives them.
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 1.2f;
        out.victory->victoryPSs.emplace_back(
            MakeBurst(world, cameraNode, "Confetti", "ui/confetti", {x, 1.2f, 10}, confetti[i], 30, 5, 5));
    }
    out.lost = BuildLostPanel(world, canvas->node(), *audio);
    out.allLevelsClear = BuildAllLevelsClearPanel(world, canvas->node());

    // Kept apart from the camera node, which is switched off below, so strikes can show during
    // play. The four differ only in name and colour.
    Node* strikes = world.CreateNode("Strikes");
    out.arrowHit =
        MakeBurst(world, strikes, "ArrowHit", "ui/circle", {}, Color::FromBytes(255, 240, 200), 16, 3, 2);
    out.fireBall =
        MakeBurst(world, strikes, "FireBall", "ui/circle", {}, Color::FromBytes(255, 120, 40), 16, 3, 2);
    out.lightning =
        MakeBurst(world, strikes, "Lightning", "ui/circle", {}, Color::FromBytes(170, 220, 255), 16, 3, 2);
    out.poison =
        MakeBurst(world, strikes, "Poison", "ui/circle", {}, Color::FromBytes(140, 230, 90), 16, 3, 2);
    // Switches off the confetti bursts too, as they are children of this node.
    cameraNode->SetActive(false);
    return out;
}

// Overwrites all eight fields, null ones included, and takes no ownership: the nodes belong to the
// world. A new member of GamePanels reaches the board only if it is copied here as well.
void AttachGamePanels(Tower& tower, const GamePanels& panels) {
    tower.victoryUI = panels.victory;
    tower.lostUI = panels.lost;
    tower.allLevelsClearPanel = panels.allLevelsClear;
    tower.playerCamera = panels.playerCamera;
    tower.arrowHitPS = panels.arrowHit;
    tower.fireBallPS = panels.fireBall;
    tower.lightningPS = panels.lightning;
    tower.poisonPS = panels.poison;
}
