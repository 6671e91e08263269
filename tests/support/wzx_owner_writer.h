// A writer of sequence owner resources (battle model files with a motion table) for tests
// and fuzz seeds: the header of every version, the model archive and particle bank as given
// bytes, motion records and the colour block, each part aligned to 32 from the file start.
#pragma once

#include <stdint.h>

#include <vector>

#include "support/wzx_writer.h"

namespace wzxw {

struct MotionRecord {
  int32_t count_a = 0, count_b = 0, word = 0;
  int32_t values[16] = {};
  int32_t block[16] = {};
  int32_t tracks[8][2] = {};
};

struct OwnerFile {
  int32_t version = 5;
  int32_t size_class = 0;
  uint32_t colour_word = 0;
  int16_t motions[3] = {-1, -1, -1};  // first, second, third
  Bytes model = Bytes(40, 0xAB);
  Bytes bank;
  std::vector<MotionRecord> table;
  int32_t motion_count = -1;  // -1: the table's size
  bool colours = false;  // write the colour block
  int32_t swap[4] = {0, 1, 2, 3};
  uint32_t modulation = 0x7F7F7F7F;  // alpha, blue, green, red from the top byte down
};

inline Bytes write_owner(const OwnerFile& o) {
  Bytes b;
  put32(b, 0, uint32_t(o.model.size()));
  put32(b, 4, uint32_t(o.bank.size()));
  put32(b, 8, uint32_t(o.motion_count >= 0 ? o.motion_count : int32_t(o.table.size())));
  put32(b, 12, uint32_t(o.size_class));
  put32(b, 16, uint32_t(o.version));
  put32(b, 20, o.colour_word);
  const bool wide = o.version < 1 || o.version > 4;
  if (wide) {
    put32(b, 24, uint32_t(int32_t(o.motions[0])));
    put32(b, 32, uint32_t(int32_t(o.motions[1])));
    put32(b, 28, uint32_t(int32_t(o.motions[2])));
  }
  b.resize(wide ? 64 : 32);
  b.insert(b.end(), o.model.begin(), o.model.end());
  align_to_32(b);
  if (!o.bank.empty()) {
    b.insert(b.end(), o.bank.begin(), o.bank.end());
    align_to_32(b);
  }
  for (const MotionRecord& m : o.table) {
    const size_t r = b.size();
    put32(b, r, uint32_t(m.count_a));
    put32(b, r + 4, uint32_t(m.count_b));
    put32(b, r + 8, uint32_t(m.word));
    for (int k = 0; k < 16; ++k) put32(b, r + 12 + 4 * size_t(k), uint32_t(m.values[k]));
    for (int k = 0; k < 16; ++k) put32(b, r + 76 + 4 * size_t(k), uint32_t(m.block[k]));
    for (int k = 0; k < 8; ++k) {
      put32(b, r + 140 + 8 * size_t(k), uint32_t(m.tracks[k][0]));
      put32(b, r + 144 + 8 * size_t(k), uint32_t(m.tracks[k][1]));
    }
    b.resize(r + 208);
  }
  if (o.colours) {
    if (o.version > 3) align_to_32(b);
    const size_t c = b.size();
    for (int k = 0; k < 4; ++k) put32(b, c + 4 * size_t(k), uint32_t(o.swap[k]));
    put32(b, c + 16, o.modulation);
  }
  return b;
}

}  // namespace wzxw
