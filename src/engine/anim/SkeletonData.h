#pragma once
// The shared, read-only setup of one kind of character: bone tree, slots, skins, events and animations,
// loaded once from JSON (see SkeletonJson) and shared by every Skeleton and AnimationState made from it.
// Lengths are skeleton units (y up), angles degrees counter-clockwise, times seconds.
#include "engine/anim/Animation.h"
#include "engine/render/Transform2D.h"
#include "engine/scene/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; ///< Index of the parent bone, always lower than `index`; -1 for the root only.
    float length = 0.0f;
    float x = 0.0f, y = 0.0f, rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float shearX = 0.0f, shearY = 0.0f;
};

/// How a slot's picture combines with what lies under it.
enum class BlendMode : std::uint8_t { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int index = 0; ///< Also the slot's place in the setup draw order (back to front).
    int bone = 0;
    Color color;
    int attachmentName =
        -1; ///< Setup attachment as a name id of SkeletonData; -1 when the slot starts empty.
    BlendMode blend = BlendMode::Normal;
};

/// A picture placed relative to its slot's bone. The picture is centred on its own origin and spans
/// width x height skeleton units before `offset` moves it onto the bone.
struct RegionAttachment {
    std::string name;    ///< The key the skin stores it under, which attachment keys and the game use.
    std::string picture; ///< Picture resource path (no extension), e.g. "characters/hero/body_skin1".
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    float width = 0.0f, height = 0.0f;
    Color color;
    Transform2D offset; ///< The placement above, precomputed: attachment space to bone space.
};

/// Attachments by (slot, name). Lookups fall back from the skeleton's skin to the skin named "default".
class Skin {
  public:
    explicit Skin(std::string skinName) : name(std::move(skinName)) {}

    const std::string& Name() const { return name; }
    /// May be null.
    const RegionAttachment* Find(int slot, int nameId) const;
    void Add(int slot, int nameId, RegionAttachment attachment);
    std::size_t Size() const { return attachments.size(); }

  private:
    static std::uint64_t Key(int slot, int nameId) {
        return (std::uint64_t(std::uint32_t(slot)) << 32) | std::uint32_t(nameId);
    }
    std::string name;
    std::unordered_map<std::uint64_t, RegionAttachment> attachments; // node based: pointers stay valid
};

class SkeletonData {
  public:
    std::string source; ///< The file it was loaded from (or the name given to the parser); used in messages.
    std::string imagesPrefix;    ///< "skeleton.images": prepended to attachment paths to form picture paths.
    std::vector<BoneData> bones; ///< Parents before children; bones[0] is the root.
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr; ///< The skin named "default"; may be null.
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::string> attachmentNames; ///< Name ids index this.

    /// Each returns null (or -1) when there is none by that name. Linear or logarithmic in the count:
    /// cache the result rather than looking up every frame.
    const BoneData* FindBone(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    const Skin* FindSkin(std::string_view name) const;
    const EventData* FindEvent(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    int FindAttachmentName(std::string_view name) const;
    /// The id of `name`, adding it when new. Only the loader calls this.
    int InternAttachmentName(std::string_view name);

  private:
    std::map<std::string, int, std::less<>> nameIds;
};

} // namespace engine
