#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterLimiter::MasterLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.0f)) {
    const float frames = std::max(1.0f, releaseSeconds * static_cast<float>(std::max(sampleRate, 1)));
    // An exponential return: about 63 % of the way back to full gain after `releaseSeconds`.
    release_ = 1.0f - std::exp(-1.0f / frames);
}

void MasterLimiter::Process(float* samples, std::size_t frames, int channels) {
    if (channels < 1) return;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<std::size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        // The gain drops at once to what keeps this frame under the ceiling (no sample ever passes it),
        // and climbs back slowly, so a loud moment dips the mix instead of distorting it.
        gain_ += (1.0f - gain_) * release_;
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        for (int c = 0; c < channels; ++c)
            frame[c] = std::clamp(frame[c] * gain_, -ceiling_, ceiling_);
    }
}

} // namespace engine
