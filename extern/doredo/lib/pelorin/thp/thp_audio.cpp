// A movie frame's ADPCM audio into 16-bit samples, through the sound back end's ADPCM step
// so that movie sound and game sound decode alike. Every read stays inside the component.
#include "kaisyn/pc.h"
#include "pelorin/thp.h"
#include "doredo/byte_order.hpp"

namespace {

// Two big-endian sizes (8 bytes), eight coefficient pairs for each of two channels (64) and two
// starting history samples for each (8). The space for both channels is there in a mono track too.
constexpr u32 kHeaderSize = 80;

u32 be32(const u8* p) { return doredo::load_be32(p); }
s16 be16s(const u8* p) { return static_cast<s16>(doredo::load_be16(p)); }

// Samples that `bytes` of 8-byte frames (a header byte and fourteen nibbles) hold.
u32 samples_in(u32 bytes) {
  // 11 bytes hold one whole frame (14 samples) and 3 bytes of the next: its header and two data
  // bytes, so 4 more, 18 in all. A lone header byte adds none.
  const u32 whole = bytes / 8 * 14;
  const u32 rest = bytes % 8;
  return whole + (rest > 1 ? (rest - 1) * 2 : 0);
}

struct Channel {
  const u8* data;
  s16 coefficients[8][2];
  s16 yn1;
  s16 yn2;
  u8 ps;
};

void init_channel(Channel& c, const u8* header, int which, const u8* data) {
  for (int i = 0; i < 8; ++i) {
    c.coefficients[i][0] = be16s(header + 8 + which * 32 + i * 4);
    c.coefficients[i][1] = be16s(header + 8 + which * 32 + i * 4 + 2);
  }
  c.yn1 = be16s(header + 72 + which * 4);
  c.yn2 = be16s(header + 72 + which * 4 + 2);
  c.data = data;
  c.ps = 0;
}

// Must be called with index rising from 0 by one: the frame header is loaded only at a frame's
// first sample, and yn1 and yn2 carry the previous output. Index 17 is frame 1, sample 3: the low
// nibble of f[2].
inline s16 next_sample(Channel& c, u32 index) {
  const u32 frame = index / 14;
  const u32 within = index % 14;
  const u8* f = c.data + frame * 8;
  if (within == 0) c.ps = f[0];
  const u8 byte = f[1 + within / 2];
  const u8 nibble = (within & 1) != 0 ? (byte & 15) : (byte >> 4);
  return salPCDecodeNibble(nibble, static_cast<u8>(c.ps & 0x7F), c.coefficients, &c.yn1, &c.yn2);
}

}  // namespace

extern "C" u32 THPAudioDecode(s16* output, const u8* data, u32 size, u32 maxSamples, s32 flag) {
  if (output == nullptr || data == nullptr || size < kHeaderSize) return 0;
  const u32 firstSize = be32(data);
  u32 count = be32(data + 4);
  const u32 available = size - kHeaderSize;
  const bool stereo = firstSize != 0;
  // Checked before the subtraction below, which would otherwise wrap around.
  if (stereo && firstSize > available) return 0;
  const u32 firstBytes = stereo ? firstSize : available;
  if (count > maxSamples) count = maxSamples;
  // The stated count is cut to what each track really holds, which is what keeps next_sample
  // inside the data.
  if (count > samples_in(firstBytes)) count = samples_in(firstBytes);
  if (stereo && count > samples_in(available - firstSize)) count = samples_in(available - firstSize);

  Channel first;
  Channel second;
  init_channel(first, data, 0, data + kHeaderSize);
  // Left unset for mono, where the loop copies the first channel instead.
  if (stereo) init_channel(second, data, 1, data + kHeaderSize + firstSize);
  for (u32 i = 0; i < count; ++i) {
    const s16 a = next_sample(first, i);
    const s16 b = stereo ? next_sample(second, i) : a;
    if (flag == 0) {
      output[i * 2] = b;
      output[i * 2 + 1] = a;
    } else {
      output[i] = b;
      output[count + i] = a;
    }
  }
  return count;
}
