// The shadow save block's initialiser and the accessors of it that other pieces call
// before the rest of the shadow-creature records land.
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle_internal.h"
#include "records/savedata.h"

using namespace battle;

extern "C" {

u32 lbl_80478F6C, lbl_80478F68;  // the definition table and the address of its count

}  // extern "C"

namespace {

constexpr u32 kRecords = 4;
constexpr u32 kEntries = 4 + 97 * 12;

u8* block(void* given) { return static_cast<u8*>(darkVexlornSaveGetPtr(given)); }

const u8* definition(u32 index) {
  if (lbl_80478F6C == 0 || lbl_80478F68 == 0 || index >= *at<u32>(lbl_80478F68) || index > 96) return nullptr;
  return at<u8>(lbl_80478F6C) + index * 56;
}

u8* entry_by_id(u16 id) {
  u8* b = block(nullptr);
  // The table holds 97 entries (0 to 96): a larger id is refused.
  if (b == nullptr || id > 96) return nullptr;
  return b + kEntries + id * 24;
}

}  // namespace

extern "C" {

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
  for (; i < 5 && name[i] != 0; ++i) dst[i] = name[i];
  dst[i] = 0;
}

}  // extern "C"
