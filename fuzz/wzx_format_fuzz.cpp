// The move-effect format module on arbitrary bytes, read every way a reader reads it: as a
// sequence file under the game's and the studio's reading (header, walk, every payload end,
// and the game's timed entry list),
// as an owner resource with every motion record, and as lookup tables in both byte orders.
// Seeds: `wzx_format_fuzz_seeds corpus/wzx_format_fuzz`, then
// `wzx_format_fuzz -max_total_time=300 -max_len=16384 corpus/wzx_format_fuzz`.
#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

#include "sequence/sequence_file.h"
#include "vask/wzx_format.hpp"
#include "vask/wzx_lookup.hpp"
#include "vask/wzx_owner.hpp"

namespace {

namespace wz = vask::wzx;

volatile int64_t sink;

void as_sequence(const wz::Span& s) {
  for (wz::Reading r : {wz::Reading::game, wz::Reading::studio}) {
    wz::Header h;
    if (!wz::read_header(s, r, h)) continue;
    sink = wz::mode_flags(h.flag_word, h.mode);
    static wz::Step steps[64];
    int32_t count = 0;
    const wz::Walk w = wz::walk_game(s, h, steps, 64, count);
    sink = int64_t(w) + count;
    for (int32_t i = 0; i < count && i < 64; ++i) {
      // Everything the walk accepted lies inside the data.
      const wz::Step& st = steps[i];
      if (st.file_size > 0 && !s.holds(st.file_at, st.file_size)) __builtin_trap();
      sink = st.end + wz::scale_ticks(st.block.timing[i & 15], 50);
    }
    // The unchecked walk the studio makes: payload ends on whatever the blocks say.
    int64_t q = h.first_entry;
    for (int i = 0; i < 64; ++i) {
      wz::Block b;
      if (!wz::read_block(s, q, b)) break;
      int64_t end = 0;
      if (!wz::payload_end(s, b, end) || end <= q) break;
      q = end;
    }
  }
}

void as_timed_entries(const uint8_t* data, size_t size) {
  wz::Motion motions[2];
  motions[1].count_a = 4;
  for (int k = 0; k < 4; ++k) motions[1].values[k] = 10 * k;
  seq::File f;
  if (seq::read_file(data, size, motions, 2, 50, f) != seq::FileRead::ok) return;
  // The start order holds every entry once.
  size_t seen = 0;
  for (int32_t i = f.first; i >= 0 && seen <= f.entries.size(); i = f.entries[size_t(i)].next) ++seen;
  if (seen != f.entries.size()) __builtin_trap();
  sink = f.start_offset;
}

void as_owner(const wz::Span& s) {
  wz::Owner o;
  if (wz::read_owner(s, o) != wz::OwnerRead::ok) return;
  if (!s.holds(o.model_at, o.model_size) || (o.bank_at != 0 && !s.holds(o.bank_at, o.bank_size))) __builtin_trap();
  for (int32_t i = -1; i <= int32_t(o.motion_count) && i < 300; ++i) {
    wz::Motion m;
    wz::read_motion(s, o, i, i & 1 ? 50 : 60, m);
    if (m.count_a < 0 || m.count_a > 16 || m.count_b < 1 || m.count_b > 9) __builtin_trap();
    sink = int64_t(m.values[15]) + m.tracks[8][1] + wz::fix_slot(m.word, o.motion_count);
  }
}

void as_tables(const uint8_t* data, size_t size) {
  const size_t q = size / 4;
  for (bool be : {false, true}) {
    wz::Lookup t;
    t.kinds = {data, uint32_t(q / 28), 28, be};
    t.variants = {data + q, uint32_t(q / 32), 32, be};
    t.pairs = {data + 2 * q, uint32_t(q / 12), 12, be};
    t.own = {data + 3 * q, uint32_t((size - 3 * q) / 16), 16, be};
    for (uint32_t id = 0; id < 8; ++id)
      for (int32_t part = 0; part <= 5; ++part) {
        const wz::Found f = wz::find_file(t, (id & 1) != 0, id * 3, id, part, id & 3);
        sink = int64_t(f.group) + f.resource + wz::files_for(t, id, part);
      }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const wz::Span s{data, size};
  as_sequence(s);
  as_timed_entries(data, size);
  as_owner(s);
  if (size > 0) as_tables(data, size);
  return 0;
}
