// The synthetic sound data of the sound fuzz targets' seeds and harness, in the disc's
// big-endian layout, and the group target's input format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaisynfuzz {

using Bytes = std::vector<uint8_t>;

// Big-endian writers.
void put16(Bytes& b, size_t at, uint16_t v);
void put32(Bytes& b, size_t at, uint32_t v);
uint16_t get16(const uint8_t* p);

// A sound group as it lies on the disc: an effect group (id kEffectGroup) whose effect
// kEffect starts a 16-bit PCM sample, an ADPCM sample beside it; or a song group (id
// kSongGroup) whose MIDI set-up for kSong plays that macro on program 0.
constexpr uint16_t kEffectGroup = 1;
constexpr uint16_t kEffect = 7;
constexpr uint16_t kSongGroup = 2;
constexpr uint16_t kSong = 5;
struct DiscGroup {
  Bytes project, pool, directory, samples;
};
DiscGroup effect_group();
DiscGroup song_group();
// A disc arrangement of two tracks, one note each, at 300 beats per minute.
Bytes song_arrangement();

// The group target's input: three big-endian u16 lengths (project, pool, directory), three
// effect ids to start, then the pieces; the samples are the rest.
Bytes group_input(const DiscGroup& g, const uint16_t (&effects)[3]);

}  // namespace kaisynfuzz
