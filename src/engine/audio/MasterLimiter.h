#pragma once
// The last step of the game's mix: a peak limiter over the summed voices, so that when many sounds meet
// (a level start, a blow, the victory fanfare over the music) the loudest moments are turned down
// smoothly instead of being clipped at full scale. Quiet passages pass through untouched.
#include <cstddef>

namespace engine {

class MasterLimiter {
  public:
    /// `ceiling`: the highest magnitude the output reaches (below full scale, 1.0). `releaseSeconds`:
    /// how long the gain takes to come back up after a loud moment.
    explicit MasterLimiter(int sampleRate, float ceiling = 0.89f, float releaseSeconds = 0.25f);

    /// Limits interleaved samples in place (`channels` per frame, all channels turned down together so the
    /// stereo picture does not move). No output sample exceeds the ceiling in magnitude.
    void Process(float* samples, std::size_t frames, int channels);

    /// The gain applied to the last frame (1: nothing turned down).
    float Gain() const { return gain_; }
    float Ceiling() const { return ceiling_; }

  private:
    float ceiling_;
    float release_; // gain regained per frame, as a fraction of the way back to 1
    float gain_ = 1.0f;
};

} // namespace engine
