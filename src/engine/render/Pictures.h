#pragma once
// Pictures by resource path ("ui/button" is assets/art/ui/button.svg, rasterized at build time to
// <build>/assets/art/ui/button.png). Each picture is loaded once and shared; a missing one is logged once
// and reads as null, so the game goes on without it (sprites without a picture draw nothing).
#include "engine/render/Picture.h"

#include <memory>
#include <string_view>

namespace engine {

class Pictures {
  public:
    /// The picture for `path` (without extension), loaded on first use. Null when it is missing.
    static std::shared_ptr<Picture> Get(std::string_view path);
    /// A 1x1 white picture: tinted by a colour it fills any rectangle (backgrounds, the white overlay).
    static std::shared_ptr<Picture> White();
    /// Forgets every cached picture (tests; pictures still in use stay alive with their users).
    static void Clear();
};

} // namespace engine
