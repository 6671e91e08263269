// The search for a sequence file: a creature's own version first, then the id's file for
// the part, which a variant of the id may replace.
#include "vask/wzx_lookup.hpp"

#include <string.h>

#include "doredo/byte_order.hpp"

namespace vask::wzx {

namespace {

// Finds the group and resource numbers of a sequence file in tables of fixed-size rows. Reads
// outside a table give 0, and a pair counts as a file only when both numbers are nonzero, so a
// missing row and an empty one look alike. find_file scans the creature rows first and then falls
// back to the row that the id indexes directly. files_for counts the id's candidates, which also
// decides which creature rows find_file scans.
bool in(const Table& t, uint32_t row, uint32_t off, uint32_t len) {
  return t.p != nullptr && row < t.rows && off + len <= t.row_size;
}

}  // namespace

uint32_t Table::u32(uint32_t row, uint32_t off) const {
  if (!in(*this, row, off, 4)) return 0;
  const uint8_t* b = p + size_t(row) * row_size + off;
  if (big_endian) return doredo::load_be32(b);
  uint32_t v;
  memcpy(&v, b, 4);
  return v;
}

uint32_t Table::u16(uint32_t row, uint32_t off) const {
  if (!in(*this, row, off, 2)) return 0;
  const uint8_t* b = p + size_t(row) * row_size + off;
  if (big_endian) return uint32_t(b[0]) << 8 | b[1];
  uint16_t v;
  memcpy(&v, b, 2);
  return v;
}

uint32_t Table::u8(uint32_t row, uint32_t off) const {
  return in(*this, row, off, 1) ? p[size_t(row) * row_size + off] : 0;
}

namespace {

bool both(uint32_t g, uint32_t r) { return g != 0 && r != 0; }

// The pair of part p (1 to 3) in a kind row begins at 4, in a variant row at 8.
Found kind_pair(const Lookup& t, uint32_t id, int32_t part) {
  // Part 2 gives 12, so its group is read at 12 and its resource at 16.
  const uint32_t at = 4 + 8 * uint32_t(part - 1);
  return {t.kinds.u32(id, at), t.kinds.u32(id, at + 4)};
}

Found variant_pair(const Lookup& t, uint32_t row, int32_t part) {
  const uint32_t at = 8 + 8 * uint32_t(part - 1);
  return {t.variants.u32(row, at), t.variants.u32(row, at + 4)};
}

}  // namespace

int32_t files_for(const Lookup& t, uint32_t id, int32_t part) {
  if (id == 0 || part < 1 || part > 4) return 0;
  if (part == 4) return id < t.pairs.rows && both(t.pairs.u32(id, 0), t.pairs.u32(id, 4)) ? 1 : 0;
  if (id >= t.kinds.rows) return 0;
  const Found own = kind_pair(t, id, part);
  int32_t n = both(own.group, own.resource) ? 1 : 0;
  for (uint32_t r = 0; r < t.variants.rows; ++r) {
    if (t.variants.u32(r, 0) != id) continue;
    const Found v = variant_pair(t, r, part);
    if (both(v.group, v.resource)) ++n;
  }
  return n;
}

Found find_file(const Lookup& t, bool creature, uint32_t model, uint32_t id, int32_t part, uint32_t variant) {
  if (part < 1 || part > 4) return {};
  if (creature && part != 4) {
    static constexpr uint32_t kFirst[3] = {1, 286, 300}, kLast[3] = {283, 297, 349};
    uint32_t first = kFirst[part - 1], last = kLast[part - 1];
    // The count includes the id's own file, so an id with that and two variant files gives 3:
    // variants 1 and 2 move the scan to rows 354 to 365, while variant 3 stays in the part's usual
    // rows.
    if (variant != 0 && part != 2 && int32_t(variant) < files_for(t, id, part)) {
      first = 354;
      last = 365;
    }
    for (uint32_t r = first; r <= last && r < t.own.rows; ++r) {
      if (t.own.u16(r, 2) != model || t.own.u16(r, 4) != id || t.own.u8(r, 0) != (variant & 0xFF)) continue;
      const Found f{t.own.u32(r, 8), t.own.u32(r, 12)};
      if (both(f.group, f.resource)) return f;
      // The first matching row settles the creature search: if its pair is incomplete, the id's
      // general file is used and later matches are not tried.
      break;
    }
  }
  if (part == 4) {
    if (id == 0 || id >= t.pairs.rows) return {};
    return {t.pairs.u32(id, 0), t.pairs.u32(id, 4)};
  }
  if (id == 0 || id >= t.kinds.rows) return {};
  Found f = kind_pair(t, id, part);
  if (variant != 0) {
    for (uint32_t r = 0; r < t.variants.rows; ++r) {
      if (t.variants.u32(r, 0) != id || t.variants.u32(r, 4) != variant) continue;
      const Found v = variant_pair(t, r, part);
      // A variant row with half a pair leaves the id's own file in place.
      if (both(v.group, v.resource)) f = v;
      break;
    }
  }
  return f;
}

}  // namespace vask::wzx
