#include "game/scenes/HeroTemplate.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/characters/MuiTen.h"
#include "game/characters/Player.h"
#include "game/scenes/SceneKit.h"

#include <string>

namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;
using scenekit::AddWorldLabel;
using scenekit::kArtScale;
using scenekit::Skeletons;

/// Above his head: the skeleton is two units tall.
constexpr float kLabelHeight = 2.3f;

/// Keeps its node on a bone of a skeleton: the hand that taken items fly to, the bow tip arrows leave.
class BoneFollower : public engine::ComponentOf<BoneFollower> {
  public:
    engine::Handle<engine::SkeletonAnimation> skeleton;
    std::string bone;

  protected:
    void Update() override {
        if (const engine::SkeletonAnimation* body = skeleton.get())
            node()->SetWorldPosition(body->BoneWorldPosition(bone));
    }
};

/// Hides its burst's node once the last particle has gone, so that showing it again bursts anew: the
/// shield's wear effect is only ever shown, and ends by itself.
class HideWhenSpent : public engine::ComponentOf<HideWhenSpent> {
  public:
    engine::Handle<engine::ParticleBurst> burst;

  protected:
    void Update() override {
        const engine::ParticleBurst* effect = burst.get();
        if (!effect || !effect->IsPlaying()) node()->SetActive(false);
    }
};

Node* AddFollower(engine::World& world, Node* parent, std::string name, engine::SkeletonAnimation* body,
                  std::string bone) {
    Node* node = world.CreateNode(std::move(name), parent);
    auto* follower = node->AddComponent<BoneFollower>();
    follower->skeleton = body;
    follower->bone = std::move(bone);
    node->SetWorldPosition(body->BoneWorldPosition(follower->bone));
    return node;
}

engine::ParticleBurst* AddBurst(engine::World& world, Node* parent, std::string name, Vec3 at, Color color,
                                int count, float gravity) {
    Node* node = world.CreateNode(std::move(name), parent);
    node->SetLocalPosition(at);
    auto* burst = node->AddComponent<engine::ParticleBurst>();
    burst->color = color;
    burst->count = count;
    burst->gravity = gravity;
    burst->speedMin = 1;
    burst->speedMax = 3;
    burst->lifetime = 0.6f;
    burst->sortingOrder = 3;
    return burst;
}

} // namespace

Player* BuildHero(engine::World& world, Node* parent, Node* carrierParent,
                  const engine::AudioLibrary& audio) {
    Node* root = world.CreateNode("Hero", parent);
    root->SetLocalScale({kArtScale, kArtScale, 1});
    auto* hero = root->AddComponent<Player>();

    // The body node is what Look mirrors; the skeleton stands with its feet at the hero's origin.
    Node* bodyNode = world.CreateNode("Body", root);
    Node* skeletonNode = world.CreateNode("Skeleton", bodyNode);
    auto* body = skeletonNode->AddComponent<engine::SkeletonAnimation>();
    body->Load("skeletons/hero", Skeletons());
    body->sortingOrder = 1;
    hero->skeleton = body;

    hero->damageText =
        AddWorldLabel(world, root, "Power", {0, kLabelHeight, 0}, 56, Color::FromBytes(255, 236, 120));
    hero->shieldText = AddWorldLabel(world, root, "Shield", {0.75f, kLabelHeight - 0.45f, 0}, 40,
                                     Color::FromBytes(140, 200, 255));
    hero->arrowDamageText = AddWorldLabel(world, root, "Arrow", {-0.75f, kLabelHeight - 0.45f, 0}, 40,
                                          Color::FromBytes(255, 170, 110));
    hero->arrowDamageText->node()->SetActive(false);

    // Under the mirrored node, so that they turn with him at once: the bow tip is where the arrow's
    // flight is planned from right after he turns to his target.
    hero->swordBoneTrfm = AddFollower(world, bodyNode, "Hand", body, "hand_front");
    hero->arrowPoint = AddFollower(world, bodyNode, "ArrowPoint", body, "arrow_point");

    hero->trapPS = AddBurst(world, root, "TrapBurst", {0, 1, 0}, Color::FromBytes(255, 120, 90), 14, 4);
    hero->claimItemPS =
        AddBurst(world, root, "ClaimBurst", {0, 1.2f, 0}, Color::FromBytes(255, 240, 150), 18, -1);
    hero->healPS = AddBurst(world, root, "HealBurst", {0, 0.8f, 0}, Color::FromBytes(140, 255, 150), 18, -3);
    engine::ParticleBurst* shieldWound = AddBurst(
        world, root, "ShieldWound", {0.75f, kLabelHeight - 0.45f, 0}, Color::FromBytes(140, 200, 255), 10, 6);
    // Shown by the shield's wear; it bursts as it is shown and hides once its particles are gone.
    shieldWound->playOnEnable = true;
    shieldWound->node()->AddComponent<HideWhenSpent>()->burst = shieldWound;
    shieldWound->node()->SetActive(false);
    hero->shieldWoundObj = shieldWound->node();

    Node* carrier = world.CreateNode("PlayerSubspace", carrierParent);
    hero->playerSubspace = carrier;

    hero->idle = "idle";
    hero->getHit = "get_hit";
    hero->die = "die";
    hero->getItem = "get_item";
    hero->win = "win";
    hero->cauHon = "cau_hon";
    hero->shotArrow = "shot_arrow";
    hero->handAtks = {"attack_hand1", "attack_hand2"};
    // The third is the heavy blow.
    hero->weaponAtks = {"attack_sword1", "attack_sword2", "attack_sword3"};
    hero->glowAtks = {"attack_glove1", "attack_glove2"};
    hero->stickAtks = {"attack_stick1", "attack_stick2"};
    hero->emptyhandWalks = {"walk", "walk2"};
    hero->axeWalk = {"walk_axe"};
    hero->swordWalks = {"walk_sword", "walk_sword2"};

    hero->bowAttachment = "weapon/bow";
    hero->glowAttachment = "item/glove";
    hero->swordAttachmants = {"weapon/sword1", "weapon/sword2", "weapon/sword3"};
    hero->axeAttachments = {"weapon/axe1", "weapon/axe2", "weapon/axe3"};
    hero->stickAttachments = {"weapon/stick1", "weapon/stick2", "weapon/stick3"};

    hero->punchClip = audio.Get("punch");
    hero->tungClip = audio.Get("sword_slash");
    hero->addDamageClip = audio.Get("coin");
    hero->addShieldClip = audio.Get("block_match");
    hero->shieldWoundClip = audio.Get("hit");
    hero->shieldBreakClip = audio.Get("wall_break");
    hero->pullArrowClip = audio.Get("block_tap");
    hero->shotArrowClip = audio.Get("sword_slash");
    hero->hitClips = audio.GetAll({"hit"});
    hero->drawWeaponClips = audio.GetAll({"sword_slash"});
    hero->getItemClips = audio.GetAll({"target_match"});
    hero->eatItemClips = audio.GetAll({"heal"});
    hero->chemThuongClips = audio.GetAll({"sword_slash"});
    hero->glovePuchClips = audio.GetAll({"punch"});
    hero->stepClips = audio.GetAll({"step_1", "step_2"});
    hero->dieClips = audio.GetAll({"lose"});
    hero->victoryClips = audio.GetAll({"win"});
    return hero;
}

MuiTen* BuildArrow(engine::World& world, Node* parent, const engine::AudioLibrary& audio) {
    Node* node = world.CreateNode("Arrow", parent);
    auto* arrow = node->AddComponent<MuiTen>();
    Node* pictureNode = world.CreateNode("Picture", node);
    pictureNode->SetLocalScale({kArtScale, kArtScale, 1});
    auto* picture = pictureNode->AddComponent<engine::SpriteRenderer>();
    picture->SetSprite("characters/hero/arrow");
    picture->pivot = {0.8f, 0.5f};
    picture->sortingOrder = 10;
    arrow->hitClips = audio.GetAll({"hit"});
    node->SetActive(false);
    return arrow;
}
