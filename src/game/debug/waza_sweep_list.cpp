// The sweep's item list from the game's sequence tables. The tables' own row counts bound
// every walk; the list never grows past its 1,024 items.
#include <algorithm>

#include "debug/waza_sweep.h"
#include "pelorin/os_stubs.h"

namespace {

using vask::wzx::Found;
using vask::wzx::Lookup;

// A find counts only with both numbers set; a zero in either means no file.
bool nonzero(const Found& f) { return f.group != 0 && f.resource != 0; }

// Whether the move's part has a sequence file of its own (variant 0).
bool has(const Lookup& t, uint32_t move, int32_t part) {
  return nonzero(vask::wzx::find_file(t, false, 0, move, part, 0));
}

// Whether the variant brings a file for the part that differs from the plain one.
bool has_variant(const Lookup& t, uint32_t move, int32_t part, uint32_t variant) {
  // The variant's result is compared with the plain one, so a variant that leads to the same file
  // adds no item.
  const Found v = vask::wzx::find_file(t, false, 0, move, part, variant);
  const Found plain = vask::wzx::find_file(t, false, 0, move, part, 0);
  return nonzero(v) && (v.group != plain.group || v.resource != plain.resource);
}

// Writes into the caller's array and drops whatever comes after the maximum, so add() needs no
// check by its callers.
struct Builder {
  PcSweepItem* out;
  int32_t n = 0;
  void add(uint32_t move, uint8_t layout, uint8_t variant = 0, uint16_t model = 0, uint8_t side = 0,
           uint16_t record = 0) {
    if (n >= PC_SWEEP_ITEMS_MAX) return;
    out[n++] = PcSweepItem{uint16_t(move), layout, variant, model, side, record};
  }
};

// The per-creature records' ranges and what each gives.
bool in_range(uint32_t r, uint32_t first, uint32_t last) { return r >= first && r <= last; }

}  // namespace

// Fills out, which must have room for PC_SWEEP_ITEMS_MAX items, and returns how many were written.
// The spec picks one table and a range; in the per-creature table the range counts records, in the
// variant table it is matched against the move, and in the others it counts rows.
int32_t pc_waza_sweep_build(const Lookup& t, const PcSweepSpec& spec, PcSweepItem* out) {
  Builder b{out};
  const int32_t first = spec.first, last = spec.last;
  // Row 0 is never taken, even when the range starts at 0 or below.
  const int32_t start = first > 1 ? first : 1;
  switch (spec.table) {
    case PC_SWEEP_STATUS:
      for (int32_t i = start; i <= last && uint32_t(i) < t.pairs.rows; ++i) {
        if (b.n > PC_SWEEP_ITEMS_MAX - 1) break;
        if (has(t, uint32_t(i), 4)) b.add(uint32_t(i), 2);
      }
      break;
    case PC_SWEEP_VARIANT:
      for (uint32_t r = 0; r < t.variants.rows; ++r) {
        // A row can add two items, so the walk stops unless there is room for both. With a maximum
        // of 1,024, a count of 1,022 still goes on and 1,023 stops, and a move never gets just
        // half of its items for lack of room.
        if (b.n > PC_SWEEP_ITEMS_MAX - 2) break;
        const uint32_t move = t.variants.u32(r, 0) & 0xFFFF;
        const uint32_t variant = t.variants.u32(r, 4) & 0xFF;
        if (int32_t(move) < first || int32_t(move) > last || variant == 0) continue;
        // Parts 1 and 2 play in one layout 0 item, so either is enough for it; part 3 gets a
        // layout 1 item of its own. A variant with files for parts 1, 2 and 3 gives two items.
        if (has_variant(t, move, 1, variant) || has_variant(t, move, 2, variant)) b.add(move, 0, uint8_t(variant));
        if (has_variant(t, move, 3, variant)) b.add(move, 1, uint8_t(variant));
      }
      break;
    case PC_SWEEP_VEXLORN: {
      for (uint32_t r = 0; r < t.own.rows; ++r) {
        if (b.n > PC_SWEEP_ITEMS_MAX - 2) break;
        if (int32_t(r) < first || int32_t(r) > last) continue;
        const uint32_t model = t.own.u16(r, 2), move = t.own.u16(r, 4);
        if (model == 0 || move == 0 || t.own.u32(r, 8) == 0 || t.own.u32(r, 12) == 0) continue;
        const uint16_t m = uint16_t(model), rec = uint16_t(r);
        // The record's number decides the item: 1 to 283 puts the model on the attacker's side,
        // 286 to 297 on the target's, 300 to 349 uses layout 1, and 354 to 365 adds a variant.
        // Records in the gaps give nothing.
        if (in_range(r, 1, 283)) {
          b.add(move, 0, 0, m, 0, rec);
        } else if (in_range(r, 286, 297)) {
          b.add(move, 0, 0, m, 1, rec);
        } else if (in_range(r, 300, 349)) {
          b.add(move, 1, 0, m, 0, rec);
        } else if (in_range(r, 354, 365)) {
          // A variant record doesn't say which layout it belongs to. If records 300 to 349 hold
          // the same model and move it is layout 1, otherwise layout 0.
          bool part3 = false;
          for (uint32_t q = 300; q <= 349 && q < t.own.rows && !part3; ++q)
            part3 = t.own.u16(q, 2) == model && t.own.u16(q, 4) == move;
          b.add(move, part3 ? 1 : 0, uint8_t(t.own.u8(r, 0)), m, 0, rec);
        }
      }
      // Puts each model's items side by side. The sort is stable and the records were added in
      // rising order, so each model's items keep that order.
      std::stable_sort(out, out + b.n, [](const PcSweepItem& x, const PcSweepItem& y) { return x.model < y.model; });
      break;
    }
    // Any table value not named above falls back to the main table.
    default:
      for (int32_t move = start; move <= last && uint32_t(move) < t.kinds.rows; ++move) {
        if (b.n > PC_SWEEP_ITEMS_MAX - 2) break;
        if (has(t, uint32_t(move), 1) || has(t, uint32_t(move), 2)) b.add(uint32_t(move), 0);
        if (has(t, uint32_t(move), 3)) b.add(uint32_t(move), 1);
      }
      break;
  }
  OSReport(
      "[waza_sweep] %s: %d items (moves %d-%d; the main table holds %u, the type-4 table %u, the variant table %u)\n",
      pc_waza_sweep_table_word(spec.table), b.n, first, last, t.kinds.rows, t.pairs.rows, t.variants.rows);
  return b.n;
}

// Lists the records that belong to either model of the default pair, then one line with the pair
// and the number found, printed even when that is 0.
void pc_waza_sweep_log_pair(const Lookup& t, uint32_t model_a, uint32_t model_b) {
  int32_t versions = 0;
  for (uint32_t r = 0; r < t.own.rows; ++r) {
    const uint32_t model = t.own.u16(r, 2);
    // An empty record has model 0; a pair without a battle model owns none of them.
    if (model == 0 || (model != model_a && model != model_b)) continue;
    OSReport("[waza_sweep] per-Vexlorn version for model %u: record %d, move %u (variant %u)\n", model, int32_t(r),
             t.own.u16(r, 4), t.own.u8(r, 0));
    ++versions;
  }
  OSReport("[waza_sweep] pair: Solmira model %u -> Noctyra model %u; per-Vexlorn versions for them: %d\n", model_a,
           model_b, versions);
}
