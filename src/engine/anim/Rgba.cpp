/*
 * Reads six or eight hex digits as a colour with channels from 0 to 1, refusing the whole text
 * when one digit is bad.
 */
#include "engine/anim/Rgba.h"

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Rgba> Rgba::FromHex(std::string_view text) {
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays 1 when only six digits come: "ff8000" gives 1, 128/255 (about 0.502), 0 and 1.
    float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return Rgba{channel[0], channel[1], channel[2], channel[3]};
}

} // namespace engine
