#pragma once
// One sound as read-only PCM (mono, signed 16-bit), shared by every voice that plays it. Clips are
// rendered by the synthesizer at load time; nothing here knows where the samples came from.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    /// `samples` are mono frames at `sampleRate` frames per second (must be above 0).
    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate);

    const std::string& Name() const { return name; }
    int SampleRate() const { return sampleRate; }
    const std::vector<std::int16_t>& Samples() const { return samples; }
    /// Playing time of one pass, in seconds.
    float Length() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }

    /// The clip as a complete RIFF/WAVE file in memory (PCM, mono, 16-bit little-endian), which the mixer
    /// converts to whatever format the audio device was opened with.
    std::vector<std::uint8_t> ToWav() const;

  private:
    std::string name;
    std::vector<std::int16_t> samples;
    int sampleRate;
};

} // namespace engine
