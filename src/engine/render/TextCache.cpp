/*
 * Shares rendered text pictures between labels, keyed by text, size, wrap width and alignment. Get
 * stamps an entry with the current frame, and EndFrame uses that stamp to drop stale ones.
 */
#include "engine/render/TextCache.h"

namespace engine {

std::shared_ptr<Picture> TextCache::Get(const std::string& text, int pixelSize, int wrapWidth,
                                        TextAlign align) {
    if (text.empty() || !fonts_.IsOpen()) return nullptr;
    Key key{text, pixelSize, wrapWidth, align};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        auto picture =
            Picture::FromSurface(fonts_.Render(text, pixelSize, wrapWidth, align), "text '" + text + "'");
        ++rasterized_;
        it = entries_.emplace(std::move(key), Entry{std::move(picture), frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.picture;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    // Labels hold their picture while they show it; only pictures no label holds can go.
    std::erase_if(entries_, [&](const auto& kv) {
        const Entry& e = kv.second;
        // A use count of 1 means only this cache holds the picture. Entries without a picture also
        // expire by age.
        return (!e.picture || e.picture.use_count() == 1) && frame_ - e.lastUsed > kKeepFrames;
    });
}

} // namespace engine
