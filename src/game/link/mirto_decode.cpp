// The card reader's bit stream: fields most significant bit first, texts in 16-bit units,
// each value checked against its set. A failed field never stops the decoding, so the
// record always holds everything the card carried; only the verdict says whether it may
// be used.
#include "link/mirto.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "kpl/class.h"
#include "pelorin/os_stubs.h"

namespace {

// Turns a card's packed bits into a MirtoData record by walking tables of field descriptors.
// mirtoDecode peeks at the card's kind, rewinds, and then reads either the three extra fields or
// the header, the trainers and the creatures, in that order. For each field MirtoReadField takes
// the bits and mirtoSaveApplyField passes the value by field id to the function that stores and
// judges it. The reader's bit position is the only link between fields, so each one must be read
// in full even after a failure, or all that follow would be misaligned.
struct Range {
  u16 lo, hi;
};

// Both ends of a range belong to it: item 51 passes, while 52 falls in the gap before 63 and
// fails.
template <size_t N>
bool in_set(const Range (&set)[N], u32 v) {
  for (const Range& r : set) {
    if (v >= r.lo && v <= r.hi) return true;
  }
  return false;
}

constexpr Range kItems[] = {{0, 51},    {63, 71},   {73, 81},   {83, 86},   {93, 98},   {103, 104},
                            {106, 111}, {121, 175}, {179, 225}, {254, 266}, {268, 346}, {349, 394}};
constexpr Range kAis[] = {{0, 0}, {6, 80}};
constexpr Range kClasses[] = {{4, 5},   {12, 12}, {18, 19}, {22, 24}, {27, 27}, {29, 37},
                              {39, 40}, {42, 44}, {46, 49}, {53, 54}, {56, 58}};
constexpr Range kSpecies[] = {{0, 251}, {277, 411}};
constexpr Range kShadows[] = {{0, 0}, {68, 96}};
constexpr Range kPlaces[] = {{0, 0}, {13, 13}, {18, 18}, {25, 30}, {32, 32}, {36, 36}};
constexpr Range kFloors[] = {{5, 5}, {7, 30}, {32, 49}};

// Copies units up to and including the first 0; dst holds units + 1.
void copy_text(u16* dst, const u16* text, u32 units) {
  for (u32 i = 0; i < units; ++i) {
    dst[i] = text[i];
    // The units are big-endian, but 0 reads the same in either byte order, so the end is found
    // without converting.
    if (text[i] == 0) return;
  }
  dst[units] = 0;
}

// The card counts from 1 and uses 0 for none, so raw 0 becomes -1 and raw 1 becomes index 0. Too
// large a value is stored as well, so users must still check the range.
s8 index_of(u32 raw) { return s8(int(raw) - 1); }

// Each case stores its value first and judges it afterwards, so a refused value can still be seen
// in the record.
bool apply_header(MirtoData* d, u32 id, u32 v, const u16* text) {
  switch (id) {
    case 0: d->kind = v; return v <= 1;
    case 1: d->class_value[0] = u8(v); return v >= 1 && v <= 5;
    case 2: d->class_value[1] = u8(v); return v >= 1 && v <= 3;
    case 3: d->class_value[2] = u8(v); return v >= 1 && v <= 9;
    case 4: d->class_value[3] = u8(v); return v != 0;
    case 5: d->series_number = u8(v); return true;
    case 6: copy_text(d->series_name, text, 12); return true;
    case 7: d->pack = index_of(v); return v <= 5;
    case 8: d->pack_kind = u8(v); return true;
    case 9: d->card = index_of(v); return v >= 1 && v <= 5;
    case 10:
    case 11:
    case 12: copy_text(d->level_name[id - 10], text, 7); return true;
    case 13: d->level_max = u8(v); return v >= 1 && v <= 3;
    case 14: d->pack_max = u8(v); return v >= 1 && v <= 6;
    case 15: d->trainer_card_max = u8(v); return v >= 1 && v <= 5;
    case 16:
    case 17:
    case 18: d->card_trainer[id - 16] = index_of(v); return v <= 9;
    case 19:
    case 20:
    case 21: d->leader_trainer[id - 19] = index_of(v); return v <= 9;
    case 22:
    case 23:
    case 24: d->ex_trainer[id - 22] = index_of(v); return v <= 9;
    case 25:
    case 26:
    case 27: d->reward_item[id - 25] = u16(v); return in_set(kItems, v);
    case 28:
    case 29:
    case 30: d->ex_place[id - 28] = u8(v); return in_set(kPlaces, v);
    default: {  // 31-39: level (id - 31) / 3, text (id - 31) % 3
      // Field 36 gives k = 5, which is level 1, text 2.
      const u32 k = id - 31;
      copy_text(d->ex_text[k / 3][k % 3], text, 45);
      return true;
    }
  }
}

// Relies on the header having been decoded already, since the trainer indices come from there. An
// index of -1 matches no group.
bool is_card_trainer(const MirtoData* d, s32 group) {
  for (s8 t : d->card_trainer) {
    if (t == group) return true;
  }
  return false;
}

bool apply_trainer(MirtoData* d, u32 id, s32 group, u32 v, const u16* text, s32 k) {
  MirtoTrainerEntry& t = d->trainer[group];
  switch (id) {
    case 40: copy_text(t.name, text, 5); return true;
    // The bit is inverted: 0 on the card sets the flag, 1 clears it.
    case 41: t.flag = v == 0 ? 1 : 0; return true;
    case 42: t.vexlorn[k] = index_of(v); return v <= 36;
    case 43: t.item[k] = u16(v); return in_set(kItems, v);
    case 44: t.layout = v; return true;
    case 45: t.ai = u16(v); return in_set(kAis, v);
    // Ten bits reach 1023, but a number of 1000 or more is refused only for a trainer that one of
    // the levels names as its card trainer.
    case 46: t.card_number = u16(v); return v < 1000 || !is_card_trainer(d, group);
    default: t.trainer_class = u8(v); return in_set(kClasses, v);
  }
}

// Nine-bit fields reach 511. Values to 255 are kept, and 256 or more becomes 0xFFFF, which the
// battle's signed cast turns into -1.
u16 capped16(u32 v) { return v >= 256 ? 0xFFFF : u16(v); }

bool apply_vexlorn(MirtoData* d, u32 id, s32 group, u32 v, s32 k) {
  MirtoVexlornEntry& c = d->vexlorn[group];
  switch (id) {
    case 48: c.species = u16(v); return in_set(kSpecies, v);
    case 49: c.shadow_id = u8(v); return in_set(kShadows, v);
    case 50: c.level = u8(v); return true;
    case 51: c.moves[k] = u16(v); return v <= 354;
    case 52: c.item = u16(v); return in_set(kItems, v);
    // Raw 2 and 3 both become 0xFF, read later as -1. They are accepted, not treated as errors.
    case 53: c.ability = v <= 1 ? u8(v) : 0xFF; return true;
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
    // Six bits hold 0 to 63: up to 31 is a fixed value, and from 32 on it becomes 0xFF.
    case 59: c.iv[id - 54] = v >= 32 ? 0xFF : u8(v); return true;
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65: c.ev[id - 60] = capped16(v); return true;
    case 66: c.friendship = capped16(v); return true;
    // Raw 2 becomes 1 and raw 3 becomes 2; 0 and 1 both become 0.
    case 67: c.sex = v == 2 ? 1 : (v == 3 ? 2 : 0); return true;
    // Raw 1 to 25 become 0 to 24. Raw 0 wraps to 0xFF and 32 or more is set to it, and both pass;
    // raw 26 to 31 give 25 to 30 and fail.
    case 68: c.nature = (v & 0x20) != 0 ? 0xFF : u8(v - 1); return c.nature <= 24 || c.nature == 0xFF;
    case 69: c.key_player = u8(v); return v <= 3;
    case 70: c.part = v <= 4 ? u8(v) : 0; return v <= 4;
    default: c.shadow_value = u8(v); return true;
  }
}

// From bit 0 of the byte 0xA0, a width of 3 gives binary 101, which is 5. Bits past the end read
// as 0, yet the position still advances, and mirtoDecode compares it with the card's size at the
// end to detect a short card.
u32 read_bits(MirtoReader* r, u32 width) {
  u32 v = 0;
  for (u32 i = 0; i < width; ++i, ++r->bitPosition) {
    const u32 byte = r->bitPosition / 8;
    const u32 bit = byte < r->size ? (r->packed[byte] >> (7 - r->bitPosition % 8)) & 1u : 0u;
    v = (v << 1) | bit;
  }
  return v;
}

}  // namespace

extern "C" {

// Each entry is field id, width in bits and repeat count, and the order of entries is the order in
// the stream. A width above 15 marks a text of 16-bit units, so 192 bits are 12 units. Changing a
// width moves every field after it.
const MirtoFieldDesc sMirtoHeaderFields[40] = {
    {0, 4, 1},    {1, 3, 1},    {2, 2, 1},    {3, 4, 1},    {4, 4, 1},    {5, 8, 1},    {6, 192, 1},  {7, 3, 1},
    {8, 3, 1},    {9, 3, 1},    {10, 112, 1}, {11, 112, 1}, {12, 112, 1}, {13, 2, 1},   {14, 3, 1},   {15, 3, 1},
    {16, 4, 1},   {17, 4, 1},   {18, 4, 1},   {19, 4, 1},   {20, 4, 1},   {21, 4, 1},   {22, 4, 1},   {23, 4, 1},
    {24, 4, 1},   {25, 10, 1},  {26, 10, 1},  {27, 10, 1},  {28, 7, 1},   {29, 7, 1},   {30, 7, 1},   {31, 720, 1},
    {32, 720, 1}, {33, 720, 1}, {34, 720, 1}, {35, 720, 1}, {36, 720, 1}, {37, 720, 1}, {38, 720, 1}, {39, 720, 1}};
// One trainer takes 177 bits; the four creature indices and the four items are the repeated
// fields.
const MirtoFieldDesc sMirtoTrainerFields[8] = {{40, 80, 1}, {41, 1, 1},  {42, 6, 4},  {43, 10, 4},
                                               {44, 1, 1},  {45, 14, 1}, {46, 10, 1}, {47, 7, 1}};
// One creature takes 200 bits, with its four moves as the only repeated field.
const MirtoFieldDesc sMirtoVexlornFields[24] = {
    {48, 9, 1}, {49, 7, 1}, {50, 7, 1}, {51, 10, 4}, {52, 11, 1}, {53, 2, 1}, {54, 6, 1}, {55, 6, 1},
    {56, 6, 1}, {57, 6, 1}, {58, 6, 1}, {59, 6, 1},  {60, 9, 1},  {61, 9, 1}, {62, 9, 1}, {63, 9, 1},
    {64, 9, 1}, {65, 9, 1}, {66, 9, 1}, {67, 2, 1},  {68, 6, 1},  {69, 3, 1}, {70, 6, 1}, {71, 8, 1}};
const MirtoFieldDesc sMirtoExtraFields[3] = {{72, 4, 1}, {73, 6, 1}, {74, 240, 1}};

void mirtodecodeReportUnknownChar(u16 character) { OSReport("\\x{%04x}", unsigned(character)); }

// Text must be given for exactly the fields wider than 15 bits, and null for the rest; a mismatch
// is refused before anything is stored. The header and extra fields ignore the group, which is why
// they are read with -1.
BOOL mirtoSaveApplyField(MirtoData* d, const MirtoFieldDesc* desc, s32 group, u32 v, const u16* text, s32 k) {
  const u32 id = desc->field;
  // The descriptor tables are the program's own; an id past them is a fault in the program.
  if (id > MIRTO_FIELD_ID_MAX) KPL_Assert("mirtodecode", __LINE__, "0");
  // Values past a descriptor's count or a group outside the record would land outside it.
  if (k < 0 || u32(k) >= desc->count || (desc->width > 15) != (text != nullptr)) return FALSE;
  if (id <= 39) return apply_header(d, id, v, text);
  if (id <= 47) return group >= 0 && group < MIRTO_TRAINERS && apply_trainer(d, id, group, v, text, k);
  if (id <= 71) return group >= 0 && group < MIRTO_VEXLORNS && apply_vexlorn(d, id, group, v, k);
  if (id == 72) {
    d->kind = v;
    return v <= 1;
  }
  if (id == 73) {
    d->floor = v;
    return in_set(kFloors, v);
  }
  copy_text(d->place_name, text, 15);
  return TRUE;
}

BOOL MirtoReadField(MirtoReader* r, const MirtoFieldDesc* table, s32 index, s32 group) {
  const MirtoFieldDesc& desc = table[index];
  if (desc.width <= 15) {
    bool ok = true;
    for (u32 k = 0; k < desc.count; ++k) {
      const u32 v = read_bits(r, desc.width);
      // The call stands before the && so that it still runs once ok is false; the other way round,
      // the remaining values would never be stored.
      ok = mirtoSaveApplyField(r->object, &desc, group, v, nullptr, s32(k)) && ok;
    }
    return ok;
  }
  u16 units[46] = {};  // the longest text is 45 units
  const u32 n = desc.width / 16;
  bool ended = false;
  for (u32 i = 0; i < n; ++i) {
    const u16 unit = u16(read_bits(r, 16));
    // The array starts zeroed and its last unit is never written, so a text of the full 45 units
    // still ends in 0.
    if (ended || i >= 45) continue;  // the bits are still stepped over
    if (unit == 0) ended = true;
    doredo::store_be16(&units[i], unit);
  }
  return mirtoSaveApplyField(r->object, &desc, group, 0, units, 0);
}

// TRUE means every field passed its check and the card held enough bits. Null data counts as an
// empty card: all its bits read as 0, so it is taken as kind 0 and then fails.
BOOL mirtoDecode(MirtoData* record, const void* data, u32 length) {
  memset(record, 0, sizeof *record);
  MirtoReader r{record, static_cast<const u8*>(data), data != nullptr ? length : 0, 0};
  // Both layouts begin with the same four-bit kind, so it can be read before the layout is known.
  // The verdict is ignored here because the field is read and judged again after the rewind.
  MirtoReadField(&r, sMirtoHeaderFields, 0, -1);
  bool ok = true;
  r.bitPosition = 0;
  if (record->kind == 1) {
    for (s32 i = 0; i < 3; ++i) ok = MirtoReadField(&r, sMirtoExtraFields, i, -1) && ok;
  } else if (record->kind == 0) {
    for (s32 i = 0; i < 40; ++i) ok = MirtoReadField(&r, sMirtoHeaderFields, i, -1) && ok;
    // The trainers come after the header not only in the stream: the check of field 46 looks at
    // the header's trainer indices.
    for (s32 t = 0; t < MIRTO_TRAINERS; ++t) {
      for (s32 i = 0; i < 8; ++i) ok = MirtoReadField(&r, sMirtoTrainerFields, i, t) && ok;
    }
    for (s32 c = 0; c < MIRTO_VEXLORNS; ++c) {
      for (s32 i = 0; i < 24; ++i) ok = MirtoReadField(&r, sMirtoVexlornFields, i, c) && ok;
    }
  } else {
    // For any other kind the layout is unknown, so the record keeps nothing but the kind.
    return FALSE;
  }
  // A raw pack or trainer of 0 ("none") is a valid card; the save and the battles check
  // every index against what they hold before they use it.
  if (u64(r.size) * 8 < r.bitPosition) ok = false;
  return ok ? TRUE : FALSE;
}

}  // extern "C"
