// The hero as a player meets him, headless through the pointer path on small levels of his own: the fight
// rule at its boundaries played out by real fights, the step timings of short and long paths, the arrow
// opening, the shield's wear once per walk, a percentage fruit, a hit that holds his step, and the
// animation data his template relies on.
#include "game/board/BoardScene.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/ParticleBurst.h"
#include "game/characters/CombatFeedback.h"
#include "game/characters/DamageFlyText.h"
#include "game/characters/LevelItemFly.h"
#include "game/characters/MuiTen.h"
#include "game/characters/Player.h"
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using board_test::BoardScene;
using board_test::DragBlock;

// A fraction of a step snaps back and still ends a move: the hero goes for what already touches him.
constexpr float kNudge = 0.1f;
// The turn's pause before each target.
constexpr float kTargetPause = 0.4f;
constexpr float kFrame = spire_test::TestWorld::kStep;

bool TurnOver(const BoardScene& scene) {
    return scene.tower()->finished || !scene.tower()->locked;
}

void PlayTurn(BoardScene& scene, int block = 0) {
    DragBlock(scene, block, kNudge);
    ASSERT_TRUE(scene.tower()->locked) << "the move starts a turn";
    ASSERT_TRUE(scene.world.RunUntil([&] { return TurnOver(scene); }, 30)) << "the turn never ended";
}

std::string Block(int x, const char* rest, int yOffset = 0) {
    return R"({"X": )" + std::to_string(x) + R"(, "startYOffset": )" + std::to_string(yOffset) + ", " + rest +
           "}";
}

/// A hero in row 0, column 0, and one occupant in row 1, column 1, both at height 10: they touch.
std::string Duel(int heroPower, int heroShield, int power, int shield) {
    return R"({"rowDatas": [{"slotDatas": [)" +
           Block(0, (R"("characterType": 1, "damage": )" + std::to_string(heroPower) + R"(, "shield": )" +
                     std::to_string(heroShield))
                        .c_str()) +
           R"(]}, {"slotDatas": [)" +
           Block(1,
                 (R"("characterType": 0, "damage": )" + std::to_string(power) + R"(, "shield": )" +
                  std::to_string(shield))
                     .c_str(),
                 -1) +
           "]}]}";
}

TEST(Player, FightRuleAtItsBoundariesPlayedOut) {
    struct Case {
        int heroPower, heroShield, power, shield;
        bool wins;
        int heroAfter, shieldAfter;
    };
    const Case cases[] = {
        {10, 0, 10, 0, false, 0, 0}, // equal strengths lose
        {10, 0, 9, 0, true, 19, 0},
        {5, 3, 7, 0, true, 12, 0}, // his shield counts: 8 against 7, and wears by 3
        {5, 0, 4, 1, false, 0, 0}, // so does the monster's: 5 against 5
        {5, 1, 4, 1, true, 9, 0},
        {6, 0, -5, 0, true, 1, 0}, // a negative monster is compared by its magnitude and costs power
        {5, 0, -5, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string level = Duel(c.heroPower, c.heroShield, c.power, c.shield);
        BoardScene scene(board_test::kTestLevel, level.c_str());
        Player* hero = scene.tower()->player.get();
        PlayTurn(scene);
        // Let the loss's flying number land too.
        scene.world.RunFor(1);
        const std::string what = std::to_string(c.heroPower) + "+" + std::to_string(c.heroShield) + " vs " +
                                 std::to_string(c.power) + "+" + std::to_string(c.shield);
        ASSERT_TRUE(scene.tower()->finished) << what;
        EXPECT_EQ(scene.tower()->checkWin(), c.wins) << what;
        if (c.wins) {
            EXPECT_EQ(hero->damage, c.heroAfter) << what;
            EXPECT_EQ(hero->shield, c.shieldAfter) << what;
            EXPECT_EQ(hero->currentSlot.get(), scene.Block(1))
                << what << ": he settled in the beaten monster's block";
        } else {
            EXPECT_EQ(hero->currentSlot.get(), nullptr) << what << ": he fell";
            EXPECT_EQ(hero->skeleton->state()->GetCurrent(1).AnimationName(), hero->die) << what;
        }
    }
}

struct StepSeen {
    float seconds;
    engine::Ease ease;
};

/// Every step of the hero during one turn: from the frame it sets out to the frame it lands.
std::vector<StepSeen> StepsOfATurn(BoardScene& scene) {
    Player* hero = scene.tower()->player.get();
    std::vector<StepSeen> steps;
    DragBlock(scene, 0, kNudge);
    bool stepping = false;
    double from = 0;
    while (!TurnOver(scene) && scene.world.clock().Time() < 60) {
        scene.world.Step();
        if (hero->wait && !stepping) {
            from = scene.world.clock().Time();
            steps.push_back({0, hero->ease});
        }
        if (!hero->wait && stepping)
            steps.back().seconds = static_cast<float>(scene.world.clock().Time() - from);
        stepping = hero->wait;
    }
    return steps;
}

TEST(Player, StepTimingsFollowThePathLength) {
    // Paths through empty blocks zigzagging between rows 0 and 1 at height 10, the monster at the end.
    struct Case {
        const char* level;
        std::vector<StepSeen> steps; // the walk's steps, then the final step into the beaten monster's block
    };
    const StepSeen last{0.9f, engine::Ease::InOutSine};
    const Case cases[] = {
        {R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 5}]},
             {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 0, "damage": 1}]}]})",
         {last}},
        {R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 5},
                                         {"X": 2, "characterType": 0, "damage": 1}]},
             {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 7}]}]})",
         {{0.8f, engine::Ease::InOutSine}, last}},
        {R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 5}, {"X": 2, "characterType": 7},
                                         {"X": 4, "characterType": 0, "damage": 1}]},
             {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 7},
                            {"X": 3, "startYOffset": -1, "characterType": 7}]}]})",
         {{0.7f, engine::Ease::InSine}, {0.5f, engine::Ease::Linear}, {0.7f, engine::Ease::OutSine}, last}},
    };
    for (const Case& c : cases) {
        BoardScene scene(board_test::kTestLevel, c.level);
        Tower* tower = scene.tower();
        Slot* monster = nullptr;
        for (Slot* s : tower->slots)
            if (s->currentObj && s->currentObj->characterType == EObject::Monster) monster = s;
        const std::vector<StepSeen> steps = StepsOfATurn(scene);
        ASSERT_EQ(steps.size(), c.steps.size()) << "path of " << c.steps.size();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_NEAR(steps[i].seconds, c.steps[i].seconds, 1.5f * kFrame)
                << "step " << i << " of " << steps.size();
            EXPECT_EQ(steps[i].ease, c.steps[i].ease) << "step " << i << " of " << steps.size();
        }
        Player* hero = tower->player.get();
        EXPECT_EQ(hero->currentSlot.get(), monster);
        EXPECT_EQ(hero->node()->Parent(), monster->node()) << "he stands in the block he entered";
        EXPECT_EQ(hero->node()->LocalPosition(), (engine::Vec3{0, -tower->offsetY, 0}))
            << "at its standing point";
    }
}

TEST(Player, AnArrowThatFinishesItsTargetLeavesTheHeroWhereHeIs) {
    // The bow is taken first (items before fights); its arrow then opens the walk to the monster. An arrow
    // of 4 uses up a monster of 4; one of 3 finishes a monster of -5 at -2, which empties its block all
    // the same.
    struct Case {
        int arrow, monster;
    };
    for (const Case c : {Case{4, 4}, Case{3, -5}}) {
        const std::string level =
            R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 7}]}, {"slotDatas": [)" +
            Block(-1, (R"("characterType": 10, "damage": )" + std::to_string(c.arrow)).c_str(), -1) + ", " +
            Block(1, (R"("characterType": 0, "damage": )" + std::to_string(c.monster)).c_str(), -1) + "]}]}";
        BoardScene scene(board_test::kTestLevel, level.c_str());
        Tower* tower = scene.tower();
        Player* hero = tower->player.get();
        Slot* start = hero->currentSlot.get();
        engine::Node* arrow = CombatFeedback::Registered().arrow.get();
        ASSERT_NE(arrow, nullptr);
        DragBlock(scene, 0, kNudge);
        bool shot = false;
        int carried = 0;
        while (!TurnOver(scene) && scene.world.clock().Time() < 60) {
            scene.world.Step();
            carried = std::max(carried, hero->hasArrowDamage);
            shot = shot || arrow->ActiveSelf();
        }
        const std::string what = std::to_string(c.arrow) + " at " + std::to_string(c.monster);
        EXPECT_EQ(carried, c.arrow) << what << ": the bow's number became his arrow";
        EXPECT_TRUE(shot) << what;
        EXPECT_EQ(hero->hasArrowDamage, 0) << what << ": the arrow is spent";
        EXPECT_FALSE(hero->arrowDamageText->node()->ActiveSelf()) << what;
        EXPECT_EQ(scene.Block(2)->currentObj.get(), nullptr) << what << ": the monster fell to the arrow";
        EXPECT_EQ(hero->currentSlot.get(), start) << what << ": he never set out for it";
        EXPECT_EQ(hero->damage, 7) << what << ": nothing was fought, nothing gained or paid";
        EXPECT_TRUE(tower->finished && tower->checkWin()) << what;
    }
}

TEST(Player, ArrowsAreKeptPastItemsAndReplacedByANewBow) {
    struct Case {
        const char* second; // the item taken after a bow of 4 (the lower ratio goes first)
        int arrowAfter, powerAfter;
    };
    const Case cases[] = {
        {R"("characterType": 4, "damage": 0, "bonusRatio": 0.5)", 4, 10}, // 7 and +50 %: +3, no shot
        {R"("characterType": 10, "damage": 5, "bonusRatio": 0.2)", 5, 7},
    };
    for (const Case& c : cases) {
        const std::string level = R"({"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 7}]},
          {"slotDatas": [{"X": -1, "startYOffset": -1, "characterType": 10, "damage": 4, "bonusRatio": 0.1},
                         )" + Block(1, c.second, -1) +
                                  "]}]}";
        BoardScene scene(board_test::kTestLevel, level.c_str());
        Tower* tower = scene.tower();
        Player* hero = tower->player.get();
        DragBlock(scene, 0, kNudge);
        bool shot = false;
        while (!TurnOver(scene) && scene.world.clock().Time() < 60) {
            scene.world.Step();
            shot = shot || CombatFeedback::Registered().arrow->ActiveSelf();
        }
        EXPECT_FALSE(shot) << c.second << ": arrows are shot only at what fights back";
        EXPECT_EQ(hero->hasArrowDamage, c.arrowAfter) << c.second;
        EXPECT_EQ(hero->arrowDamageText->text, std::to_string(c.arrowAfter)) << c.second;
        EXPECT_TRUE(hero->arrowDamageText->node()->ActiveSelf()) << c.second;
        EXPECT_EQ(hero->damage, c.powerAfter) << c.second;
        EXPECT_EQ(hero->weapon, EObject::Empty) << "a bow is shown in hand, but he fights bare-handed";
    }
}

TEST(Player, ShieldWearsOncePerWalk) {
    // Monsters of 4 and 7 (the weaker first); both blows of each fight check the shield.
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10, "shield": 5}]},
      {"slotDatas": [{"X": -1, "startYOffset": -1, "characterType": 0, "damage": 4},
                     {"X": 1, "startYOffset": -1, "characterType": 0, "Id": 1, "damage": 7}]}]})");
    Player* hero = scene.tower()->player.get();
    DragBlock(scene, 0, kNudge);
    ASSERT_TRUE(scene.world.RunUntil([&] { return scene.Block(1)->currentObj.get() == nullptr; }, 10));
    EXPECT_EQ(hero->shield, 3) << "4 / 2 off once, not once per blow";
    ASSERT_TRUE(scene.world.RunUntil([&] { return TurnOver(scene); }, 20));
    EXPECT_EQ(hero->shield, 0) << "the second walk wore it again, by 7 / 2";
    EXPECT_EQ(hero->damage, 21);
    EXPECT_FALSE(hero->shieldText->node()->ActiveSelf());
}

TEST(Player, AHitOnTheWayHoldsTheStepUntilTheHitReactionEnds) {
    // The only way to the monster leads over a thorn of 2.
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}, {"X": 2, "characterType": 0, "damage": 1}]},
      {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 6, "damage": 2}]}]})");
    Tower* tower = scene.tower();
    Player* hero = tower->player.get();
    engine::Node* carrier = hero->playerSubspace.get();
    ASSERT_NE(carrier, nullptr);
    DragBlock(scene, 0, kNudge);
    ASSERT_TRUE(scene.world.RunUntil([&] { return hero->wait; }, 2));
    const double setOut = scene.world.clock().Time();
    int heldFrames = 0, movedWhileHeld = 0;
    engine::Vec3 before = carrier->WorldPosition();
    while (hero->wait && scene.world.clock().Time() < setOut + 5) {
        const bool held = hero->lockedMove;
        scene.world.Step();
        if (held && hero->lockedMove) {
            ++heldFrames;
            if (carrier->WorldPosition() != before) ++movedWhileHeld;
        }
        before = carrier->WorldPosition();
    }
    const float stepSeconds = static_cast<float>(scene.world.clock().Time() - setOut);
    scene.world.Step(); // he enters the block in the frame after the step lands
    EXPECT_GE(heldFrames, 25) << "the thorn's hit held him for about half a second";
    EXPECT_LE(movedWhileHeld, 1) << "the carrier stood still while held (the frame the hit lands aside)";
    EXPECT_GT(stepSeconds, 0.8f + 0.4f) << "the step of 0.8 s took the hold on top";
    EXPECT_EQ(hero->currentSlot.get(), scene.Block(2))
        << "then the step resumed and ended in the thorn's block";
    EXPECT_EQ(hero->damage, 8);
    ASSERT_TRUE(scene.world.RunUntil([&] { return TurnOver(scene); }, 10));
    EXPECT_TRUE(tower->checkWin());
    EXPECT_EQ(hero->damage, 9);
}

TEST(Player, ABeatenMonstersPowerHasLandedBeforeTheNextFightIsDecided) {
    // Monsters of 4 and 8 both touch a hero of 5, the weaker fought first. Only with the 4 landed (9)
    // does he beat the 8; each of his attacks is tried alone, the slowest blow included.
    struct Attack {
        EObject weapon;
        std::vector<std::string> Player::*set;
    };
    const Attack kinds[] = {{EObject::Empty, &Player::handAtks},
                            {EObject::Sword, &Player::weaponAtks},
                            {EObject::Glove, &Player::glowAtks},
                            {EObject::Stick, &Player::stickAtks}};
    for (const Attack& kind : kinds) {
        const std::vector<std::string> attacks = BoardScene(2).tower()->player->*kind.set;
        ASSERT_FALSE(attacks.empty());
        for (const std::string& attack : attacks) {
            BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
              {"slotDatas": [{"X": 0, "characterType": 1, "damage": 5}]},
              {"slotDatas": [{"X": -1, "startYOffset": -1, "characterType": 0, "damage": 4},
                             {"X": 1, "startYOffset": -1, "characterType": 0, "Id": 1, "damage": 8}]}]})");
            Tower* tower = scene.tower();
            Player* hero = tower->player.get();
            if (kind.weapon != EObject::Empty) hero->ActiveWeapon(kind.weapon, 1);
            hero->*kind.set = {attack};
            const SlotObject* second = scene.Block(2)->currentObj.get();
            ASSERT_NE(second, nullptr);
            DragBlock(scene, 0, kNudge);
            int powerAtSecondFight = -1;
            while (!TurnOver(scene) && scene.world.clock().Time() < 60) {
                scene.world.Step();
                if (powerAtSecondFight < 0 && hero->enemyObj.get() == second)
                    powerAtSecondFight = hero->damage;
            }
            EXPECT_EQ(powerAtSecondFight, 9) << attack;
            EXPECT_TRUE(tower->finished && tower->checkWin()) << attack;
            EXPECT_EQ(hero->damage, 17) << attack;
        }
    }
}

TEST(Player, EveryShieldWearShowsItsEffect) {
    // Shield 10 worn by two walks, by 4 / 2 and 7 / 2: neither breaks it, and each shows the wear.
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10, "shield": 10}]},
      {"slotDatas": [{"X": -1, "startYOffset": -1, "characterType": 0, "damage": 4},
                     {"X": 1, "startYOffset": -1, "characterType": 0, "Id": 1, "damage": 7}]}]})");
    Player* hero = scene.tower()->player.get();
    engine::Node* effect = hero->shieldWoundObj.get();
    ASSERT_NE(effect, nullptr);
    const auto* burst = effect->GetComponent<engine::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    DragBlock(scene, 0, kNudge);
    for (const int worn : {8, 5}) {
        ASSERT_TRUE(scene.world.RunUntil([&] { return hero->shield == worn; }, 10)) << worn;
        EXPECT_TRUE(effect->ActiveInHierarchy() && burst->IsPlaying()) << "worn to " << worn;
    }
}

TEST(Player, HisBowTipTurnsWithHimAtOnce) {
    // The arrow's flight is planned from the bow tip right after he turns to his target.
    BoardScene scene(2);
    Player* hero = scene.tower()->player.get();
    hero->Look(false);
    scene.world.Step();
    const float left = hero->arrowPoint->WorldPosition().x - hero->node()->WorldPosition().x;
    ASSERT_LT(left, 0) << "the bow is held in front of him";
    hero->Look(true);
    EXPECT_NEAR(hero->arrowPoint->WorldPosition().x - hero->node()->WorldPosition().x, -left, 1e-3f);
}

TEST(Player, AHeroDestroyedWithAPictureFlyingToHimStopsIt) {
    // A sword beside him: its picture flies to his hand and would call back into him when it lands.
    BoardScene scene(board_test::kTestLevel, R"({"rowDatas": [
      {"slotDatas": [{"X": 0, "characterType": 1, "damage": 5}]},
      {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 2, "damage": 3}]}]})");
    Tower* tower = scene.tower();
    const auto* picture = CombatFeedback::FlyingItem();
    ASSERT_NE(picture, nullptr);
    DragBlock(scene, 0, kNudge);
    ASSERT_TRUE(scene.world.RunUntil([&] { return picture->IsFlying(); }, 5));
    tower->player->node()->Destroy();
    scene.world.Step();
    EXPECT_FALSE(picture->IsFlying());
    scene.world.RunFor(1);
}

std::string Shown(const Player& hero, std::string_view slot) {
    const engine::Slot* s = hero.skeleton->skeleton()->FindSlot(slot);
    return s && s->attachment ? s->attachment->name : std::string();
}

TEST(Player, WeaponsTakenInHandChangeHisLooksAndHisAttacks) {
    BoardScene scene(2);
    Player* hero = scene.tower()->player.get();
    SlotObject* monster = scene.Block(1)->currentObj.get();
    ASSERT_NE(monster, nullptr);
    struct Step {
        EObject kind;
        int weaponId;
        const char *hand, *glove;
        EObject fightsWith;
        const std::vector<std::string>* attacks;
    };
    const Step steps[] = {
        {EObject::Sword, 2, "weapon/sword2", "", EObject::Sword, &hero->weaponAtks},
        {EObject::Glove, 1, "", "item/glove", EObject::Glove, &hero->glowAtks}, // the sword leaves his hand
        {EObject::Sword, 1, "weapon/sword1", "item/glove", EObject::Sword,
         &hero->weaponAtks},                                                            // the glove stays
        {EObject::Bow, 1, "weapon/bow", "item/glove", EObject::Empty, &hero->handAtks}, // bare-handed
        {EObject::Stick, 3, "weapon/stick3", "item/glove", EObject::Stick, &hero->stickAtks},
        {EObject::Axe, 1, "weapon/axe1", "item/glove", EObject::Axe, &hero->weaponAtks},
        {EObject::Empty, 0, "", "", EObject::Empty, &hero->handAtks}, // a cleared block empties both hands
    };
    for (const Step& step : steps) {
        const std::string what = std::string(EObjectName(step.kind)) + " " + std::to_string(step.weaponId);
        hero->ActiveWeapon(step.kind, step.weaponId);
        EXPECT_EQ(Shown(*hero, "sword/Layer 1"), step.hand) << what;
        EXPECT_EQ(Shown(*hero, "update1/item/Layer 67"), step.glove) << what;
        EXPECT_EQ(hero->weapon, step.fightsWith) << what;
        EXPECT_EQ(hero->weaponId, step.weaponId) << what;
        const float seconds = hero->Attack(monster, true);
        EXPECT_NE(std::find(step.attacks->begin(), step.attacks->end(), hero->attack), step.attacks->end())
            << what;
        EXPECT_EQ(hero->skeleton->state()->GetCurrent(1).AnimationName(), hero->attack) << what;
        EXPECT_FLOAT_EQ(seconds, hero->Duration(hero->attack)) << what;
    }
}

TEST(Player, EveryOutfitDressesHimWhole) {
    BoardScene scene(2);
    Player* hero = scene.tower()->player.get();
    const std::vector<std::string> outfits = GameManager::instance()->skins;
    ASSERT_FALSE(outfits.empty());
    for (const std::string& outfit : outfits) {
        ASSERT_TRUE(hero->skeleton->SetSkin(outfit)) << outfit;
        hero->skeleton->skeleton()->SetSlotsToSetupPose();
        for (const engine::Slot& slot : hero->skeleton->skeleton()->Slots()) {
            if (slot.data->attachmentName < 0) continue;
            EXPECT_NE(slot.attachment, nullptr) << outfit << ": " << slot.data->name << " shows nothing";
        }
    }
}

// The template's animation and look names must exist in the hero's skeleton, and every attack must land
// its blow early enough: the flying number of a beaten monster has to arrive before the next fight is
// decided, at the earliest the attack's length plus the turn's pause later.
TEST(Player, TemplateNamesExistAndBlowsLandInTime) {
    BoardScene scene(2);
    const Player* hero = scene.tower()->player.get();
    ASSERT_TRUE(hero->skeleton && hero->skeleton->HasSkeleton());
    const engine::SkeletonData& data = hero->skeleton->state()->Data();
    std::vector<std::string> animations = {hero->idle, hero->getHit, hero->die,      hero->getItem,
                                           hero->win,  hero->cauHon, hero->shotArrow};
    for (const auto* set : {&hero->handAtks, &hero->weaponAtks, &hero->glowAtks, &hero->stickAtks,
                            &hero->emptyhandWalks, &hero->axeWalk, &hero->swordWalks})
        animations.insert(animations.end(), set->begin(), set->end());
    for (const std::string& name : animations)
        EXPECT_NE(data.FindAnimation(name), nullptr) << name;
    EXPECT_EQ(hero->weaponAtks.size(), 3u) << "the third is the heavy blow";

    std::vector<std::string> looks = {hero->bowAttachment, hero->glowAttachment};
    for (const auto* set : {&hero->swordAttachmants, &hero->axeAttachments, &hero->stickAttachments})
        looks.insert(looks.end(), set->begin(), set->end());
    for (const std::string& name : looks)
        EXPECT_GE(data.FindAttachmentName(name), 0) << name;
    for (const char* slot : {"mat", "nvc/s10/miengcuoi", "sword/Layer 1", "update1/item/Layer 67"})
        EXPECT_NE(data.FindSlot(slot), nullptr) << slot;

    for (const auto* set : {&hero->handAtks, &hero->weaponAtks, &hero->glowAtks, &hero->stickAtks})
        for (const std::string& name : *set) {
            const engine::Animation* attack = data.FindAnimation(name);
            if (!attack) continue;
            int hits = 0;
            for (const engine::EventKey& key : attack->events) {
                if (key.data->name != "hit") continue;
                ++hits;
                EXPECT_LT(key.time + DamageFlyText::kFlightSeconds, attack->duration + kTargetPause) << name;
            }
            EXPECT_EQ(hits, 1) << name << " lands one blow";
        }
    const engine::Animation* shot = data.FindAnimation(hero->shotArrow);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->events.size(), 1u);
    EXPECT_EQ(shot->events[0].data->name, "banten");
}

} // namespace
