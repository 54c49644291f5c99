/*
 * Holds one mono 16-bit sound, with its samples or with only their count, and writes it out as a
 * WAV file in memory.
 */
#include "engine/audio/AudioClip.h"

#include <utility>

namespace engine {

// `frames` reads the member `samples`, already filled by the move, so `samples` must be declared
// before it. A rate of zero or less becomes 44100.
AudioClip::AudioClip(std::string name_, std::vector<std::int16_t> samples_, int sampleRate_)
    : name(std::move(name_)), samples(std::move(samples_)), frames(samples.size()),
      sampleRate(sampleRate_ > 0 ? sampleRate_ : 44100) {}

// Without samples, `ToWav` gives just the 44-byte header, whatever `frames` says.
AudioClip::AudioClip(std::string name_, std::size_t frames_, int sampleRate_)
    : name(std::move(name_)), frames(frames_), sampleRate(sampleRate_ > 0 ? sampleRate_ : 44100) {}

namespace {

// Lowest byte first, as RIFF needs: 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> AudioClip::ToWav() const {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts the bytes after this field: 44 of header less the 8 written so far.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 frames of 2 bytes give 88200.
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : samples)
        PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace engine
