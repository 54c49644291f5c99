// Loading skeleton data from JSON: what a good file gives, and how faults are reported.
#include "engine/anim/SkeletonDataCache.h"
#include "engine/anim/SkeletonJson.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A valid file touching each part the tests look at. It is built anew on each call, so a test can
// change its copy freely. The ordered JSON type keeps the keys as written, so the dumped text has
// the same order as this one.
Json BaseFile() {
    return Json::parse(R"({
      "skeleton": { "spine": "3.8.99", "images": "./characters/test/" },
      "bones": [
        { "name": "root" },
        { "name": "arm", "parent": "root", "length": 20, "x": 5, "y": 6, "rotation": 30, "scaleX": 2 }
      ],
      "slots": [
        { "name": "body", "bone": "root", "attachment": "body", "color": "ff800080" },
        { "name": "hand", "bone": "arm", "blend": "additive" }
      ],
      "skins": [
        { "name": "default", "attachments": {
            "hand": { "fist": { "path": "hand_fist", "x": 1, "y": 2, "rotation": 90, "width": 8, "height": 4 } } } },
        { "name": "skin1", "attachments": { "body": { "body": { "path": "body_red", "width": 30, "height": 50 } } } }
      ],
      "events": { "hit": { "int": 3, "float": 0.5, "string": "thud" } },
      "animations": {
        "attack": {
          "bones": { "arm": { "rotate": [ { "angle": 10, "curve": "stepped" }, { "time": 0.4, "angle": 20 } ],
                              "translate": [ { "time": 0.1, "x": 1 } ] } },
          "slots": { "hand": { "attachment": [ { "time": 0.2, "name": "fist" }, { "time": 0.3, "name": null } ] } },
          "events": [ { "time": 0.25, "name": "hit" }, { "time": 0.6, "name": "hit", "int": 9, "string": "crash" } ]
        }
      }
    })");
}

// Goes through text so that the real parser reads the changed file. The name "test.json" is what
// error messages begin with.
std::shared_ptr<const SkeletonData> ParseJson(const Json& j, std::string* error) {
    return SkeletonJson::Parse(j.dump(), "test.json", error);
}

TEST(AnimJson, ReadsBonesSlotsSkinsEventsAndAnimations) {
    std::string error;
    const auto data = ParseJson(BaseFile(), &error);
    ASSERT_TRUE(data) << error;

    const BoneData* arm = data->FindBone("arm");
    ASSERT_TRUE(arm);
    // Parents are stored as indices into the bone list; 0 is "root".
    EXPECT_EQ(arm->parent, 0);
    EXPECT_FLOAT_EQ(arm->rotation, 30.0f);
    EXPECT_FLOAT_EQ(arm->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(arm->scaleY, 1.0f); // missing keys take the format's defaults

    const SlotData* body = data->FindSlot("body");
    ASSERT_TRUE(body);
    // The colour is written as RRGGBBAA in hex: the green byte of "ff800080" is 80, that is 128 of
    // 255.
    EXPECT_NEAR(body->color.g, 128.0f / 255.0f, 1e-6f);
    // A slot holds an index into the shared list of attachment names, and -1 when it starts empty,
    // as "hand" does below.
    EXPECT_EQ(data->attachmentNames[std::size_t(body->attachmentName)], "body");
    EXPECT_EQ(data->FindSlot("hand")->blend, BlendMode::Additive);
    EXPECT_EQ(data->FindSlot("hand")->attachmentName, -1);

    ASSERT_TRUE(data->defaultSkin);
    // Attachments are looked up by slot index and name index; slot 1 is "hand".
    const RegionAttachment* fist = data->defaultSkin->Find(1, data->FindAttachmentName("fist"));
    ASSERT_TRUE(fist);
    // The picture name is the file's "images" folder, without its leading "./", followed by the
    // attachment's "path".
    EXPECT_EQ(fist->picture, "characters/test/hand_fist");
    Vec2 p;
    // Worked through: (1, 0) turned by 90 degrees is (0, 1), and adding (1, 2) gives (1, 3).
    // Moving before turning would give a different point.
    fist->offset.Apply(1.0f, 0.0f, p.x, p.y); // rotated 90 degrees, then moved by (1, 2)
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 3.0f, 1e-5f);
    EXPECT_TRUE(data->FindSkin("skin1")->Find(0, data->FindAttachmentName("body")));

    const Animation* attack = data->FindAnimation("attack");
    ASSERT_TRUE(attack);
    // The latest bone key is at 0.4 s and the latest slot key at 0.3 s, so 0.6 can only come from
    // the event.
    EXPECT_FLOAT_EQ(attack->duration, 0.6f) << "the last event key is the latest key";
    ASSERT_EQ(attack->events.size(), 2u);
    // The first key gives no values of its own and takes those of the event's definition. The
    // second replaces the int and the string, while its float still falls back to 0.5.
    EXPECT_EQ(attack->events[0].intValue, 3);
    EXPECT_EQ(attack->events[0].stringValue, "thud");
    EXPECT_EQ(attack->events[1].intValue, 9);
    EXPECT_FLOAT_EQ(attack->events[1].floatValue, 0.5f);
    EXPECT_EQ(attack->events[1].stringValue, "crash");
    // The arm's rotate and translate keys become two separate timelines. The first is the rotate
    // one, which is why its first curve is the stepped one.
    ASSERT_EQ(attack->boneTimelines.size(), 2u);
    EXPECT_EQ(attack->boneTimelines[0].keys.curves[0].kind, Curve::Kind::Stepped);
    ASSERT_EQ(attack->attachmentTimelines.size(), 1u);
    // A null name in the file is stored as -1, which empties the slot at that time.
    EXPECT_EQ(attack->attachmentTimelines[0].names[1], -1);
}

TEST(AnimJson, DurationIsTheLatestKeyOfAnyTimeline) {
    // Each case puts its latest key in another kind of timeline. In the second, the colour key at
    // 0.75 s outlasts the rotate key at 0.5 s of another timeline; an animation without keys lasts
    // 0 s.
    struct Case {
        const char* animation;
        float duration;
    } cases[] = {
        {R"({ "bones": { "arm": { "scale": [ { "time": 1.5, "x": 2 } ] } } })", 1.5f},
        {R"({ "slots": { "body": { "color": [ { "color": "ffffffff" }, { "time": 0.75, "color": "00000000" } ] } },
             "bones": { "arm": { "rotate": [ { "time": 0.5 } ] } } })",
         0.75f},
        {R"({ "slots": { "hand": { "attachment": [ { "time": 2, "name": "fist" } ] } } })", 2.0f},
        {R"({})", 0.0f},
    };
    for (const Case& c : cases) {
        Json j = BaseFile();
        // Replaces all animations, so no key of the base file can add to the duration.
        j["animations"] = Json::object({{"a", Json::parse(c.animation)}});
        std::string error;
        const auto data = ParseJson(j, &error);
        ASSERT_TRUE(data) << error;
        EXPECT_FLOAT_EQ(data->FindAnimation("a")->duration, c.duration) << c.animation;
    }
}

TEST(AnimJson, ReportsWhereAFileIsWrong) {
    // Each case makes one change to a file that is otherwise valid, so the reported fault can be
    // traced to that change.
    struct Case {
        std::function<void(Json&)> change;
        // A fragment of the message: the place in the file as a path of keys and indices, then the
        // reason. Many cases leave out the leading file name, and some the start of the path as
        // well.
        const char* expected;
    } cases[] = {
        {[](Json& j) { j.erase("bones"); }, "test.json: bones: must be a non-empty array"},
        {[](Json& j) { j["bones"][1]["parent"] = "leg"; },
         "bones[1].parent: bone \"leg\" is not defined before this one"},
        {[](Json& j) { j["bones"][1].erase("parent"); },
         "bones[1]: only the first bone may lack a \"parent\""},
        {[](Json& j) { j["bones"][1]["name"] = "root"; }, "bones[1].name: bone \"root\" is defined twice"},
        {[](Json& j) { j["bones"][1]["x"] = "five"; }, "bones[1].x: must be a number"},
        {[](Json& j) { j["bones"][1]["transform"] = "noScale"; },
         "bones[1].transform: inheritance \"noScale\" is not supported"},
        {[](Json& j) { j["slots"][0]["bone"] = "leg"; }, "slots[0].bone: no bone named \"leg\""},
        {[](Json& j) { j["slots"][0]["color"] = "red"; }, "slots[0].color: must be a colour string"},
        {[](Json& j) { j["slots"][0]["attachment"] = "bodyy"; },
         "slots[0].attachment: no skin has attachment \"bodyy\" for slot \"body\""},
        {[](Json& j) { j["skins"][0]["attachments"]["leg"] = Json::object(); },
         "skins[0].attachments.leg: no slot named \"leg\""},
        {[](Json& j) { j["skins"][0]["attachments"]["hand"]["fist"]["type"] = "mesh"; },
         "skins[0].attachments.hand.fist.type: attachment type \"mesh\" is not supported"},
        {[](Json& j) { j["skins"][0]["attachments"]["hand"]["fist"].erase("width"); },
         "skins[0].attachments.hand.fist: needs \"width\" and \"height\""},
        {[](Json& j) { j["skins"][1]["name"] = "default"; }, "skin \"default\" is defined twice"},
        {[](Json& j) { j["events"]["hit"]["int"] = 1.5; }, "events.hit.int: must be a whole number"},
        // 2^64-1 used to be read as -1.
        {[](Json& j) { j["events"]["hit"]["int"] = UINT64_MAX; }, "events.hit.int: is out of range"},
        {[](Json& j) { j["animations"]["attack"]["bones"]["leg"] = Json::object(); },
         "animations.attack.bones.leg: no bone named \"leg\""},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["rotate"][0]["time"] = 0.5; },
         "animations.attack.bones.arm.rotate[1].time: keys must be in time order"},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["rotate"][0]["time"] = -1; },
         "animations.attack.bones.arm.rotate[0].time: must not be negative"},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["rotate"][0]["value"] = 5; },
         "rotate[0].value: a 3.8 rotate key stores its angle as \"angle\""},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["bend"] = Json::array({Json::object()}); },
         "animations.attack.bones.arm.bend: unknown bone timeline"},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["translate"] = Json::array(); },
         "animations.attack.bones.arm.translate: must be a non-empty array of keys"},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["rotate"][1]["curve"] = 1.5; },
         "rotate[1].curve: the time controls (curve and c3) must lie within 0..1"},
        {[](Json& j) { j["animations"]["attack"]["bones"]["arm"]["rotate"][1]["curve"] = "bouncy"; },
         "rotate[1].curve: must be \"stepped\", \"linear\" or a number"},
        {[](Json& j) { j["animations"]["attack"]["slots"]["hand"]["attachment"][0]["name"] = "sword"; },
         "animations.attack.slots.hand.attachment[0].name: no skin has attachment \"sword\" for slot "
         "\"hand\""},
        {[](Json& j) {
             // The array holds one key, so an empty key list cannot be what is refused; the fault
             // is the timeline's name.
             j["animations"]["attack"]["slots"]["hand"]["twoColor"] = Json::array({Json::object()});
         },
         "animations.attack.slots.hand.twoColor: unknown slot timeline"},
        {[](Json& j) { j["animations"]["attack"]["events"][0]["name"] = "boom"; },
         "animations.attack.events[0].name: no event named \"boom\""},
        {[](Json& j) { j["animations"]["attack"]["events"][1]["time"] = 0.1; },
         "animations.attack.events[1].time: keys must be in time order"},
        {[](Json& j) { j["animations"]["attack"]["drawOrder"] = Json::array({Json::object()}); },
         "animations.attack.drawOrder: is not supported by this runtime"},
        {[](Json& j) { j["ik"] = Json::array({Json::object()}); },
         "test.json: ik: is not supported by this runtime"},
        {[](Json& j) { j["skeleton"]["spine"] = "4.2.22"; },
         "skeleton.spine: format version \"4.2.22\" is not supported"},
    };
    for (const Case& c : cases) {
        // Starts again from the valid file, so faults do not pile up from case to case.
        Json j = BaseFile();
        c.change(j);
        std::string error;
        // A faulty file must give null as well as a message; no half-read data comes back.
        EXPECT_FALSE(ParseJson(j, &error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }

    std::string error;
    EXPECT_FALSE(SkeletonJson::Parse("{ \"bones\": [ ", "broken.json", &error));
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins and leaves open what follows.
    EXPECT_EQ(error.rfind("broken.json: not valid JSON", 0), 0u) << error;
}

TEST(AnimJson, AcceptsTheSkinsObjectLayoutAndArrayCurves) {
    Json j = BaseFile();
    // Here the skins are an object keyed by skin name, with the slots directly inside, instead of
    // an array of entries with "name" and "attachments". "body" must stay in it, since the body
    // slot starts with that attachment.
    j["skins"] = Json::parse(R"({ "default": { "body": { "body": { "width": 1, "height": 1 } } } })");
    // The base animation shows "fist" on the hand slot, and the new skins no longer have it. Left
    // in, that key would be refused as an attachment no skin has.
    j["animations"]["attack"]["slots"] = Json::object();
    // The four numbers are the two control points as x1, y1, x2, y2, so the third one, 0.75, ends
    // up in cx2.
    j["animations"]["attack"]["bones"]["arm"]["rotate"][0]["curve"] = Json::array({0.25, 0, 0.75, 1});
    std::string error;
    const auto data = ParseJson(j, &error);
    ASSERT_TRUE(data) << error;
    ASSERT_TRUE(data->defaultSkin);
    const Curve& curve = data->FindAnimation("attack")->boneTimelines[0].keys.curves[0];
    EXPECT_EQ(curve.kind, Curve::Kind::Bezier);
    EXPECT_FLOAT_EQ(curve.cx2, 0.75f);
}

TEST(AnimJson, CacheLoadsEachFileOnceAndRetriesAFailedOne) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("spire-anim-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "hero.json";
    LogCapture log;
    SkeletonDataCache cache;

    // Readable JSON with wrong content, so the failure comes from the skeleton checks and not from
    // the JSON syntax.
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("{ \"bones\": 3 }")));
    EXPECT_FALSE(cache.Get(path));
    EXPECT_TRUE(log.Contains("hero.json: bones: must be a non-empty array")) << log.Text();

    ASSERT_TRUE(WriteFileAtomically(path, BaseFile().dump()));
    // The same path failed a moment ago. Getting data now shows that the cache does not remember a
    // failure, so a corrected file loads without a new cache.
    const auto first = cache.Get(path);
    ASSERT_TRUE(first);
    // The path is spelled differently but names the same file. Comparing shared pointers compares
    // addresses, so this holds only if both calls return one object.
    EXPECT_EQ(cache.Get(dir / "." / "hero.json"), first) << "the same file is shared, not loaded again";
    // Neither the failed attempt nor the second spelling has left an entry of its own.
    EXPECT_EQ(cache.Size(), 1u);

    EXPECT_FALSE(cache.Get(dir / "missing.json"));
    EXPECT_TRUE(log.Contains("missing.json")) << log.Text();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
