#pragma once
// Rendered texts shared by every label: one picture per (text, pixel size, wrap width, alignment).
// Colours are applied when drawing, so a label that only changes colour never re-renders, and the many
// labels showing the same number share one picture. Entries nobody uses are dropped after a while.
#include "engine/render/Fonts.h"
#include "engine/render/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class TextCache {
  public:
    explicit TextCache(Fonts& fonts) : fonts_(fonts) {}

    /// The picture of that text (white with alpha). Null for empty text or without a font.
    std::shared_ptr<Picture> Get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align);

    /// Called once per rendered frame: forgets pictures no label held for `kKeepFrames` frames.
    void EndFrame();
    std::size_t Size() const { return entries_.size(); }
    /// Texts rasterized since start (a changed label adds one; an unchanged one never does).
    std::uint64_t Rasterized() const { return rasterized_; }

    static constexpr std::uint64_t kKeepFrames = 300;

  private:
    struct Key {
        std::string text;
        int pixelSize;
        int wrapWidth;
        TextAlign align;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::string>()(k.text) ^
                   (static_cast<std::size_t>(k.pixelSize) * 0x9e3779b97f4a7c15ull) ^
                   (static_cast<std::size_t>(k.wrapWidth) << 20) ^ static_cast<std::size_t>(k.align);
        }
    };
    struct Entry {
        std::shared_ptr<Picture> picture;
        std::uint64_t lastUsed = 0;
    };
    Fonts& fonts_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterized_ = 0;
};

} // namespace engine
