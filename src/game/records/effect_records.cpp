/*
 * Looks up three record tables by index and runs effects that read a status, compute a new value
 * and write it back. Each lookup goes through a bounds check and answers 0 for a missing record,
 * so callers need no check of their own. koukaExec is the widest path: it runs one effect, then
 * those in its link row, all through _koukaOneExec. The table addresses and counts are shared
 * words that must be set first; while an address is 0, its lookups give 0.
 */
#include "records/effect_records.h"

#include <limits.h>
#include <string.h>

#include "battle/fight_records.h"
#include "kx/kx_math.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"
#include "records_internal.h"

#include "kx/data_decl.h"

extern "C" {
u32 kaisuu_data;
u32 kaisuu_data_number;
u32 kouka_data;
u32 kouka_data_number;
u32 kouka_link_data;
u32 kouka_link_data_number;
u8 kx_gamedata_kaisuu[KAISUU_DATA_ROOM * KAISUU_DATA_SIZE];
// Effect and link ids start at 1, so both tables hold one row more than their room and row 0 is
// never read. Count records start at 0 and need no spare row.
u8 kx_gamedata_kouka[(KOUKA_DATA_ROOM + 1) * KOUKA_DATA_SIZE];
u8 kx_gamedata_kouka_link[(KOUKA_LINK_DATA_ROOM + 1) * KOUKA_LINK_DATA_SIZE];
}

// Each table lies where the word its reader loads first points, the next word it loads
// its count. The count records are read through the status records' writer, which hands
// the count id on to the roll just after it sets the user; the effects and their links
// through the effect run, the second and third calls it makes.
VASK_DATA_RECORDS_COUNTED(kx_gamedata_kaisuu, 0, 8, 8, 0, 256, "0:4 4:4");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_kaisuu, kaisuuBiosGetMin, "pointer", 0, 2);
VASK_DATA_HOLDER(kaisuu_data, kx_gamedata_kaisuu);
VASK_DATA_COUNT(kaisuu_data_number, kx_gamedata_kaisuu);
VASK_DATA_CALLED(kaisuuBiosGetMin, kaisuuGetKaisuu, 1);
VASK_DATA_RECORDS_COUNTED(kx_gamedata_kouka, 0, 10, 10, 0, 1024, "0:1 1:1 2:2 4:2 6:2 8:2");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_kouka, koukaDataBiosGetLink, "pointer", 0, 2);
VASK_DATA_HOLDER(kouka_data, kx_gamedata_kouka);
VASK_DATA_COUNT(kouka_data_number, kx_gamedata_kouka);
VASK_DATA_CALLED(koukaDataBiosGetLink, koukaExec, 2);
VASK_DATA_RECORDS_COUNTED(kx_gamedata_kouka_link, 0, 16, 16, 0, 256, "0:2 2:2 4:2 6:2 8:2 10:2 12:2 14:2");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_kouka_link, koukaLinkDataBiosGetKouka, "pointer", 0, 2);
VASK_DATA_HOLDER(kouka_link_data, kx_gamedata_kouka_link);
VASK_DATA_COUNT(kouka_link_data_number, kx_gamedata_kouka_link);
VASK_DATA_CALLED(koukaLinkDataBiosGetKouka, koukaExec, 3);

namespace {

const u8* count_record(u32 index) {
  if (kaisuu_data == 0 || index >= kaisuu_data_number) return nullptr;
  return kx_ptr<const u8>(kaisuu_data + index * 8);
}
// Id 0 means no effect, and the count itself is a valid id: with 3 effects, ids 1 to 3 pass.
const u8* effect_record(u32 index) {
  if (kouka_data == 0 || index == 0 || index > kouka_data_number) return nullptr;
  return kx_ptr<const u8>(kouka_data + index * 10);
}
// The records are plain bytes with no promised alignment, so the value is copied out instead of
// read through a cast pointer.
template <typename T>
T at(const u8* p, u32 offset) {
  T v;
  memcpy(&v, p + offset, sizeof v);
  return v;
}

// Signed overflow is undefined in C++, so these three go through unsigned arithmetic and wrap at
// 32 bits.
s32 wrap_mul(s32 a, s32 b) { return s32(u32(a) * u32(b)); }
s32 wrap_add(s32 a, s32 b) { return s32(u32(a) + u32(b)); }
s32 wrap_sub(s32 a, s32 b) { return s32(u32(a) - u32(b)); }
s32 divide(s32 a, s32 b) {
  if (b == 0) {
    static bool logged = false;
    if (!logged) {
      logged = true;
      OSReport("[kouka] an effect divides by 0: its result is 0\n");
    }
    return 0;
  }
  // The true quotient, 2147483648, does not fit an s32 and the division would be undefined.
  if (a == INT_MIN && b == -1) return INT_MIN;
  return a / b;
}

}  // namespace

extern "C" {

s32 kaisuuBiosGetMin(u32 index) {
  const u8* r = count_record(index);
  return r != nullptr ? at<s32>(r, 0) : 0;
}
s32 kaisuuBiosGetMax(u32 index) {
  const u8* r = count_record(index);
  return r != nullptr ? at<s32>(r, 4) : 0;
}
// Rolls a number from min to max, both included. A missing record reads as 0 and 0 and gives 0;
// equal or reversed bounds give the minimum without drawing a random number.
s32 kaisuuGetKaisuu(u32 index) {
  const s32 lo = kaisuuBiosGetMin(index);
  const s32 hi = kaisuuBiosGetMax(index);
  if (lo == hi) return lo;
  if (hi < lo) return lo;
  const u32 r = KXrand() & 0xFFFF;
  const u32 span = u32(hi) - u32(lo) + 1;  // 0 for the whole 32-bit range
  // With bounds 2 and 5 the span is 4, so a draw of 10 gives 2 + 10 % 4 = 4. The draw has 16 bits,
  // so no result lies more than 65535 above the minimum.
  return s32(u32(lo) + (span != 0 ? r % span : r));
}

u8 koukaDataBiosGetStatusKind(u32 index) {
  const u8* r = effect_record(index);
  return r != nullptr ? r[0] : 0;
}
u8 koukaDataBiosGetVar(u32 index) {
  const u8* r = effect_record(index);
  return r != nullptr ? r[1] : 0;
}
u16 koukaDataBiosGetStatus(u32 index) {
  const u8* r = effect_record(index);
  return r != nullptr ? at<u16>(r, 2) : 0;
}
u16 koukaDataBiosGetLink(u32 index) {
  const u8* r = effect_record(index);
  return r != nullptr ? at<u16>(r, 4) : 0;
}
s16 koukaDataBiosGetValue(u32 index, u32 sub) {
  const u8* r = effect_record(index);
  if (r == nullptr || sub > 1) return 0;
  return at<s16>(r, 6 + sub * 2);
}
u16 koukaLinkDataBiosGetKouka(u32 row, u32 position) {
  if (kouka_link_data == 0 || row == 0 || row > kouka_link_data_number || position > 7) return 0;
  return at<u16>(kx_ptr<const u8>(kouka_link_data + row * 16), position * 2);
}

// Returns what the status write returned, or 0 when the effect is refused. A refusal leaves
// *result as it was, so callers that need a known value must preset it.
u32 _koukaOneExec(u32 index, void* target, void* battleTarget, s32* result) {
  if (index == 0) return 0;
  const u32 kind = koukaDataBiosGetStatusKind(index);
  const u32 mode = koukaDataBiosGetVar(index);
  const u16 field = koukaDataBiosGetStatus(index);
  s32 amount = koukaDataBiosGetValue(index, 0);
  const s32 divisor = koukaDataBiosGetValue(index, 1);
  const s32 current = s32(statusGetStatus(kind, target, 0, field, u16(amount)));
  if (mode == 0 || mode == 2 || mode == 3) {
    // For these modes an amount of -1 or -2 is a marker: the second value then names a status
    // field, and the amount becomes half or all of it. A field holding 75 gives 37 for -1. Other
    // negative amounts are refused.
    if (amount == -1 || amount == -2) {
      const s32 v = s32(statusGetStatus(kind, target, 0, u16(divisor), 0));
      amount = s16(amount == -1 ? v / 2 : v);
    } else if (amount < 0) {
      return 0;
    }
    if (divisor < 0) return 0;
  }
  s32 value;
  switch (mode) {
    case 0: value = amount; break;
    // Multiplying before dividing keeps the fraction. With current 100, amount 1 and divisor 4,
    // mode 1 gives 25, mode 4 gives 125 and mode 5 gives 75.
    case 1: value = divide(wrap_mul(current, amount), divisor); break;
    case 2: value = wrap_add(current, amount); break;
    case 3: value = wrap_sub(current, amount); break;
    case 4: value = wrap_add(current, divide(wrap_mul(current, amount), divisor)); break;
    case 5: value = wrap_sub(current, divide(wrap_mul(current, amount), divisor)); break;
    default: return 0;
  }
  u32 writeIndex = 0;
  if (battleTarget != nullptr) {
    writeIndex =
        fightTargetGetTragetPtrToRelativeHostSideFightTargetId(battleTarget, fightFloorGetStatus(nullptr, 0, 20, 0));
  }
  const u32 set = statusSetStatus(kind, target, 0, field, writeIndex, u32(value));
  if (result != nullptr) *result = value;
  return set;
}

// A non-null results needs room for nine values: the main effect's at 0 and link position p's at p
// + 1. Empty positions leave their entry unwritten. Linked effects' own links are not followed, so
// links cannot recurse.
void koukaExec(u32 index, void* target, void* battleTarget, s32* results) {
  _koukaOneExec(index, target, battleTarget, results);
  const u16 row = koukaDataBiosGetLink(index);
  if (row == 0) return;
  for (u32 p = 0; p < 8; ++p) {
    const u16 linked = koukaLinkDataBiosGetKouka(row, p);
    if (linked != 0) _koukaOneExec(linked, target, battleTarget, results != nullptr ? results + p + 1 : nullptr);
  }
}

}  // extern "C"
