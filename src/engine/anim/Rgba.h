#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0..1, as skeleton data stores it.
#include <optional>
#include <string_view>

namespace engine {

struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Rgba&) const = default;

    /// Parses "rrggbbaa" or "rrggbb" (hex digits, either case). Empty for anything else.
    static std::optional<Rgba> FromHex(std::string_view text);
};

} // namespace engine
