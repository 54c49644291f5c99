#include "game/scenes/BoardSceneBuilder.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Pictures.h"
#include "engine/render/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/characters/CombatFeedback.h"
#include "game/characters/DamageFlyText.h"
#include "game/characters/Enemy.h"
#include "game/characters/FightColors.h"
#include "game/characters/HealerStation.h"
#include "game/characters/LevelItemFly.h"
#include "game/characters/PickupItem.h"
#include "game/characters/Player.h"
#include "game/characters/Princess.h"
#include "game/characters/SlotObject.h"
#include "game/characters/SlotObjectPool.h"
#include "game/characters/Thorn.h"
#include "game/characters/WallDirt.h"
#include "game/characters/WoundedText.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/HeroTemplate.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/TutorialBuilder.h"

#include <string>

namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;
using scenekit::AddWorldLabel;
using scenekit::kArtScale;
using scenekit::Skeletons;

constexpr int kTowerStyles = 5;

/// Occupant pictures stand with their feet at the occupant's origin.
constexpr engine::Vec2 kFeet{0.5f, 0};
constexpr float kLabelHeight = 2.0f;

const Color kGlowColors[kTowerStyles] = {Color::FromBytes(255, 220, 120), Color::FromBytes(150, 210, 255),
                                         Color::FromBytes(190, 255, 140), Color::FromBytes(255, 160, 170),
                                         Color::FromBytes(255, 255, 230)};

engine::SpriteRenderer* AddPicture(engine::World& world, Node* parent, std::string name,
                                   std::string_view picture, int sortingOrder,
                                   engine::Vec2 pivot = {0.5f, 0.5f}) {
    Node* node = world.CreateNode(std::move(name), parent);
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->sortingOrder = sortingOrder;
    sprite->pivot = pivot;
    return sprite;
}

/// The labels every occupant shows, at the occupant's scale, `height` above its feet; without `power`,
/// only the shield label, in the power label's place.
void AddLabels(engine::World& world, SlotObject& obj, float height = kLabelHeight, bool power = true) {
    Node* root = obj.node();
    root->SetLocalScale({kArtScale, kArtScale, 1});
    const Color shieldColor = Color::FromBytes(140, 200, 255);
    if (!power) {
        obj.shieldText = AddWorldLabel(world, root, "Shield", {0, height, 0}, 56, shieldColor);
        return;
    }
    obj.damageText = AddWorldLabel(world, root, "Power", {0, height, 0}, 56, Color::White());
    obj.shieldText = AddWorldLabel(world, root, "Shield", {0.75f, height - 0.45f, 0}, 40, shieldColor);
}

/// The labels and a still picture; returns the picture.
engine::SpriteRenderer* DressOccupant(engine::World& world, SlotObject& obj, std::string_view picture,
                                      bool power = true) {
    AddLabels(world, obj, kLabelHeight, power);
    Node* art = world.CreateNode("Art", obj.node());
    auto* sprite = art->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->pivot = kFeet;
    sprite->sortingOrder = 1;
    return sprite;
}

/// The labels and a skeleton under a node of its own, which turns the character left or right.
engine::SkeletonAnimation* DressAnimated(engine::World& world, SlotObject& obj, std::string_view skeleton,
                                         float scale, float labelHeight = kLabelHeight) {
    AddLabels(world, obj, labelHeight);
    Node* flip = world.CreateNode("Body", obj.node());
    Node* art = world.CreateNode("Skeleton", flip);
    auto* body = art->AddComponent<engine::SkeletonAnimation>();
    body->Load(std::string("skeletons/") + std::string(skeleton), Skeletons());
    body->scale = scale;
    body->sortingOrder = 1;
    return body;
}

struct Kind {
    EObject type;
    int id;
    const char* picture; ///< a picture, or for monsters and the princess a skeleton
};

// Every kind a level may name, with the variants the first levels use.
const Kind kKinds[] = {
    {EObject::Monster, 0, "goblin"},      {EObject::Monster, 1, "slime"},
    {EObject::Monster, 2, "bat"},         {EObject::Sword, 0, "board/sword"},
    {EObject::Sword, 1, "board/sword"},   {EObject::Sword, 2, "board/sword"},
    {EObject::Axe, 0, "board/axe"},       {EObject::Axe, 1, "board/axe"},
    {EObject::Fruit, 0, "board/fruit"},   {EObject::Wall, 0, "board/wall"},
    {EObject::Trap, 0, "board/thorn"},    {EObject::RescueTarget, 0, "princess"},
    {EObject::Healer, 0, "board/healer"}, {EObject::Bow, 0, "board/bow"},
    {EObject::Shield, 0, "board/shield"}, {EObject::Glove, 0, "board/glove"},
    {EObject::Stick, 0, "board/stick_0"}, {EObject::Stick, 1, "board/stick_1"},
    {EObject::Stick, 2, "board/stick_2"},
};

/// Skeleton units to the occupant's units: the monsters are drawn about as tall as the hero.
float MonsterScale(std::string_view skeleton) {
    return skeleton == "slime" ? 0.016f : 0.013f;
}

/// The burst every monster's blow throws on the hero; its node stays put in the board's space (the
/// particles fly in the world, where the blow placed them).
engine::ParticleBurst* MakeMonsterHitBurst(engine::World& world, Node* parent) {
    Node* node = world.CreateNode("MonsterHitPS", parent);
    auto* burst = node->AddComponent<engine::ParticleBurst>();
    burst->SetPicture("ui/circle");
    burst->count = 12;
    burst->lifetime = 0.45f;
    burst->speedMin = 1.5f;
    burst->speedMax = 3.5f;
    burst->gravity = 4;
    burst->startSize = 0.25f;
    burst->endSize = 0.05f;
    burst->color = Color::FromBytes(255, 120, 90);
    burst->sortingOrder = 12;
    return burst;
}

SlotObject* MakeMonster(engine::World& world, Node* node, const Kind& kind, const engine::AudioLibrary& audio,
                        engine::ParticleBurst* hitBurst) {
    auto* monster = node->AddComponent<Enemy>();
    engine::SkeletonAnimation* body =
        DressAnimated(world, *monster, kind.picture, MonsterScale(kind.picture));
    monster->skeleton = body;
    monster->idle = "idle";
    if (body->HasAnimation("die")) monster->die = "die";
    for (const char* attack : {"attack", "attack2"})
        if (body->HasAnimation(attack)) monster->atks.emplace_back(attack);
    monster->atkPS = hitBurst;
    monster->attackClips = audio.GetAll({"monster_attack"});
    monster->dieClips = audio.GetAll({"monster_die"});
    monster->victoryClips = audio.GetAll({"monster_attack"});
    return monster;
}

SlotObject* MakePrincess(engine::World& world, Node* node, const Kind& kind,
                         const engine::AudioLibrary& audio) {
    auto* she = node->AddComponent<Princess>();
    // Her cage stands taller than a monster: her number floats above it.
    she->skeleton = DressAnimated(world, *she, kind.picture, 0.01f, kLabelHeight + 0.35f);
    she->heyClip = audio.Get("princess_hey");
    she->dieClips = audio.GetAll({"win"});
    return she;
}

SlotObject* MakeItem(engine::World& world, Node* node, const Kind& kind) {
    auto* item = node->AddComponent<PickupItem>();
    // A shield gives only its shield: it has no power label (which would read 0%), and its shield number
    // stands where the power would.
    item->itemSR = DressOccupant(world, *item, kind.picture, kind.type != EObject::Shield);
    // The picture that flies to the hand: the item in a golden halo.
    item->itemGlowSprite = engine::Pictures::Get(std::string(kind.picture) + "_glow");
    return item;
}

SlotObject* MakeOccupantTemplate(engine::World& world, Node* poolNode, const Kind& kind,
                                 const engine::AudioLibrary& audio, engine::ParticleBurst* monsterHit) {
    Node* node =
        world.CreateNode(std::string(EObjectName(kind.type)) + " " + std::to_string(kind.id), poolNode);
    SlotObject* obj = nullptr;
    switch (kind.type) {
    case EObject::Monster:
        obj = MakeMonster(world, node, kind, audio, monsterHit);
        break;
    case EObject::RescueTarget:
        obj = MakePrincess(world, node, kind, audio);
        break;
    case EObject::Wall: {
        auto* wall = node->AddComponent<WallDirt>();
        DressOccupant(world, *wall, kind.picture);
        wall->dieClips = audio.GetAll({"wall_break"});
        obj = wall;
        break;
    }
    case EObject::Trap: {
        auto* thorn = node->AddComponent<Thorn>();
        DressOccupant(world, *thorn, kind.picture);
        thorn->attackClips = audio.GetAll({"thorn"});
        obj = thorn;
        break;
    }
    case EObject::Healer: {
        auto* healer = node->AddComponent<HealerStation>();
        DressOccupant(world, *healer, kind.picture);
        healer->healClips = audio.GetAll({"heal"});
        obj = healer;
        break;
    }
    default:
        obj = MakeItem(world, node, kind);
        break;
    }
    obj->characterType = kind.type;
    obj->Id = kind.id;
    // Monsters, walls and the princess must be beaten; items are simply taken. Thorns and healers lie in
    // their block as its trap and act on the hero passing over them.
    obj->fightBack =
        kind.type == EObject::Monster || kind.type == EObject::Wall || kind.type == EObject::RescueTarget;
    obj->canKill = kind.type != EObject::Trap && kind.type != EObject::Healer;
    // Templates wait dormant; the pool hands out copies.
    node->SetActive(false);
    return obj;
}

/// The board's flying number, wounded number, flying item picture and kill effect, all under `others`,
/// which the board scales with itself. Each waits dormant until used.
void BuildCombatFeedback(engine::World& world, Node* others, CombatFeedback::Carriers& carriers) {
    // Numbers: a world canvas of 0.1 board scale per pixel, so a flying number at a tenth of its world
    // label's font size looks as large as the label.
    Node* numbers = world.CreateNode("NumberCanvas", others);
    numbers->SetLocalScale({10, 10, 10});
    numbers->AddComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    auto* numberCanvas = numbers->AddComponent<engine::Canvas>();
    numberCanvas->mode = engine::CanvasMode::World;
    numberCanvas->sortingOrder = 20;

    Node* flyNode = scenekit::MakeElement(world, "DamageFlyText", numbers, {0.5f, 0.5f}, {0, 0}, {40, 10});
    auto* fly = flyNode->AddComponent<DamageFlyText>();
    fly->text = flyNode->AddComponent<engine::Text>();
    fly->text->wrap = false;
    flyNode->SetActive(false);
    carriers.flyingNumber = flyNode;

    Node* woundNode = scenekit::MakeElement(world, "WoundedText", numbers, {0.5f, 0.5f}, {0, 0}, {40, 10});
    auto* wound = woundNode->AddComponent<WoundedText>();
    wound->text = woundNode->AddComponent<engine::Text>();
    wound->text->wrap = false;
    wound->text->fontSize = 5;
    wound->text->color = Color::FromBytes(255, 90, 80);
    woundNode->SetActive(false);
    carriers.woundedNumber = woundNode;

    // Item pictures keep their size in the block: one board unit per pixel.
    Node* items = world.CreateNode("ItemCanvas", others);
    items->AddComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    auto* itemCanvas = items->AddComponent<engine::Canvas>();
    itemCanvas->mode = engine::CanvasMode::World;
    itemCanvas->sortingOrder = 20;
    Node* itemNode = scenekit::MakeElement(world, "LevelItemFly", items, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* itemFly = itemNode->AddComponent<LevelItemFly>();
    itemFly->itemImage = itemNode->AddComponent<engine::Image>();
    itemNode->SetActive(false);
    carriers.flyingItem = itemNode;

    Node* killNode = world.CreateNode("KillEffect", others);
    killNode->SetLocalScale({kArtScale, kArtScale, 1});
    auto* kill = killNode->AddComponent<engine::SkeletonAnimation>();
    kill->Load("skeletons/kill_effect", Skeletons());
    kill->sortingOrder = 10;
    killNode->SetActive(false);
    carriers.killEffect = killNode;
}

Slot* MakeSlotTemplate(engine::World& world, const engine::AudioLibrary& audio) {
    Node* node = world.CreateTemplate("Slot");
    auto* slot = node->AddComponent<Slot>();
    slot->sortingGroup = node->AddComponent<engine::SortingGroup>();
    auto* voice = node->AddComponent<engine::AudioSource>();
    voice->clip = audio.Get("block_slide");
    voice->SetLoop(true);
    voice->SetVolume(0);
    // The slide holds with the game: its stop waits for a snap on the game clock, which a paused
    // explanation stops.
    voice->followsGameClock = true;
    slot->dragAS = voice;
    slot->tapClip = audio.Get("block_tap");
    slot->surfaceMatchClip = audio.Get("block_match");
    engine::SpriteRenderer* glow = AddPicture(world, node, "Glow", "board/glow", -1);
    glow->node()->SetLocalScale({kArtScale, kArtScale, 1});
    glow->color = Color::Clear();
    slot->glowSR = glow;
    engine::SpriteRenderer* picture = AddPicture(world, node, "Picture", "board/block_0", 0);
    picture->node()->SetLocalScale({kArtScale, kArtScale, 1});
    slot->spriteRenderer = picture;
    return slot;
}

} // namespace

void BuildBoard(engine::World& world, Node* board) {
    const auto audio = GameAudio();

    engine::SpriteRenderer* background = AddPicture(world, board, "Background", "board/bg_0", -10);
    background->node()->SetLocalPosition({0, 0, 100});
    background->node()->SetLocalScale({2.2f, 2.2f, 1});

    // Board units: 100 to a world unit.
    Node* space = world.CreateNode("BoardSpace", board);
    space->SetLocalScale({1 / kArtScale, 1 / kArtScale, 1 / kArtScale});

    Node* pools = world.CreateNode("Pools", space);
    engine::ParticleBurst* monsterHit = MakeMonsterHitBurst(world, space);
    std::vector<engine::Handle<SlotObjectPool>> poolList;
    for (const Kind& kind : kKinds) {
        Node* poolNode = world.CreateNode(
            "Pool " + std::string(EObjectName(kind.type)) + " " + std::to_string(kind.id), pools);
        auto* pool = poolNode->AddComponent<SlotObjectPool>();
        pool->originSlotObj = MakeOccupantTemplate(world, poolNode, kind, *audio, monsterHit);
        poolList.emplace_back(pool);
    }

    Node* towerNode = world.CreateNode("Tower", space);
    Player* hero = BuildHero(world, pools, towerNode, *audio);
    // No draw group of its own: what stands on it sorts above every block's group.
    Node* fightStage = world.CreateNode("FightStage", towerNode);
    Node* castle = world.CreateNode("Castle", towerNode);
    castle->SetLocalPosition({0, 0, 2500});
    // Three stretches of the wall side by side, each drawn at twice the size of its picture: wide and
    // deep enough to fill the screen below the board at every board scale and phone shape, wherever the
    // level's blocks put the castle. The castle's place is the top of the wall, under the battlements.
    constexpr float kWallScale = 2 * kArtScale;
    constexpr float kWallWidth = 1200 * 2;                  // board units: the picture's width at kWallScale
    constexpr engine::Vec2 kWallTop{0.5f, 1 - 30.0f / 900}; // the picture is 1200 x 900 with 30 of battlement
    std::vector<engine::SpriteRenderer*> wall;
    for (float x : {-kWallWidth, 0.0f, kWallWidth}) {
        engine::SpriteRenderer* piece = AddPicture(world, castle, "CastleTower", "board/castle", 0, kWallTop);
        piece->node()->SetLocalPosition({x, 0, 0});
        piece->node()->SetLocalScale({kWallScale, kWallScale, 1});
        wall.push_back(piece);
    }

    Node* others = world.CreateNode("Others", space);
    Tutorial* tutorial = BuildTutorial(world, board);

    engine::Canvas* canvas = scenekit::MakeCanvas(world, "BoardCanvas", 5);
    Node* labelNode =
        scenekit::MakeElement(world, "LevelText", canvas->node(), {0.5f, 1}, {0, -110}, {600, 120});
    auto* levelText = labelNode->AddComponent<engine::Text>();
    levelText->fontSize = 72;
    levelText->text = "关卡";
    scenekit::ReadableOnAnyBackground(*levelText);

    // The tower component is added last, once everything it refers to exists: its creation starts the level.
    towerNode->AddComponent<FightColors>();
    auto* tower = towerNode->AddComponent<Tower>();
    tower->matchClip = audio->Get("target_match");
    tower->killEffectClip = audio->Get("kill");
    tower->musicClips = audio->GetAll({"music_tower"});
    tower->egyptClips = audio->GetAll({"music_egypt"});
    tower->fireBallClips = audio->GetAll({"strike_fireball"});
    tower->lightningClips = audio->GetAll({"strike_lightning"});
    tower->poisonStrikeClips = audio->GetAll({"strike_poison"});
    for (int style = 0; style < kTowerStyles; ++style) {
        tower->towerSprites.push_back(engine::Pictures::Get("board/block_" + std::to_string(style)));
        tower->towerGlowSprites.push_back(engine::Pictures::Get("board/glow"));
        tower->bgSprites.push_back(engine::Pictures::Get("board/bg_" + std::to_string(style)));
        tower->castleSprites.push_back(engine::Pictures::Get("board/castle"));
        tower->glowColors.push_back(kGlowColors[style]);
    }
    tower->slotTemplate = MakeSlotTemplate(world, *audio);
    tower->slotObjPools = poolList;
    tower->player = hero;
    tower->bg = background;
    tower->castle = castle;
    tower->fightStage = fightStage;
    for (engine::SpriteRenderer* piece : wall)
        tower->castleTowers.emplace_back(piece);
    tower->levelText = levelText;
    tower->othersParent = others;
    tower->tutorial = tutorial;
    CombatFeedback::Carriers carriers;
    BuildCombatFeedback(world, others, carriers);
    carriers.arrow = BuildArrow(world, others, *audio)->node();
    CombatFeedback::Register(carriers);
    tower->playerSubspace = hero->playerSubspace;
    engine::Handle<Tower> board_(tower);
    tower->replayBtn = scenekit::MakeButton(world, "ReplayButton", canvas->node(), {1, 1}, {-120, -110},
                                            {150, 150}, "ui/button_round", "重玩", 40, [board_] {
                                                if (Tower* t = board_.get()) t->_Replay();
                                            });
}
