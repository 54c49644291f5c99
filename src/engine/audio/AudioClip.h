#pragma once
// One sound as read-only PCM (mono, signed 16-bit), shared by every voice that plays it. Clips are
// rendered by the synthesizer at load time; nothing here knows where the samples came from. Runs without a
// sound device (tests, tools) use silent clips: the same name and length, and no samples at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    /// `samples` are mono frames at `sampleRate` frames per second (must be above 0).
    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate);
    /// A silent clip of `frames` frames: it lasts as long as the sound would, and holds no samples.
    AudioClip(std::string name, std::size_t frames, int sampleRate);

    const std::string& Name() const { return name; }
    int SampleRate() const { return sampleRate; }
    /// The samples; empty for a silent clip.
    const std::vector<std::int16_t>& Samples() const { return samples; }
    /// Frames of one pass (also for a silent clip).
    std::size_t Frames() const { return frames; }
    /// Playing time of one pass, in seconds.
    float Length() const { return static_cast<float>(frames) / static_cast<float>(sampleRate); }

    /// The clip as a complete RIFF/WAVE file in memory (PCM, mono, 16-bit little-endian), which the mixer
    /// converts to whatever format the audio device was opened with.
    std::vector<std::uint8_t> ToWav() const;

  private:
    std::string name;
    std::vector<std::int16_t> samples;
    std::size_t frames;
    int sampleRate;
};

} // namespace engine
