// The game's skeleton files: they load, carry every name the game asks for, and time their blows so
// that a blow's flying number (0.5 s) lands before the next fight is decided.
#include "engine/anim/SkeletonJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

const std::filesystem::path Assets = SPIRE_SOURCE_ASSETS;

// What one skeleton file must contain. `file` is the bare name; the tests add the folder and
// ".json".
struct Expected {
    const char* file;
    std::vector<const char*> skins;
    std::vector<const char*> animations;
    std::vector<std::pair<const char*, std::vector<const char*>>> attachments; // slot -> names
    std::vector<std::pair<const char*, const char*>> blows; // animation -> event that must come early, once
    std::vector<std::pair<const char*, const char*>> keyed; // animation -> event it must carry
};

// Built once on first use and shared by the three tests, so a row added here is loaded, timed and
// checked for pictures without further code. Rows are filled by position: skins, animations,
// attachments, blows, keyed. Empty braces demand nothing, as for the princess, who has no blows.
const std::vector<Expected>& Characters() {
    static const std::vector<Expected> all = {
        {"hero",
         {"default", "skin1", "skin2", "skin3", "skin4", "skin5"},
         {"idle",          "walk",          "walk2",         "walk_sword",    "walk_sword2",
          "walk_axe",      "attack_hand1",  "attack_hand2",  "attack_sword1", "attack_sword2",
          "attack_sword3", "attack_glove1", "attack_glove2", "attack_stick1", "attack_stick2",
          "get_hit",       "die",           "get_item",      "win",           "cau_hon",
          "shot_arrow"},
         {{"mat", {"nvc/matmo", "nvc/matnham"}},
          {"nvc/s10/miengcuoi", {"nvc/s1/miengcuoi", "nvc/s1/miengtuc"}},
          {"sword/Layer 1",
           {"weapon/sword1", "weapon/sword2", "weapon/sword3", "weapon/axe1", "weapon/axe2", "weapon/axe3",
            "weapon/stick1", "weapon/stick2", "weapon/stick3", "weapon/bow"}},
          {"update1/item/Layer 67", {"item/glove"}}},
         {{"attack_hand1", "hit"},
          {"attack_hand2", "hit"},
          {"attack_sword1", "hit"},
          {"attack_sword2", "hit"},
          {"attack_sword3", "hit"},
          {"attack_glove1", "hit"},
          {"attack_glove2", "hit"},
          {"attack_stick1", "hit"},
          {"attack_stick2", "hit"},
          {"shot_arrow", "banten"}},
         {{"walk", "buoc_chan"},
          {"walk2", "buoc_chan"},
          {"walk_sword", "buoc_chan"},
          {"walk_sword2", "buoc_chan"},
          {"walk_axe", "buoc_chan"}}},
        {"goblin",
         {"default"},
         {"idle", "attack", "attack2", "die"},
         {},
         {{"attack", "hit"}, {"attack2", "hit"}},
         {}},
        {"slime", {"default"}, {"idle", "attack", "die"}, {}, {{"attack", "hit"}}, {}},
        {"bat", {"default"}, {"idle", "attack"}, {}, {{"attack", "hit"}}, {}},
        {"princess", {"default"}, {"nhot", "idle", "happy"}, {}, {}, {}},
        {"tutorial_hand", {"default"}, {"vuotLen", "vuotXuong"}, {}, {}, {}},
        {"kill_effect", {"default"}, {"animation"}, {}, {}, {}},
        {"title", {"default"}, {"animation_fight"}, {}, {}, {}},
    };
    return all;
}

// Each comparison adds 0 or 1, so the result is 0 when the animation lacks the event.
int CountKeys(const Animation& animation, const char* event) {
    int n = 0;
    for (const EventKey& key : animation.events)
        n += key.data->name == event;
    return n;
}

TEST(AnimAssets, EveryCharacterLoadsWithTheNamesTheGameUses) {
    for (const Expected& c : Characters()) {
        std::string error;
        const auto data = SkeletonJson::Load(Assets / "skeletons" / (std::string(c.file) + ".json"), &error);
        // ASSERT ends the test here, since `data` is dereferenced below. The EXPECTs on names go
        // on, so one run can list several missing names.
        ASSERT_TRUE(data) << error;
        for (const char* skin : c.skins)
            EXPECT_TRUE(data->FindSkin(skin)) << c.file << " skin " << skin;
        for (const char* name : c.animations)
            EXPECT_TRUE(data->FindAnimation(name)) << c.file << " animation " << name;
        for (const auto& [slot, names] : c.attachments) {
            // The slot comes first because the skin is searched by slot index plus name index.
            // Only the default skin is searched, so an attachment present in another skin alone
            // would not do.
            const SlotData* s = data->FindSlot(slot);
            ASSERT_TRUE(s) << c.file << " slot " << slot;
            for (const char* name : names)
                EXPECT_TRUE(data->defaultSkin->Find(s->index, data->FindAttachmentName(name)))
                    << c.file << " " << slot << " " << name;
        }
        for (const auto& [animation, event] : c.keyed) {
            const Animation* a = data->FindAnimation(animation);
            ASSERT_TRUE(a);
            // At least one, unlike a blow's exactly one: an event listed in `keyed` may occur
            // several times in an animation.
            EXPECT_GE(CountKeys(*a, event), 1) << c.file << " " << animation << " needs \"" << event << "\"";
        }
    }
}

TEST(AnimAssets, EachBlowLandsOnceAndEarlyEnough) {
    // The walk waits the attack's duration and the turn 0.4 s more before the next fight is decided; a
    // number that leaves at the blow flies 0.5 s. A quarter second of the attack after the blow keeps
    // a margin of several frames.
    constexpr float LatestBeforeEnd = 0.25f;
    for (const Expected& c : Characters()) {
        const auto data = SkeletonJson::Load(Assets / "skeletons" / (std::string(c.file) + ".json"));
        ASSERT_TRUE(data) << c.file;
        for (const auto& [animation, event] : c.blows) {
            const Animation* a = data->FindAnimation(animation);
            ASSERT_TRUE(a) << c.file << " " << animation;
            // Has to come before the loop: with no such key the loop would compare nothing and the
            // test would pass.
            ASSERT_EQ(CountKeys(*a, event), 1)
                << c.file << " " << animation << ": one \"" << event << "\" per blow";
            for (const EventKey& key : a->events) {
                if (key.data->name == event) {
                    // An attack lasting 1.0 s must strike by 0.75 s. The remaining 0.25 s plus the
                    // turn's 0.4 s gives 0.65 s, so a number that flies for 0.5 s lands with 0.15
                    // s to spare.
                    EXPECT_LE(key.time, a->duration - LatestBeforeEnd) << c.file << " " << animation;
                }
            }
        }
    }
}

// Checks in one direction, from skeleton to drawing: a file in the art folder that no skeleton
// uses goes unnoticed.
TEST(AnimAssets, EveryPictureHasItsDrawing) {
    for (const Expected& c : Characters()) {
        const auto data = SkeletonJson::Load(Assets / "skeletons" / (std::string(c.file) + ".json"));
        ASSERT_TRUE(data) << c.file;
        // Walks the skins found in the file, also those no row lists, and tries each pair of slot
        // and name. Find gives null where the skin has nothing for a pair, and that pair is
        // skipped.
        for (const auto& skin : data->skins)
            for (std::size_t slot = 0; slot < data->slots.size(); ++slot)
                for (std::size_t name = 0; name < data->attachmentNames.size(); ++name)
                    if (const RegionAttachment* a = skin->Find(int(slot), int(name))) {
                        // `picture` carries no extension and is relative to the art folder. A
                        // failure does not stop the loops, so one run lists the missing drawings
                        // of all characters that load.
                        EXPECT_TRUE(std::filesystem::exists(Assets / "art" / (a->picture + ".svg")))
                            << c.file << ": " << a->picture;
                    }
    }
}

} // namespace
} // namespace engine
