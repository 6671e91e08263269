// Reading an owner resource. The versions differ in where the model archive begins, whether
// colour data is there and where its block lies; everything after the header follows in a
// fixed order, each part aligned to 32 from the file start.
#include "vask/wzx_owner.hpp"

namespace vask::wzx {

namespace {

// Decodes an owner resource in two stages. read_owner takes the header, then steps through model,
// bank, motion table and colours, checking that each fits before going on, and fills its result
// only on success. read_motion relies on that: it tests the index but not the record's place in
// the file, so it needs the same bytes and an Owner that read_owner accepted. fix_slot brings a
// slot into the range of motions first.
bool fits(const Span& s, int64_t at, int64_t size) { return size >= 0 && s.holds(at, size); }

}  // namespace

OwnerRead read_owner(const Span& s, Owner& out) {
  Owner o;
  if (s.p == nullptr || !s.holds(0, 32)) return OwnerRead::does_not_fit;
  o.model_size = s.s32(0);
  o.bank_size = s.s32(4);
  o.motion_count = uint16_t(s.u32(8));
  o.size_class = s.s32(12);
  o.version = s.s32(16);
  o.colour_word = s.u32(20);
  if (o.model_size == 0) return OwnerRead::no_model;
  switch (o.version) {
    case 1:
    case 2: o.model_at = 32; break;
    case 3:
      o.has_colours = o.colour_word != 0;
      o.model_at = 32;
      break;
    case 4:
      o.has_colours = (o.colour_word & 0x80000000u) != 0;
      o.model_at = 32;
      break;
    // Any version outside 1 to 4, zero and negatives included, has the 64-byte header; the word at
    // 32 lies past the 32 bytes checked so far.
    default:
      if (!s.holds(0, 64)) return OwnerRead::does_not_fit;
      o.has_colours = (o.colour_word & 0x80000000u) != 0;
      o.motions[0] = int16_t(s.u32(24));
      o.motions[1] = int16_t(s.u32(32));
      o.motions[2] = int16_t(s.u32(28));
      o.model_at = 64;
      break;
  }
  if (!fits(s, o.model_at, o.model_size) || o.bank_size < 0) return OwnerRead::does_not_fit;
  int64_t at = align32(o.model_at + o.model_size);
  if (o.bank_size != 0) {
    if (!fits(s, at, o.bank_size)) return OwnerRead::does_not_fit;
    o.bank_at = at;
    at = align32(at + o.bank_size);
  }
  o.table_at = at;
  const int64_t table_size = kMotionRecordSize * o.motion_count;
  if (!fits(s, at, table_size)) return OwnerRead::does_not_fit;
  if (o.has_colours) {
    // With a table ending at 1000, version 3 has its colours at 1000 and version 4 at 1024.
    o.colours_at = o.version > 3 ? align32(at + table_size) : at + table_size;
    if (!fits(s, o.colours_at, 20)) return OwnerRead::does_not_fit;
    Colours& c = o.colours;
    for (int k = 0; k < 4; ++k) {
      c.swap[k] = s.s32(o.colours_at + 4 * k);
      // Only the order 0, 1, 2, 3 leaves the flag unset; one channel out of place sets it.
      c.swap_needed |= c.swap[k] != k;
    }
    const uint32_t m = s.u32(o.colours_at + 16);
    c.modulation[0] = uint8_t(m);
    c.modulation[1] = uint8_t(m >> 8);
    c.modulation[2] = uint8_t(m >> 16);
    c.modulation[3] = uint8_t(m >> 24);
    for (uint8_t v : c.modulation) c.modulation_needed |= v != 127;
  }
  out = o;
  return OwnerRead::ok;
}

const char* owner_read_text(OwnerRead r) {
  switch (r) {
    case OwnerRead::ok: return "ok";
    case OwnerRead::no_model: return "the owner resource has no model archive";
    case OwnerRead::does_not_fit: return "the owner resource does not fit its file";
  }
  return "?";
}

void read_motion(const Span& s, const Owner& o, int32_t index, int32_t rate, Motion& out) {
  Motion m;
  if (index < 0 || index >= int32_t(o.motion_count)) {
    m.count_b = 1;
    m.tracks[0][0] = 1;
    out = m;
    return;
  }
  const int64_t r = o.table_at + kMotionRecordSize * index;
  const int32_t a = s.s32(r), b = s.s32(r + 4);
  m.count_a = a < 0 ? 0 : a > 16 ? 16 : a;
  const int32_t stored = b < 0 ? 0 : b > 8 ? 8 : b;
  // Track 0 is fixed rather than stored, so stored tracks move up by one: a count of 9 in the file
  // is cut to 8 and gives 9 tracks.
  m.count_b = stored + 1;
  m.word = s.s32(r + 8);
  // Stored times are in sixtieths of a second: 30 at a rate of 50 becomes 25.
  for (int k = 0; k < m.count_a; ++k) m.values[k] = scale_ticks(s.s32(r + 12 + 4 * k), rate);
  for (int k = 0; k < 16; ++k) m.block[k] = s.s32(r + 76 + 4 * k);
  m.tracks[0][0] = 1;
  m.tracks[0][1] = 0;
  for (int k = 0; k < stored; ++k) {
    const int32_t kind = s.s32(r + 140 + 8 * k);
    m.tracks[k + 1][0] = kind;
    m.tracks[k + 1][1] = kind == 1 ? 1 : s.s32(r + 144 + 8 * k);
  }
  out = m;
}

int32_t fix_slot(int32_t slot, int32_t motion_count) {
  if (slot == 11 && motion_count <= 10) slot = 0;
  else if (slot >= 12 && slot <= 15 && slot > motion_count) slot = 1;
  // This must come last, since the 1 chosen above is itself out of range when there are fewer than
  // two motions.
  if (slot < 0 || slot >= motion_count) slot = 0;
  return slot;
}

}  // namespace vask::wzx
