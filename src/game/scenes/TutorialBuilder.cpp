#include "game/scenes/TutorialBuilder.h"

#include "engine/render/Canvas.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/Tutorial.h"
#include "game/presentation/PanelMotion.h"
#include "game/presentation/SpriteAppear.h"
#include "game/scenes/SceneKit.h"

#include <string>

namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;

/// The guide draws over the board: highlights among the blocks, the rest over every occupant and label.
constexpr int kPanelOrder = 2;
constexpr int kGuideOrder = 12;
constexpr int kButtonCanvasOrder = 20;
constexpr int kTutorialLevels = 3;
/// The highlight's picture (5.12 units) is stretched to reach past every edge of the tallest phone screen
/// from wherever its clear centre stands.
constexpr float kSpotlightScale = 9.4f;
/// The hand's size and how far above the block's centre its swipe is centred, in the board's units.
constexpr float kHandScale = 1.25f;
constexpr float kHandRise = 0.6f;
/// The power panels sit on the hero's and the enemy's labels, which on the first level stand little more
/// than a panel's width apart: at these sizes the arrow between them fits in the gap.
constexpr float kPanelScale = 0.65f;
constexpr float kArrowScale = 0.5f;

engine::SpriteRenderer* AddSprite(engine::World& world, Node* parent, std::string name,
                                  std::string_view picture, int sortingOrder, Vec3 scale = {1, 1, 1}) {
    Node* node = world.CreateNode(std::move(name), parent);
    node->SetLocalScale(scale);
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->sortingOrder = sortingOrder;
    return sprite;
}

/// A dimmed screen with a soft clear hole at its origin.
Node* MakeSpotlight(engine::World& world, Node* parent, int level, float z) {
    engine::SpriteRenderer* sprite =
        AddSprite(world, parent, "Mask " + std::to_string(level), "tutorial/spotlight", 0,
                  {kSpotlightScale, kSpotlightScale, 1});
    Node* mask = sprite->node();
    mask->SetLocalPosition({0, 0, z});
    mask->SetActive(false);
    return mask;
}

/// The explanation's pieces fade in on real time, as the game stands still while they show.
void FadeIn(Node* node) {
    auto* appear = node->AddComponent<SpriteAppear>();
    appear->fading = true;
    appear->duration = 0.35f;
}

engine::TextMesh* MakePowerPanel(engine::World& world, Node* parent, std::string name, Color ink) {
    engine::SpriteRenderer* panel = AddSprite(world, parent, std::move(name), "tutorial/power_panel",
                                              kPanelOrder, {kPanelScale, kPanelScale, 1});
    Node* textNode = world.CreateNode("Text", panel->node());
    auto* text = textNode->AddComponent<engine::TextMesh>();
    text->fontSize = 84;
    text->color = ink;
    FadeIn(panel->node());
    panel->node()->SetActive(false);
    return text;
}

} // namespace

Tutorial* BuildTutorial(engine::World& world, Node* parent) {
    Node* root = world.CreateNode("Tutorial", parent);
    auto* tutorial = root->AddComponent<Tutorial>();

    // Highlights first, so everything else of the guide draws over them. The first level's highlight is
    // placed in depth when it opens; the others stand in front of every block.
    Node* masks = world.CreateNode("Masks", root);
    for (int level = 0; level < kTutorialLevels; ++level)
        tutorial->masks.emplace_back(MakeSpotlight(world, masks, level, level == 0 ? 0.0f : -3.0f));

    tutorial->damage1Text = MakePowerPanel(world, root, "Power1", Color::FromBytes(255, 236, 120));
    tutorial->damage2Text = MakePowerPanel(world, root, "Power2", Color::FromBytes(255, 150, 140));
    engine::SpriteRenderer* arrow =
        AddSprite(world, root, "Arrow", "tutorial/arrow", kPanelOrder, {kArrowScale, kArrowScale, 1});
    FadeIn(arrow->node());
    arrow->node()->SetActive(false);
    tutorial->arrowObj = arrow->node();

    // The hand swipes over the upper part of the guided block: on the first level that block stands on
    // the ground, just above the hint line, and a hand swiping round its centre would cover the words.
    Node* handNode = world.CreateNode("Hand", root);
    handNode->SetLocalPosition({0, kHandRise, 0});
    handNode->SetLocalScale({kHandScale, kHandScale, 1});
    auto* hand = handNode->AddComponent<engine::SkeletonAnimation>();
    hand->Load("skeletons/tutorial_hand", scenekit::Skeletons());
    hand->sortingOrder = kGuideOrder;
    // The hand keeps its pace whatever the game clock does.
    hand->useUnscaledTime = true;
    tutorial->skeleton = hand;

    Node* hintNode = world.CreateNode("Hint", root);
    auto* hint = hintNode->AddComponent<engine::TextMesh>();
    hint->fontSize = 60;
    hint->sortingOrder = kGuideOrder;
    hintNode->SetActive(false);
    tutorial->contentText = hint;

    // The button lives on a canvas in the world, which the first level places at the world origin.
    Node* holder = world.CreateNode("OkCanvas", root);
    holder->SetLocalScale({0.01f, 0.01f, 0.01f});
    holder->AddComponent<engine::RectTransform>()->sizeDelta = {1080, 1920};
    auto* canvas = holder->AddComponent<engine::Canvas>();
    canvas->mode = engine::CanvasMode::World;
    canvas->sortingOrder = kButtonCanvasOrder;
    engine::Handle<Tutorial> guide(tutorial);
    tutorial->okBtn = scenekit::MakeButton(world, "OkButton", holder, {0.5f, 0.5f}, {0, -560}, {380, 140},
                                           "ui/button", "好的", 60, [guide] {
                                               if (Tutorial* t = guide.get()) t->_Ok();
                                           });
    motion::AddPop(tutorial->okBtn->node());
    tutorial->okBtn->node()->SetActive(false);

    // Hidden until a tutorial level is ready.
    root->SetActive(false);
    return tutorial;
}
