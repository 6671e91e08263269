/*
 * Lays out an effect group, a song group and an arrangement at hand-computed byte offsets, then
 * packs a group's pieces into one flat input. Both group builders write only their own project
 * tables and end in the same pool_and_samples, so macro 10, table 3 and samples 1 and 2 must keep
 * those ids in every piece. Offsets in a piece count from that piece's start, so moving a table
 * means changing the header word that points at it too.
 */
#include "kaisyn_fuzz_data.h"

namespace kaisynfuzz {

// Grows the buffer only when the write would pass its end; bytes skipped over become zero, so
// unwritten gaps have a fixed value.
void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

namespace {

// Sets the PCM entry's length, the ADPCM entry's offset (3200 * 2 = 6400 bytes) and the fill loop
// together, so the three cannot drift apart.
constexpr uint32_t kPcmSamples = 3200;

void pool_and_samples(DiscGroup& g) {
  Bytes& pool = g.pool;
  put32(pool, 0, 16);  // macros
  put32(pool, 4, 68);  // tables
  put32(pool, 8, 0);
  put32(pool, 12, 0);
  // Macro 10: start sample 1, set the volume through table 3, wait 100 ms, go back to the
  // volume once, end.
  const uint32_t steps[][2] = {
      {16u | 1u << 8, 0}, {13u | 100u << 16 | 3u << 24, 0}, {4, 100u << 16 | 0x100}, {5, 1u << 16 | 1u}, {0, 0}};
  // The block's size counts its own 8-byte header: 8 + 5 * 8 = 48, so it runs from 16 to 64, where
  // the end marker goes.
  put32(pool, 16, 8 + 8 * 5);
  put16(pool, 20, 10);
  put16(pool, 22, 0);
  for (int i = 0; i < 5; ++i) {
    put32(pool, 24 + 8 * i, steps[i][0]);
    put32(pool, 28 + 8 * i, steps[i][1]);
  }
  put32(pool, 64, 0xFFFFFFFFu);
  // Table 3: a volume curve of 128 bytes.
  put32(pool, 68, 8 + 128);
  put16(pool, 72, 3);
  put16(pool, 74, 0);
  // Appending works only because the write at 74 left the pool exactly 76 bytes long; the curve
  // then ends at 204, where the marker follows.
  for (int i = 0; i < 128; ++i) pool.push_back(static_cast<uint8_t>(i));
  put32(pool, 204, 0xFFFFFFFFu);

  auto entry = [&](int i, uint16_t id, uint32_t offset, uint32_t length, uint32_t meta) {
    const size_t at = static_cast<size_t>(i) * 32;
    put16(g.directory, at, id);
    put32(g.directory, at + 4, offset);
    put32(g.directory, at + 12, 60u << 24 | 32000u);
    put32(g.directory, at + 16, length);
    put32(g.directory, at + 28, meta);
  };
  entry(0, 1, 0, (2u << 24) | kPcmSamples, 0);
  entry(1, 2, kPcmSamples * 2, (0u << 24) | 28, 96);
  put16(g.directory, 64, 0xFFFF);
  g.directory.resize(136);
  put16(g.directory, 96, 8);
  put16(g.directory, 104, 0x0800);
  for (uint32_t i = 0; i < kPcmSamples; ++i) put16(g.samples, 2 * i, static_cast<uint16_t>(i * 37));
  const uint8_t adpcm[16] = {0x02, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE,
                             0x02, 0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED};
  g.samples.insert(g.samples.end(), adpcm, adpcm + 16);
}

}  // namespace

DiscGroup effect_group() {
  DiscGroup g;
  Bytes& p = g.project;
  put32(p, 0, 0xFFFFFFFFu);
  put16(p, 4, kEffectGroup);
  put16(p, 6, 1);
  put32(p, 8, 38);  // macros
  put32(p, 12, 32);  // samples
  put32(p, 16, 48);  // tables
  // Keymaps and layers share offset 42, which holds just the 0xFFFF terminator, so both lists are
  // empty.
  put32(p, 20, 42);  // keymaps
  put32(p, 24, 42);  // layers
  put32(p, 28, 52);  // effect table
  put16(p, 32, 0x8001);
  put16(p, 34, 2);
  put16(p, 36, 0xFFFF);
  put16(p, 38, 10);
  put16(p, 40, 0xFFFF);
  put16(p, 42, 0xFFFF);
  put16(p, 48, 3);
  put16(p, 50, 0xFFFF);
  put16(p, 52, 1);
  put16(p, 54, 0);
  put16(p, 56, kEffect);
  put16(p, 58, 10);
  // Indexing does not grow the vector, and the last put16 left it at 60 bytes, so it must be
  // resized before the single-byte writes.
  p.resize(66);
  p[60] = 2;  // voices
  p[61] = 64;  // priority
  p[62] = 127;  // volume
  p[63] = 64;  // pan
  p[64] = 60;  // key
  p[65] = 0;
  pool_and_samples(g);
  return g;
}

DiscGroup song_group() {
  DiscGroup g;
  Bytes& p = g.project;
  put32(p, 0, 0xFFFFFFFFu);
  put16(p, 4, kSongGroup);
  put16(p, 6, 0);
  put32(p, 8, 48);  // macros
  put32(p, 12, 52);  // samples
  put32(p, 16, 58);  // tables
  // Offset 56 is the sample list's terminator, reused as an empty list for keymaps and layers.
  put32(p, 20, 56);  // keymaps
  put32(p, 24, 56);  // layers
  put32(p, 28, 64);  // program pages
  put32(p, 32, 76);  // drum pages
  put32(p, 36, 84);  // MIDI set-ups
  put16(p, 48, 10);
  put16(p, 50, 0xFFFF);
  put16(p, 52, 0x8001);
  put16(p, 54, 2);
  put16(p, 56, 0xFFFF);
  put16(p, 58, 3);
  put16(p, 60, 0xFFFF);
  put16(p, 64, 10);  // program 0: macro 10
  p.resize(82);
  p[66] = 64;
  p[67] = 8;
  p[68] = 0;
  // Page entries are 6 bytes with the program number at byte 4: the first, at 64, has it at 68, so
  // the closing entry at 70 has its 0xFF at 74.
  p[74] = 0xFF;  // end of the program pages
  p[80] = 0xFF;  // no drum pages
  put16(p, 84, kSong);
  put16(p, 86, 0);
  p.resize(168);
  for (int c = 0; c < 16; ++c) {
    p[88 + 5 * c] = 0;
    p[89 + 5 * c] = 127;
    p[90 + 5 * c] = 64;
  }
  put16(p, 168, 0xFFFF);
  pool_and_samples(g);
  return g;
}

Bytes song_arrangement() {
  constexpr uint32_t kTracks = 0x100, kPatterns = 0x200, kChannels = 0x300, kTrackData = 0x400, kPatternData = 0x800;
  Bytes a(0x900, 0);
  put32(a, 0, kTracks);
  put32(a, 4, kPatterns);
  put32(a, 8, kChannels);
  put32(a, 12, 0);
  // The low bits hold the tempo times 1024: 300 * 1024 = 307200.
  put32(a, 16, 0x40000000u | 307200u);
  for (uint32_t t = 0; t < 2; ++t) {
    const uint32_t at = kTrackData + t * 32;
    put32(a, kTracks + 4 * t, at);
    put32(a, at, t * 192);
    a[at + 4] = 255;
    a[at + 5] = 255;
    put16(a, at + 8, static_cast<uint16_t>(t));
    // The second 12-byte entry carries 0xFFFF where the first has its pattern index, which ends
    // the track.
    put16(a, at + 12 + 8, 0xFFFF);
    a[kChannels + t] = static_cast<uint8_t>(t);
    const uint32_t pat = kPatternData + t * 64;
    put32(a, kPatterns + 4 * t, pat);
    put16(a, pat + 12, 0);
    a[pat + 14] = static_cast<uint8_t>(60 + t);
    a[pat + 15] = 100;
    put16(a, pat + 16, 96);
    put16(a, pat + 18, 0);
    a[pat + 20] = 0xFF;
    a[pat + 21] = 0xFF;
  }
  return a;
}

Bytes group_input(const DiscGroup& g, const uint16_t (&effects)[3]) {
  Bytes in;
  // Lengths are cut to 16 bits, so these three pieces must stay under 64 KiB; the samples need no
  // length because they come last.
  put16(in, 0, static_cast<uint16_t>(g.project.size()));
  put16(in, 2, static_cast<uint16_t>(g.pool.size()));
  put16(in, 4, static_cast<uint16_t>(g.directory.size()));
  for (int i = 0; i < 3; ++i) put16(in, 6 + 2 * i, effects[i]);
  for (const Bytes* piece : {&g.project, &g.pool, &g.directory, &g.samples}) {
    in.insert(in.end(), piece->begin(), piece->end());
  }
  return in;
}

}  // namespace kaisynfuzz
