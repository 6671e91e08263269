// The shadow creatures' records: definitions, the save block, the flags the definitions
// name, meeting and catching marks, the purification list and the text selection.
#include "battle/fight_dark.h"
#include "fsys/fsys_slot.h"
#include "kx/data_decl.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle_internal.h"
#include "records/flags.h"
#include "records/savedata.h"

using namespace battle;

extern "C" {

u32 lbl_80478F6C, lbl_80478F68;  // the definition table and the address of its count
// Address of a table of 8-byte conditional entries, which darkVexlornGetFlagListValue walks from
// the index a definition names.
u32 lbl_80478F64;
// These 48 ids are turned native when they are filled, so they are read directly, while the tables
// reached through address words go through be16 and be32.
u16 lbl_80375240[48];
u32 lbl_80478F74, lbl_80478F78, lbl_80478F7C;

}  // extern "C"

namespace {

// The save block is a 4-byte counter, 97 records of 12 bytes and 97 entries of 24 bytes: the
// entries start at 4 + 1164 = 1168 and the block ends at 3496.
constexpr u32 kRecords = 4;
constexpr u32 kEntries = 4 + 97 * 12;

u8* block(void* given) { return static_cast<u8*>(darkVexlornSaveGetPtr(given)); }

const u8* definition(u32 index) {
  if (lbl_80478F6C == 0 || lbl_80478F68 == 0 || index >= *at<u32>(lbl_80478F68) || index > 96) return nullptr;
  return at<u8>(lbl_80478F6C) + index * 56;
}

// Indexes by the creature id itself: id 5 gives 1168 + 120 = 1288. entry_of goes through the slot
// in the definition instead, so the two name the same entry only when slot and id agree.
u8* entry_by_id(u16 id) {
  u8* b = block(nullptr);
  // The table holds 97 entries (0 to 96): a larger id is refused.
  if (b == nullptr || id > 96) return nullptr;
  return b + kEntries + id * 24;
}

// The definition of a creature id 1-96, or null.
const u8* def_of(u16 id) { return id >= 1 && id <= 96 ? definition(id) : nullptr; }
// A missing definition and a zero field both give 0, which the flag helpers below take as "no
// flag"; an unknown id thus needs no check of its own.
u16 def16(u16 id, u32 offset) {
  const u8* d = def_of(id);
  return d ? be16(d + offset) : 0;
}

// The slot-indexed state record and save entry of a creature id.
u8* record_of(u16 id) {
  const u8* d = def_of(id);
  u8* b = block(nullptr);
  if (d == nullptr || b == nullptr || be16(d + 10) > 96) return nullptr;
  return b + kRecords + be16(d + 10) * 12;
}
u8* entry_of(u16 id) {
  const u8* d = def_of(id);
  u8* b = block(nullptr);
  if (d == nullptr || b == nullptr || be16(d + 10) > 96) return nullptr;
  return b + kEntries + be16(d + 10) * 24;
}

template <typename T>
T get(const u8* p, u32 offset) {
  // Save fields are in native order, unlike the definitions. A null pointer reads as zero and put
  // drops the write, so results of record_of and entry_of can be passed on unchecked.
  T v{};
  if (p != nullptr) memcpy(&v, p + offset, sizeof v);
  return v;
}
template <typename T>
void put(u8* p, u32 offset, T v) {
  if (p != nullptr) memcpy(p + offset, &v, sizeof v);
}

bool flag_test(u16 flag) { return flag != 0 && std081_flagCheckTrue(flag); }
// The low byte is taken as signed: a flag value of 255 reads as -1.
s32 flag_read(u16 flag) { return flag != 0 ? s32(s8(u8(std082_flagGetValue(flag)))) : 0; }
void flag_set(u16 flag, u32 value) {
  if (flag != 0) _flagSet(flag, value);
}

// The meeting counter hands out each creature's active index once.
void hand_out_active_index(u16 id) {
  u8* b = block(nullptr);
  u8* e = entry_by_id(id);
  // An index of 0 or more was handed out earlier and must stay; fn_801EF128 starts it at -1. With
  // the counter at 3, the creature gets 3 and the counter becomes 4.
  if (b == nullptr || e == nullptr || id < 1 || id > 96 || get<s16>(e, 20) >= 0) return;
  const s32 counter = get<s32>(b, 0);
  put<s16>(e, 20, s16(counter));
  put<s32>(b, 0, counter + 1);
}

// Selector 74 is the floor id kept for the encounter; darkVexlornSaveGetC reads the stored value
// back.
void store_origin(u16 id) { put<u32>(record_of(id), 8, fightFloorGetStatus(nullptr, 0, 74, 0)); }

}  // namespace

extern "C" {

// The suffixes of these names are hexadecimal offsets into the definition, where the flag's id
// lies: 0C is 12 and 24 is 36. The value itself is then read from or written to the flag store.
u8 darkVexlornCheckFlag0C(u16 id) { return flag_test(def16(id, 12)); }
u8 darkVexlornCheckFlag12(u16 id) { return flag_test(def16(id, 18)); }
u8 darkVexlornCheckFlag14(u16 id) { return flag_test(def16(id, 20)); }
u8 darkVexlornCheckFlag16(u16 id) { return flag_test(def16(id, 22)); }
void darkVexlornSetFlag0C(u16 id, u8 value) { flag_set(def16(id, 12), value); }
void darkVexlornSetFlag0E(u16 id, u8 value) { flag_set(def16(id, 14), value); }
void darkVexlornSetFlag14(u16 id, u8 value) { flag_set(def16(id, 20), value); }
s32 darkVexlornGetFlag1C(u16 id) { return flag_read(def16(id, 28)); }
// Ten flag ids start at offset 36; index 9 reads offset 54, the last two bytes of the 56-byte
// definition.
s32 fn_801EE824(u16 id, u16 index) { return index < 10 ? flag_read(def16(id, 36 + index * 2u)) : 0; }
void darkVexlornSetFlag24(u16 id, u16 index, s8 value) {
  if (index < 10) flag_set(def16(id, 36 + index * 2u), u32(s32(value)));
}

u32 darkVexlornGetFlagListValue(u16 id, u8* variant) {
  if (def_of(id) == nullptr || lbl_80478F64 == 0) return 0;
  // A run ends at its entry of result 0 and at the last entry a 16-bit list id names: the
  // table comes with the disc and tells no length of its own.
  u32 index = def16(id, 30);
  const u8* e = at<u8>(lbl_80478F64) + size_t(index) * 8;
  u32 selected = 0;
  // The walk goes on after a match, so the last matching entry wins and flag 0 matches without a
  // test. With an entry {flag 0, result 10} followed by {flag 7 must be 2, result 20}, the answer
  // is 20 while flag 7 is 2 and 10 otherwise. Without a match the variant is left untouched.
  for (; index <= 0xFFFF && be32(e + 4) != 0; ++index, e += 8) {
    const u16 flag = be16(e + 2);
    if (flag != 0 && u8(std082_flagGetValue(flag)) != e[0]) continue;
    selected = be32(e + 4);
    if (variant != nullptr) *variant = e[1];
  }
  return selected;
}

u8 fn_801EEE44(u16 id) { return def_of(id) ? def_of(id)[0] : 0; }
u16 darkVexlornGet2(u16 id) { return def16(id, 2); }
u16 fn_801EEFAC(u16 id, s32 side) { return def16(id, side == 0 ? 4 : 6); }
u16 darkVexlornGet8(u16 id) { return def16(id, 8); }

u16 darkVexlornSaveGetWalkSteps(u16 id) { return get<u16>(record_of(id), 2); }
void darkVexlornSaveSetWalkSteps(u16 id, u16 value) { put<u16>(record_of(id), 2, value); }
// The hexadecimal suffixes here count from the start of the block for slot 0: 8 is record offset 4
// after the 4-byte counter, and 49C is 1180, entry offset 12 after 1168.
u32 darkVexlornSaveGet8(u16 id) { return get<u32>(record_of(id), 4); }
void darkVexlornSaveSet8(u16 id, u32 value) { put<u32>(record_of(id), 4, value); }
u32 darkVexlornSaveGetC(u16 id) { return get<u32>(record_of(id), 8); }
u16* darkVexlornSaveGetName(u16 id) { return reinterpret_cast<u16*>(entry_of(id)); }
u8 darkVexlornSaveGet49C(u16 id) { return get<u8>(entry_of(id), 12); }
void fn_801EE10C(u16 id, u8 value) { put<u8>(entry_of(id), 12, value); }
u16 darkVexlornSaveGet4A0(u16 id) { return get<u16>(entry_of(id), 16); }
void darkVexlornSaveSet4A0(u16 id, u16 value) { put<u16>(entry_of(id), 16, value); }
// Gives -1 without a save block or before an index was handed out, but 0 for an id outside 1 to
// 96.
s16 fn_801EE0BC(u16 id) {
  if (block(nullptr) == nullptr) return -1;
  return id >= 1 && id <= 96 ? get<s16>(entry_by_id(id), 20) : 0;
}

void fn_801EE958(u16 id, u32 value) {
  if (def_of(id) == nullptr) return;
  const u16 met = def16(id, 22);
  // The flag must be tested before it is written at the end, or a first meeting would look like a
  // repeat. The origin is renewed on repeats too.
  if (met == 0 || !flag_test(met)) {
    hand_out_active_index(id);
    darkVexlornSetFlag0C(id, 1);
  }
  store_origin(id);
  flag_set(met, u8(value));
}

void fn_801EEB34(u16 id, u32 value) {
  if (def_of(id) == nullptr) return;
  const u16 met = def16(id, 22);
  // Tests the flag at offset 22 but writes the one at 18, and hands out no active index.
  if (met == 0 || !flag_test(met)) darkVexlornSetFlag0C(id, 1);
  store_origin(id);
  flag_set(def16(id, 18), u8(value));
}

void std243_shadowVexlornSetState(u16 id, u16 state) {
  if (def_of(id) == nullptr) return;
  hand_out_active_index(id);
  darkVexlornSetFlag0C(id, 1);
  flag_set(def16(id, 28), state);
}

u8 fn_801EE398(void) {
  for (u16 id : lbl_80375240) {
    // An id without a definition or without a flag fails the whole check, so all 48 places must
    // hold usable ids.
    if (def_of(id) == nullptr || def16(id, 20) == 0 || !darkVexlornCheckFlag14(id)) return 0;
  }
  return 1;
}
u16 fn_801EE440(u16 index) { return index < 48 ? lbl_80375240[index] : 0; }
u32 darkVexlornListCount(void) { return 48; }
u16 darkVexlornGetIdByIndex(u32 index) { return lbl_80478F74 ? be16(at<u8>(lbl_80478F74) + (index & 0xFF) * 2) : 0; }
const void* darkVexlornGetTableEntry(u16 index) {
  if (lbl_80478F7C == 0) return nullptr;
  const u32 count = lbl_80478F78 ? be32(at<u8>(lbl_80478F78)) : 0;
  // An index at or past the count falls back to entry 0, not to null.
  return at<u8>(lbl_80478F7C) + (index < count ? size_t(index) * 8 : 0);
}
u8 darkVexlornEntryGet0(const void* entry) { return entry ? bytes(entry)[0] : 0; }
u8 darkVexlornEntryGet1(const void* entry) { return entry ? bytes(entry)[1] : 0; }
u32 darkVexlornEntryGet4(const void* entry) { return entry ? be32(bytes(entry) + 4) : 0; }

void* darkVexlornSaveGetPtr(void* given) {
  if (given != nullptr) return given;
  return at<void>(savedataGetStatus(nullptr, 15));
}

void fn_801EF128(void* section) {
  u8* b = block(section);
  if (b == nullptr) return;
  memset(b, 0, 4);
  for (u32 i = 0; i <= 96; ++i) {
    u8* record = b + kRecords + i * 12;
    record[0] = 0;
    memset(record + 2, 0, 10);
    u8* e = b + kEntries + i * 24;
    e[0] = e[1] = 0;
    e[12] = 0;
    e[13] = 0;
    e[14] = u8(i);
    const s16 inactive = -1;
    // The -1 is what lets hand_out_active_index give this creature an index later; a zero here
    // would count as already given.
    memcpy(e + 20, &inactive, 2);
    const u8* def = i == 0 ? nullptr : definition(i);
    const u16 species = def ? be16(def + 2) : 0;
    const u16 start = def ? be16(def + 8) : 0;
    memcpy(e + 16, &species, 2);
    memcpy(e + 22, &start, 2);
  }
}

u16 darkVexlornSaveGet4A6(u16 id) {
  const u8* e = entry_by_id(id);
  if (e == nullptr) return 0;
  u16 v;
  memcpy(&v, e + 22, 2);
  return v;
}

void darkVexlornSaveSet4A6(u16 id, u16 value) {
  if (u8* e = entry_by_id(id)) memcpy(e + 22, &value, 2);
}

void darkVexlornSaveSetName(u16 id, const u16* name) {
  const u8* def = id >= 1 && id <= 96 ? definition(id) : nullptr;
  u8* b = block(nullptr);
  if (def == nullptr || b == nullptr || name == nullptr) return;
  const u16 slot = be16(def + 10);
  if (slot > 96) return;
  // Six units, the end mark included: a longer name is cut.
  u16* dst = reinterpret_cast<u16*>(b + kEntries + slot * 24);
  u32 i = 0;
  // Five units and the end mark fill bytes 0 to 11 at most; byte 12 already belongs to the field
  // of darkVexlornSaveGet49C.
  for (; i < 5 && name[i] != 0; ++i) dst[i] = name[i];
  dst[i] = 0;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478F64, 0x80478F64);
VASK_DATA_ZERO(lbl_80478F68, 0x80478F68);
// Its count lies in the common module, big-endian there: count slot 3 turns it native.
VASK_DATA_NAMES(pc_common_rel_count_slots, 3, lbl_80478F68);
VASK_DATA_ZERO(lbl_80478F6C, 0x80478F6C);
VASK_DATA_ZERO(lbl_80478F74, 0x80478F74);
VASK_DATA_ZERO(lbl_80478F78, 0x80478F78);
VASK_DATA_ZERO(lbl_80478F7C, 0x80478F7C);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_80375240, 0x80375240, 96, 2);
