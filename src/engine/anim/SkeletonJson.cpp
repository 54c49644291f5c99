/*
 * Turns skeleton JSON text into validated SkeletonData, or into one error text that names the
 * source and the place of the fault. Load reads the file and hands its text to Parse, which has a
 * Reader fill the data section by section. Later sections look up names that earlier ones stored,
 * so the sections are read in a fixed order. The small helpers pull typed values out of an object
 * and carry a path such as bones[2].x along for the messages. The first fault throws and ends the
 * read, so half-filled data never reaches a caller.
 */
#include "engine/anim/SkeletonJson.h"

#include "engine/io/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

/// Thrown inside the loader only; Load and Parse turn it into the error text.
struct Fault {
    // Path to the value at fault, such as slots[1].color. When it is empty, the message leaves out
    // both the path and its colon.
    std::string where;
    std::string what;
};

// Gives 0 to 15, or -1 for any other character, which ParseHexColor takes as a malformed string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "rrggbbaa" or "rrggbb", hex digits of either case.
std::optional<Color> ParseHexColor(std::string_view text) {
    // Only even lengths get past this, which is what keeps text[i + 1] below inside the string.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 1, so a six-digit colour comes out opaque.
    float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // i / 2 turns the digit position into a channel number. The pair "80" gives 8 * 16 + 0 =
        // 128, stored as 128 / 255, about 0.502.
        channel[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

// Ends the whole read by throwing. As it never returns, code after a failed check can rely on what
// was checked, as ReadBones does when it uses p.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw Fault{where, what};
}

// "bones[0]" and "x" give "bones[0].x". An empty path stands for the top level and adds no leading
// dot.
std::string Child(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
// Indices count from 0, as in the data: the third bone is bones[2].
std::string Item(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

// Null means the key is absent. A key that holds JSON null still gives a pointer, so callers that
// accept null test for it themselves. The pointer aims into the parsed document and is good only
// while that lives.
const Json* Member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Hands the same reference back, so a caller can check a value and bind it in one line.
const Json& RequireObject(const Json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "must be an object");
    return value;
}

// The fallback is for an absent key only. A key that is there with the wrong type, null included,
// is a fault.
float Number(const Json& object, const char* key, float fallback, const std::string& where) {
    const Json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_number()) Fail(Child(where, key), "must be a number");
    const double v = value->get<double>();
    // Tested as a double, before narrowing: within 1e9 the conversion to float cannot overflow.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) Fail(Child(where, key), "must be a finite number");
    return float(v);
}

int Integer(const Json& object, const char* key, int fallback, const std::string& where) {
    const Json* value = Member(object, key);
    if (!value) return fallback;
    // This goes by how the library stores the number, not by its value: 2.0 is stored as a float
    // and is refused, though it is whole.
    if (!value->is_number_integer()) Fail(Child(where, key), "must be a whole number");
    // 2^64-1 and the like are refused, never wrapped round to a small or negative number.
    const auto v = base::ExactInt<int>(*value);
    if (!v) Fail(Child(where, key), "is out of range");
    return *v;
}

// A string that is present but empty comes back empty, not as the fallback, so callers that need
// some text test for that themselves.
std::string Text(const Json& object, const char* key, const std::string& fallback, const std::string& where) {
    const Json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_string()) Fail(Child(where, key), "must be a string");
    return value->get<std::string>();
}

// Later sections find bones, slots and skins by these names, so a missing name and an empty one
// are both faults.
std::string RequiredName(const Json& object, const std::string& where) {
    const Json* value = Member(object, "name");
    if (!value) Fail(where, "has no \"name\"");
    if (!value->is_string() || value->get<std::string>().empty())
        Fail(Child(where, "name"), "must be a non-empty string");
    return value->get<std::string>();
}

// An absent key gives a default-built Color. A caller that must have a colour has to look for the
// key first, as the colour timelines do.
Color ColorOf(const Json& object, const char* key, const std::string& where) {
    const Json* value = Member(object, key);
    if (!value) return {};
    if (!value->is_string()) Fail(Child(where, key), "must be a colour string \"rrggbbaa\"");
    const auto color = ParseHexColor(value->get<std::string>());
    if (!color)
        Fail(Child(where, key),
             "must be a colour string \"rrggbbaa\", not \"" + value->get<std::string>() + "\"");
    return *color;
}

/// Sections the format allows that this runtime does not play: refusing them beats drawing them wrong.
void RejectIfPresent(const Json& object, std::initializer_list<const char*> keys, const std::string& where) {
    for (const char* key : keys) {
        const Json* value = Member(object, key);
        // Empty is meant in the library's sense: [], {} and null pass, so an export that writes
        // "ik": [] still loads. A bare number, string or false counts as present.
        if (value && !value->empty()) Fail(Child(where, key), "is not supported by this runtime");
    }
}

// Walks the parsed document once and fills the SkeletonData it was given, which it does not own.
// It is good for one read into fresh data, since duplicates are found by searching what is already
// filled in. ReadSkin records in attachmentsBySlot which slot can show which name;
// CheckSetupAttachments and ReadAttachmentKeys test against that record.
class Reader {
  public:
    explicit Reader(SkeletonData& into) : data(into) {}

    // The order matters. ReadHeader sets the prefix that ReadSkin puts before picture paths, slots
    // look up bones, and skins look up slots. CheckSetupAttachments has to wait until all the
    // skins are in, and animations refer to bones, slots, attachments and events alike.
    void Read(const Json& root) {
        RequireObject(root, "(top level)");
        ReadHeader(root);
        // With an empty path the message names just "ik", not "(top level).ik".
        RejectIfPresent(root, {"ik", "transform", "path"}, "");
        ReadBones(root);
        ReadSlots(root);
        ReadSkins(root);
        CheckSetupAttachments();
        ReadEvents(root);
        ReadAnimations(root);
    }

  private:
    void ReadHeader(const Json& root) {
        const Json* header = Member(root, "skeleton");
        // The header is optional: a file without one skips the version check.
        if (!header) return;
        RequireObject(*header, "skeleton");
        const std::string version = Text(*header, "spine", "", "skeleton");
        // The text has to begin with "3.": "3.8.99" passes, while "4.1" and "38" are refused. A
        // header without a version is accepted.
        if (!version.empty() && !(version[0] == '3' && version.size() > 1 && version[1] == '.'))
            Fail("skeleton.spine", "format version \"" + version + "\" is not supported; export as 3.8");
        data.imagesPrefix = Text(*header, "images", "", "skeleton");
        // "./images/" becomes "images/". Searching backwards from position 0 can match only at the
        // very start, so a "./" further in is left alone.
        if (data.imagesPrefix.rfind("./", 0) == 0) data.imagesPrefix.erase(0, 2);
    }

    // A parent has to be defined before its children, so a bone's parent index is always smaller
    // than its own. That also rules out cycles.
    void ReadBones(const Json& root) {
        const Json* bones = Member(root, "bones");
        if (!bones || !bones->is_array() || bones->empty()) Fail("bones", "must be a non-empty array");
        for (std::size_t i = 0; i < bones->size(); ++i) {
            const std::string where = Item("bones", i);
            const Json& b = RequireObject((*bones)[i], where);
            BoneData bone;
            bone.name = RequiredName(b, where);
            // The new bone is not in data yet, so this finds only earlier bones of the same name.
            if (data.FindBone(bone.name))
                Fail(Child(where, "name"), "bone \"" + bone.name + "\" is defined twice");
            // Each pass adds exactly one bone or throws, so the index is also the bone's position
            // in data.bones.
            bone.index = int(i);
            const std::string parent = Text(b, "parent", "", where);
            if (i == 0 && !parent.empty())
                Fail(Child(where, "parent"), "the first bone is the root and has no parent");
            if (i > 0) {
                if (parent.empty()) Fail(where, "only the first bone may lack a \"parent\"");
                const BoneData* p = data.FindBone(parent);
                if (!p)
                    Fail(Child(where, "parent"), "bone \"" + parent + "\" is not defined before this one");
                // Only the index is kept. The push_back below may move the bones in memory, and a
                // stored pointer to one could then dangle.
                bone.parent = p->index;
            }
            bone.length = Number(b, "length", 0.0f, where);
            bone.x = Number(b, "x", 0.0f, where);
            bone.y = Number(b, "y", 0.0f, where);
            bone.rotation = Number(b, "rotation", 0.0f, where);
            // Scale falls back to 1 and the other numbers to 0, so a bone that gives only its name
            // and parent sits unturned and unscaled at its parent's origin.
            bone.scaleX = Number(b, "scaleX", 1.0f, where);
            bone.scaleY = Number(b, "scaleY", 1.0f, where);
            bone.shearX = Number(b, "shearX", 0.0f, where);
            bone.shearY = Number(b, "shearY", 0.0f, where);
            // The inheritance mode is looked for under both keys, and each must be absent or
            // "normal".
            for (const char* key : {"transform", "inherit"})
                if (const std::string mode = Text(b, key, "normal", where); mode != "normal")
                    Fail(Child(where, key),
                         "inheritance \"" + mode + "\" is not supported (only \"normal\")");
            data.bones.push_back(std::move(bone));
        }
    }

    // Resolves each slot's bone to an index, so bones have to be read first. Slots keep the order
    // of the file.
    void ReadSlots(const Json& root) {
        const Json* slots = Member(root, "slots");
        if (!slots) return;
        if (!slots->is_array()) Fail("slots", "must be an array");
        for (std::size_t i = 0; i < slots->size(); ++i) {
            const std::string where = Item("slots", i);
            const Json& s = RequireObject((*slots)[i], where);
            SlotData slot;
            slot.name = RequiredName(s, where);
            if (data.FindSlot(slot.name))
                Fail(Child(where, "name"), "slot \"" + slot.name + "\" is defined twice");
            // Also the slot's position in data.slots. Skins, timelines and attachmentsBySlot refer
            // to the slot by this number.
            slot.index = int(i);
            const std::string bone = Text(s, "bone", "", where);
            if (bone.empty()) Fail(where, "has no \"bone\"");
            const BoneData* b = data.FindBone(bone);
            if (!b) Fail(Child(where, "bone"), "no bone named \"" + bone + "\"");
            slot.bone = b->index;
            slot.color = ColorOf(s, "color", where);
            // Refused on sight, whatever the value; RejectIfPresent would let an empty one
            // through.
            if (Member(s, "dark")) Fail(Child(where, "dark"), "two-colour tint is not supported");
            // An absent attachment and a null one mean the same: attachmentName keeps its default.
            if (const Json* a = Member(s, "attachment"); a && !a->is_null()) {
                if (!a->is_string()) Fail(Child(where, "attachment"), "must be a string or null");
                // The name only gets its id here. No skin has been read yet, so whether one holds
                // it is tested later, by CheckSetupAttachments.
                slot.attachmentName = data.InternAttachmentName(a->get<std::string>());
            }
            const std::string blend = Text(s, "blend", "normal", where);
            if (blend == "normal")
                slot.blend = BlendMode::Normal;
            else if (blend == "additive")
                slot.blend = BlendMode::Additive;
            else if (blend == "multiply")
                slot.blend = BlendMode::Multiply;
            else if (blend == "screen")
                slot.blend = BlendMode::Screen;
            else
                Fail(Child(where, "blend"), "unknown blend mode \"" + blend + "\"");
            data.slots.push_back(std::move(slot));
        }
    }

    // In the array form each skin carries its own "name"; in the object form the key is the name.
    // Both end in ReadSkin, which does the rest.
    void ReadSkins(const Json& root) {
        const Json* skins = Member(root, "skins");
        if (!skins) return;
        if (skins->is_array()) {
            for (std::size_t i = 0; i < skins->size(); ++i) {
                const std::string where = Item("skins", i);
                const Json& s = RequireObject((*skins)[i], where);
                const Json* attachments = Member(s, "attachments");
                RejectIfPresent(s, {"bones", "ik", "transform", "path"}, where);
                ReadSkin(RequiredName(s, where), attachments, Child(where, "attachments"));
            }
        } else if (skins->is_object()) {
            for (const auto& [name, slots] : skins->items())
                ReadSkin(name, &slots, Child("skins", name));
        } else {
            Fail("skins", "must be an array of skins");
        }
        // Looked up once all skins are in, so "default" may stand anywhere in the list.
        data.defaultSkin = data.FindSkin("default");
    }

    // The JSON nests slot name, then attachment key, then the attachment's fields. Each attachment
    // becomes one RegionAttachment in the skin and one (slot, name id) pair in attachmentsBySlot.
    void ReadSkin(const std::string& name, const Json* slots, const std::string& where) {
        if (data.FindSkin(name)) Fail(where, "skin \"" + name + "\" is defined twice");
        auto skin = std::make_unique<Skin>(name);
        // Null when an array entry has no "attachments". Such a skin is still added, just empty.
        if (slots) {
            RequireObject(*slots, where);
            for (const auto& [slotName, entries] : slots->items()) {
                const std::string slotWhere = Child(where, slotName);
                const SlotData* slot = data.FindSlot(slotName);
                if (!slot) Fail(slotWhere, "no slot named \"" + slotName + "\"");
                RequireObject(entries, slotWhere);
                for (const auto& [key, value] : entries.items()) {
                    const std::string at = Child(slotWhere, key);
                    const Json& a = RequireObject(value, at);
                    if (const std::string type = Text(a, "type", "region", at); type != "region")
                        Fail(Child(at, "type"),
                             "attachment type \"" + type + "\" is not supported (only \"region\")");
                    RegionAttachment region;
                    region.name = key;
                    // The picture comes from "path", else from "name", else from the key. The
                    // inner call runs first in any case, so a "name" that is not a string is a
                    // fault even beside a good "path".
                    const std::string path = Text(a, "path", Text(a, "name", key, at), at);
                    // Joined without a separator, so the slash has to come from the prefix:
                    // "images/" and "arm" give "images/arm". The key stays the name that slots and
                    // timelines use, whatever the picture is called.
                    region.picture = data.imagesPrefix + path;
                    region.x = Number(a, "x", 0.0f, at);
                    region.y = Number(a, "y", 0.0f, at);
                    region.rotation = Number(a, "rotation", 0.0f, at);
                    region.scaleX = Number(a, "scaleX", 1.0f, at);
                    region.scaleY = Number(a, "scaleY", 1.0f, at);
                    // Tested separately because Number would quietly turn a missing size into 0.
                    if (!Member(a, "width") || !Member(a, "height"))
                        Fail(at, "needs \"width\" and \"height\"");
                    region.width = Number(a, "width", 0.0f, at);
                    region.height = Number(a, "height", 0.0f, at);
                    // A size of 0 passes. A mirrored picture is written with a negative scale, not
                    // a negative size.
                    if (region.width < 0.0f || region.height < 0.0f)
                        Fail(at, "width and height must not be negative");
                    region.color = ColorOf(a, "color", at);
                    // Worked out once, at load. The file gives degrees and the transform takes
                    // radians, so 90 becomes about 1.571.
                    region.offset = Transform2D::TRS(region.x, region.y, region.rotation * kDegToRad,
                                                     region.scaleX, region.scaleY);
                    // The checks on setup attachments and on timelines compare ids, so they rely
                    // on equal names getting the same id here as in ReadSlots.
                    const int nameId = data.InternAttachmentName(key);
                    skin->Add(slot->index, nameId, std::move(region));
                    attachmentsBySlot.insert({slot->index, nameId});
                }
            }
        }
        data.skins.push_back(std::move(skin));
    }

    /// A setup attachment that no skin holds is a misspelt name: the slot would never show anything.
    void CheckSetupAttachments() const {
        // The pair is what counts: "sword" held only for slot 2 does not satisfy slot 1. Any one
        // skin holding it is enough; it need not be the default.
        for (const SlotData& slot : data.slots)
            if (slot.attachmentName >= 0 && !attachmentsBySlot.count({slot.index, slot.attachmentName}))
                Fail(Item("slots", std::size_t(slot.index)) + ".attachment",
                     "no skin has attachment \"" + data.attachmentNames[std::size_t(slot.attachmentName)] +
                         "\" for slot \"" + slot.name + "\"");
    }

    // The values read here are defaults, which an event key in an animation takes over for
    // whatever it leaves out.
    void ReadEvents(const Json& root) {
        const Json* events = Member(root, "events");
        if (!events) return;
        RequireObject(*events, "events");
        for (const auto& [name, value] : events->items()) {
            const std::string where = Child("events", name);
            const Json& e = RequireObject(value, where);
            // Allocated on its own, so its address stays the same when the vector grows. Event
            // keys hold on to that address.
            auto event = std::make_unique<EventData>();
            event->name = name;
            event->intValue = Integer(e, "int", 0, where);
            event->floatValue = Number(e, "float", 0.0f, where);
            event->stringValue = Text(e, "string", "", where);
            data.events.push_back(std::move(event));
        }
    }

    void ReadAnimations(const Json& root) {
        const Json* animations = Member(root, "animations");
        if (!animations) return;
        RequireObject(*animations, "animations");
        for (const auto& [name, value] : animations->items()) {
            const std::string where = Child("animations", name);
            RequireObject(value, where);
            auto animation = std::make_unique<Animation>();
            animation->name = name;
            ReadAnimation(*animation, value, where);
            data.animations.push_back(std::move(animation));
        }
    }

    // Turns the bone and slot names of an animation into indices and its event names into
    // pointers, and takes the latest key time as the duration.
    void ReadAnimation(Animation& animation, const Json& a, const std::string& where) {
        RejectIfPresent(a, {"ik", "transform", "path", "deform", "drawOrder", "draworder"}, where);
        // Without this, a section under an unfamiliar key would be dropped in silence. An empty
        // one has nothing to lose and passes.
        for (const auto& [key, value] : a.items())
            if (key != "bones" && key != "slots" && key != "events" && !value.empty())
                Fail(Child(where, key), "is not a kind of timeline this runtime knows");
        // Raised by each timeline to the time of its last key. With keys ending at 0.5 and 1.2 the
        // result is 1.2; an animation with no keys stays at 0.
        float duration = 0.0f;
        if (const Json* bones = Member(a, "bones")) {
            const std::string bonesWhere = Child(where, "bones");
            RequireObject(*bones, bonesWhere);
            for (const auto& [boneName, timelines] : bones->items()) {
                const std::string boneWhere = Child(bonesWhere, boneName);
                const BoneData* bone = data.FindBone(boneName);
                if (!bone) Fail(boneWhere, "no bone named \"" + boneName + "\"");
                RequireObject(timelines, boneWhere);
                // The JSON type keeps members in file order, so timelines are stored in the order
                // the file lists them.
                for (const auto& [kind, keys] : timelines.items()) {
                    BoneTimeline timeline;
                    timeline.bone = bone->index;
                    if (kind == "rotate")
                        timeline.property = BoneTimeline::Property::Rotate;
                    else if (kind == "translate")
                        timeline.property = BoneTimeline::Property::Translate;
                    else if (kind == "scale")
                        timeline.property = BoneTimeline::Property::Scale;
                    else if (kind == "shear")
                        timeline.property = BoneTimeline::Property::Shear;
                    else
                        Fail(Child(boneWhere, kind),
                             "unknown bone timeline (rotate, translate, scale or shear)");
                    const bool rotate = timeline.property == BoneTimeline::Property::Rotate;
                    // Stands in for a missing "x" or "y": 1 in a scale key, 0 in a translate or
                    // shear key. Rotate keys do not use it.
                    const float fallback = timeline.property == BoneTimeline::Property::Scale ? 1.0f : 0.0f;
                    // Values lie flat, this many to a key. In a translate timeline, key 3
                    // (counting from 0) is at values[6] and values[7]. The reader below has to
                    // append exactly as many.
                    timeline.keys.channels = rotate ? 1 : 2;
                    duration =
                        std::max(duration,
                                 ReadKeys(keys, Child(boneWhere, kind), timeline.keys,
                                          [&](const Json& k, const std::string& at, std::vector<float>& out) {
                                              if (rotate) {
                                                  // Such a key has no "angle", so without this test it
                                                  // would read as 0 degrees and its rotation would be
                                                  // lost without a word.
                                                  if (Member(k, "value"))
                                                      Fail(Child(at, "value"),
                                                           "a 3.8 rotate key stores its angle as \"angle\"");
                                                  out.push_back(Number(k, "angle", 0.0f, at));
                                              } else {
                                                  out.push_back(Number(k, "x", fallback, at));
                                                  out.push_back(Number(k, "y", fallback, at));
                                              }
                                          }));
                    animation.boneTimelines.push_back(std::move(timeline));
                }
            }
        }
        if (const Json* slots = Member(a, "slots")) {
            const std::string slotsWhere = Child(where, "slots");
            RequireObject(*slots, slotsWhere);
            for (const auto& [slotName, timelines] : slots->items()) {
                const std::string slotWhere = Child(slotsWhere, slotName);
                const SlotData* slot = data.FindSlot(slotName);
                if (!slot) Fail(slotWhere, "no slot named \"" + slotName + "\"");
                RequireObject(timelines, slotWhere);
                for (const auto& [kind, keys] : timelines.items()) {
                    const std::string at = Child(slotWhere, kind);
                    if (kind == "attachment") {
                        // Raises duration itself, through the reference, where ReadKeys returns
                        // its last time for the caller to compare.
                        animation.attachmentTimelines.push_back(
                            ReadAttachmentKeys(keys, *slot, at, duration));
                    } else if (kind == "color") {
                        ColorTimeline timeline;
                        timeline.slot = slot->index;
                        timeline.keys.channels = 4;
                        duration = std::max(
                            duration,
                            ReadKeys(keys, at, timeline.keys,
                                     [&](const Json& k, const std::string& kat, std::vector<float>& out) {
                                         // ColorOf would give a default colour for a missing key,
                                         // so its presence is tested first.
                                         if (!Member(k, "color")) Fail(kat, "has no \"color\"");
                                         const Color c = ColorOf(k, "color", kat);
                                         // Four values in the order r, g, b, a, to match the
                                         // channel count set above.
                                         out.insert(out.end(), {c.r, c.g, c.b, c.a});
                                     }));
                        animation.colorTimelines.push_back(std::move(timeline));
                    } else {
                        Fail(at, "unknown slot timeline (attachment or color)");
                    }
                }
            }
        }
        if (const Json* events = Member(a, "events")) {
            const std::string eventsWhere = Child(where, "events");
            if (!events->is_array()) Fail(eventsWhere, "must be an array of keys");
            // Events form a single list per animation, so the time order runs across all of them,
            // whatever their names.
            float last = 0.0f;
            for (std::size_t i = 0; i < events->size(); ++i) {
                const std::string at = Item(eventsWhere, i);
                const Json& k = RequireObject((*events)[i], at);
                EventKey key;
                key.time = KeyTime(k, at, last);
                const std::string name = Text(k, "name", "", at);
                key.data = data.FindEvent(name);
                if (!key.data)
                    Fail(Child(at, "name"), "no event named \"" + name + "\" in the top-level \"events\"");
                // Each value left out comes from the event's own entry: with "int": 5 at the top
                // level, a key without "int" gets 5, and one with "int": 7 gets 7.
                key.intValue = Integer(k, "int", key.data->intValue, at);
                key.floatValue = Number(k, "float", key.data->floatValue, at);
                key.stringValue = Text(k, "string", key.data->stringValue, at);
                last = key.time;
                animation.events.push_back(std::move(key));
            }
            // The keys are in time order, so the last one is the latest. Unlike the other
            // timelines this list may be empty, hence the test before back().
            if (!animation.events.empty()) duration = std::max(duration, animation.events.back().time);
        }
        animation.duration = duration;
    }

    // Keeps one list of keys in order; the caller passes the time of the key before, or 0 for the
    // first. Times 0, 0.5, 0.5 pass, since equal times are allowed, while 0, 0.5, 0.4 fails at the
    // third key. A missing "time" reads as 0, so it passes only while the keys before it are at 0
    // too.
    static float KeyTime(const Json& key, const std::string& where, float previous) {
        const float time = Number(key, "time", 0.0f, where);
        if (time < 0.0f) Fail(Child(where, "time"), "must not be negative");
        if (time < previous) Fail(Child(where, "time"), "keys must be in time order");
        return time;
    }

    // Reads the keys of one bone or colour timeline and returns the time of the last. Each key
    // adds one time, one curve and out.channels values, so the three lists stay in step. The
    // values come from readValues, which gets the key's path for its messages and has to append
    // exactly that many.
    template <class ReadValues>
    static float ReadKeys(const Json& keys, const std::string& where, KeyFrames& out, ReadValues readValues) {
        if (!keys.is_array() || keys.empty()) Fail(where, "must be a non-empty array of keys");
        float last = 0.0f;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string at = Item(where, i);
            const Json& k = RequireObject(keys[i], at);
            last = KeyTime(k, at, last);
            out.times.push_back(last);
            readValues(k, at, out.values);
            out.curves.push_back(ReadCurve(k, at));
        }
        return last;
    }

    // Brings the ways of writing a curve down to one Curve: nothing or "linear", "stepped", a
    // number with "c2" to "c4", or an array of four numbers. The last two both become Bezier
    // controls.
    static Curve ReadCurve(const Json& key, const std::string& where) {
        const Json* curve = Member(key, "curve");
        Curve c;
        // A default-built Curve stands for linear, here and for the string "linear", which sets
        // nothing below.
        if (!curve) return c;
        const std::string at = Child(where, "curve");
        if (curve->is_string()) {
            const std::string kind = curve->get<std::string>();
            if (kind == "stepped")
                c.kind = Curve::Kind::Stepped;
            else if (kind != "linear")
                Fail(at, "must be \"stepped\", \"linear\" or a number");
            return c;
        }
        c.kind = Curve::Kind::Bezier;
        if (curve->is_number()) {
            // The key "curve" itself holds the first control's time. "curve": 0.25 on its own
            // gives the controls (0.25, 0) and (1, 1).
            c.cx1 = Number(key, "curve", 0.0f, where);
            c.cy1 = Number(key, "c2", 0.0f, where);
            c.cx2 = Number(key, "c3", 1.0f, where);
            c.cy2 = Number(key, "c4", 1.0f, where);
        } else if (curve->is_array() && curve->size() == 4 &&
                   std::all_of(curve->begin(), curve->end(), [](const Json& v) { return v.is_number(); })) {
            // The array holds the same four numbers in the order cx1, cy1, cx2, cy2, so [0.25, 0,
            // 1, 1] means the same as "curve": 0.25 alone. An array of another length, or with
            // anything but numbers in it, ends in the fault below.
            c.cx1 = base::ReadFloat((*curve)[0], Item(Child(where, "curve"), 0), -1e9f, 1e9f);
            c.cy1 = base::ReadFloat((*curve)[1], Item(Child(where, "curve"), 1), -1e9f, 1e9f);
            c.cx2 = base::ReadFloat((*curve)[2], Item(Child(where, "curve"), 2), -1e9f, 1e9f);
            c.cy2 = base::ReadFloat((*curve)[3], Item(Child(where, "curve"), 3), -1e9f, 1e9f);
        } else {
            Fail(at, "must be \"stepped\", \"linear\" or a number");
        }
        // With both time controls within 0..1 the curve never runs back in time, so each moment
        // has a single value. The other two controls are not held to that range, which lets a
        // movement overshoot its target.
        if (c.cx1 < 0.0f || c.cx1 > 1.0f || c.cx2 < 0.0f || c.cx2 > 1.0f)
            Fail(at, "the time controls (curve and c3) must lie within 0..1");
        return c;
    }

    // Attachment keys carry a name id in place of floats and have no curve, so they do not go
    // through ReadKeys. They follow the same rules on order and on empty lists.
    AttachmentTimeline ReadAttachmentKeys(const Json& keys, const SlotData& slot, const std::string& where,
                                          float& duration) {
        if (!keys.is_array() || keys.empty()) Fail(where, "must be a non-empty array of keys");
        AttachmentTimeline timeline;
        timeline.slot = slot.index;
        float last = 0.0f;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string at = Item(where, i);
            const Json& k = RequireObject(keys[i], at);
            last = KeyTime(k, at, last);
            // Stays -1, for no attachment, when "name" is null or absent.
            int nameId = -1;
            if (const Json* name = Member(k, "name"); name && !name->is_null()) {
                if (!name->is_string()) Fail(Child(at, "name"), "must be a string or null");
                const std::string text = name->get<std::string>();
                // Looks the name up without adding it: all skins are read by now, so a name that
                // has no id is in none of them. A known name can still belong to another slot
                // only, which the second test catches.
                nameId = data.FindAttachmentName(text);
                if (nameId < 0 || !attachmentsBySlot.count({slot.index, nameId}))
                    Fail(Child(at, "name"),
                         "no skin has attachment \"" + text + "\" for slot \"" + slot.name + "\"");
            }
            timeline.times.push_back(last);
            timeline.names.push_back(nameId);
        }
        duration = std::max(duration, last);
        return timeline;
    }

    SkeletonData& data;
    std::set<std::pair<int, int>> attachmentsBySlot; // (slot, name id) held by any skin
};

} // namespace

// Faults come back as null with the text in `error`, if given; exceptions derived from
// std::exception and the loader's own fault types do not get past it. On success `error` is not
// written here.
std::shared_ptr<const SkeletonData> SkeletonJson::Parse(std::string_view text, std::string_view source,
                                                        std::string* error) {
    auto data = std::make_shared<SkeletonData>();
    data->source = std::string(source);
    try {
        const Json root = base::ParseJson(text);
        // The Reader lasts for this one statement. Its lookup set is needed only during the read,
        // while the data lives on.
        Reader(*data).Read(root);
    } catch (const Json::parse_error& e) {
        // parse_error derives from Json::exception, so its handler has to come before the broader
        // one to be reached.
        if (error) *error = data->source + ": not valid JSON: " + e.what();
        return nullptr;
    } catch (const Json::exception& e) {
        if (error) *error = data->source + ": " + e.what();
        return nullptr;
    } catch (const Fault& fault) {
        // Fault has no base class, so the std::exception handler further down would not catch it.
        // For source "hero.json" and a nameless second bone the text is: hero.json: bones[1]: has
        // no "name".
        if (error)
            *error = data->source + ": " + (fault.where.empty() ? "" : fault.where + ": ") + fault.what;
        return nullptr;
    } catch (const base::DataFault& fault) {
        if (error)
            *error = data->source + ": " + (fault.where.empty() ? "" : fault.where + ": ") + fault.what_;
        return nullptr;
    } catch (const std::exception& e) {
        // Catches what is left, such as running out of memory while the lists grow.
        if (error) *error = data->source + ": " + e.what();
        return nullptr;
    }
    // Becomes a pointer to const on return, so callers can share the data but not change it
    // through this pointer.
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonJson::Load(const std::filesystem::path& path,
                                                       std::string* error) {
    // `error` goes to both steps as it is, since this function adds no text of its own.
    const auto text = ReadTextFile(path, error, base::kSkeletonBytes);
    if (!text) return nullptr;
    // The path becomes the source, which Parse puts at the start of each message and stores in the
    // data.
    return Parse(*text, path.string(), error);
}

} // namespace engine
