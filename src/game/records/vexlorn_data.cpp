/*
 * Finds rows of the game's tables by id and reads or writes the fields inside them by byte offset.
 * Some tables are arrays defined here and already in host order; the species, nature, nature-rate
 * and dark-point filter tables stay big-endian in console memory and are reached through published
 * addresses. A lookup answers null for an id outside its table, and the field getters turn a null
 * row into 0, so the two can be chained without a test between them. On top of this,
 * records::species_get_status and records::species_set_status map a field number to the accessor
 * for that part of a species row.
 */
#include "records/vexlorn_data.h"

#include <stdlib.h>

#include "fsys/fsys_slot.h"
#include "kx/data_decl.h"
#include "kx/kx_log.h"
#include "records/flags.h"
#include "records_internal.h"
#include "vask/bridge/hooks.h"
#include "pelorin/os_stubs.h"

extern "C" {

// Holds the console address of the species count, not the count itself; lbl_80478F94 holds the
// address of the first row. Both start at 0, and the species lookup answers null until they are
// published.
u32 lbl_80478F90;
u32 lbl_80478F94;
// The nature, rate and filter tables follow the same scheme: their _number word is an address to
// be followed, unlike vexlorn_grow_data_number and the other counts below, which hold the count
// itself.
u32 vexlorn_seikaku_data_number;
u32 vexlorn_seikaku_data;
u32 vexlorn_seikaku_rate_data_number;
u32 vexlorn_seikaku_rate_data;
u32 vexlorn_dp_filter_data_number;
u32 vexlorn_dp_filter_data;
u32 vexlorn_grow_data[8][VEXLORN_GROW_LEVELS];
u32 vexlorn_grow_data_number;
u8 vexlorn_tokusei_data[78][12];
u32 vexlorn_tokusei_data_number;
// Ten rows of three signed changes, one for each friendship band; the last two bytes belong to no
// row.
s8 vexlorn_friend_filter_data[32];
u32 vexlorn_friend_filter_data_number;
u32 vexlorn_nakigoe_data[388];
u32 vexlorn_nakigoe_data_number;

}  // extern "C"

// The growth curves: 8 records of 101 experience totals, turned into host order.
VASK_DATA_RECORDS(
    vexlorn_grow_data, 0x8035E940, 404, 404, 8,
    "0:4 4:4 8:4 12:4 16:4 20:4 24:4 28:4 32:4 36:4 40:4 44:4 48:4 52:4 56:4 60:4 64:4 68:4 72:4 76:4 80:4 84:4 88:4 92:4 96:4 100:4 104:4 108:4 112:4 116:4 120:4 124:4 128:4 132:4 136:4 140:4 144:4 148:4 152:4 156:4 160:4 164:4 168:4 172:4 176:4 180:4 184:4 188:4 192:4 196:4 200:4 204:4 208:4 212:4 216:4 220:4 224:4 228:4 232:4 236:4 240:4 244:4 248:4 252:4 256:4 260:4 264:4 268:4 272:4 276:4 280:4 284:4 288:4 292:4 296:4 300:4 304:4 308:4 312:4 316:4 320:4 324:4 328:4 332:4 336:4 340:4 344:4 348:4 352:4 356:4 360:4 364:4 368:4 372:4 376:4 380:4 384:4 388:4 392:4 396:4 400:4");
VASK_DATA_COUNT(vexlorn_grow_data_number, vexlorn_grow_data);
// The abilities: by ability 0 to 77, the name and the description message at 4 and 8, in
// host order.
VASK_DATA_RECORDS(vexlorn_tokusei_data, 0x8035F5E0, 12, 12, 78, "0:4 4:4 8:4");
VASK_DATA_COUNT(vexlorn_tokusei_data_number, vexlorn_tokusei_data);
// The friendship filters, signed bytes as stored, lie where their reader forms their
// address; the one word it loads is their count.
VASK_DATA_PLAIN(vexlorn_friend_filter_data, 0, 32);
VASK_DATA_AT_CODE(vexlorn_friend_filter_data, vexlornFriendFilterDataBiosGetPtr, "address", 0);
VASK_DATA_SWAPPED(vexlorn_friend_filter_data_number, 0, 4, 4);
VASK_DATA_AT_CODE(vexlorn_friend_filter_data_number, vexlornFriendFilterDataBiosGetPtr, "load", 0);

namespace {

using records::put_be16;

inline const u8* rec(const void* r) { return static_cast<const u8*>(r); }
inline u8* rec(void* r) { return static_cast<u8*>(r); }

// A count published as the address of a u32; 0 when not published.
u32 published_count(u32 address) {
  const u32* count = kx_ptr<const u32>(address);
  // The word is read in host order, unlike the row fields, because the count slots named at the
  // end of the file turn the counts native.
  return count != nullptr ? *count : 0;
}

// An unpublished count reads as 0 and so refuses every id. The sum is done in 32-bit console
// addresses and turned into a pointer last: id 3 in a table of 2-byte rows lands 6 bytes past the
// base.
void* table_entry(u32 countAddress, u32 base, u32 id, u32 size) {
  if (base == 0 || id >= published_count(countAddress)) return nullptr;
  return kx_ptr<void>(base + id * size);
}

}  // namespace

u32 records::species_count() { return lbl_80478F94 != 0 ? published_count(lbl_80478F90) : 0; }

extern "C" {

// Ids index the rows directly, so id 0 names the first row. Whether a species is usable is a
// separate question, asked through records::species_named.
void* vexlornDataBiosGetPtr(u16 species) { return table_entry(lbl_80478F90, lbl_80478F94, species, VEXLORN_DATA_SIZE); }
const u32* vexlornGrowDataBiosGetPtr(u8 growId) {
  // The id is held against the array's own size as well as the count, so a larger count cannot
  // lead past the eight curves.
  return growId < vexlorn_grow_data_number && growId < 8 ? vexlorn_grow_data[growId] : nullptr;
}
void* vexlornSeikakuDataBiosGetPtr(u8 nature) {
  return table_entry(vexlorn_seikaku_data_number, vexlorn_seikaku_data, nature, VEXLORN_SEIKAKU_SIZE);
}
void* vexlornSeikakuRateDataBiosGetPtr(u8 rate) {
  return table_entry(vexlorn_seikaku_rate_data_number, vexlorn_seikaku_rate_data, rate, 2);
}
void* vexlornDpFilterDataBiosGetPtr(u16 filter) {
  return table_entry(vexlorn_dp_filter_data_number, vexlorn_dp_filter_data, filter, 1);
}
void* vexlornFriendFilterDataBiosGetPtr(u16 filter) {
  // 32 bytes hold ten whole rows.
  if (filter >= vexlorn_friend_filter_data_number || filter >= 10) return nullptr;
  // Filter 4 starts at byte 12 and filter 9 ends at byte 29. An eleventh row would end at byte 32,
  // one past the array.
  return &vexlorn_friend_filter_data[filter * 3];
}
void* vexlornTokuseiDataBiosGetPtr(u16 ability) {
  return ability < vexlorn_tokusei_data_number && ability < 78 ? vexlorn_tokusei_data[ability] : nullptr;
}

// Each of these DATA macros makes a getter and a setter over a raw row pointer. A null row reads
// as 0 and swallows a write, so the result of vexlornDataBiosGetPtr can be handed on untested.
// Setters write into the table itself, so later reads of that species see the change, whichever
// record they are made for.
#define DATA_U8(Name, offset)                                                              \
  u8 vexlornDataBiosGet##Name(const void* r) { return r != nullptr ? rec(r)[offset] : 0; } \
  void vexlornDataBiosSet##Name(void* r, u8 v) {                                           \
    if (r != nullptr) rec(r)[offset] = v;                                                  \
  }
// Species rows stay in the console's big-endian order in memory: the bytes 01 02 read as 258,
// where a plain load on a little-endian machine would give 513.
#define DATA_U16(Name, offset)                                                                        \
  u16 vexlornDataBiosGet##Name(const void* r) { return r != nullptr ? kx_be16(rec(r) + offset) : 0; } \
  void vexlornDataBiosSet##Name(void* r, u16 v) {                                                     \
    if (r != nullptr) put_be16(rec(r) + offset, v);                                                   \
  }
#define DATA_U32(Name, offset)                                                                        \
  u32 vexlornDataBiosGet##Name(const void* r) { return r != nullptr ? kx_be32(rec(r) + offset) : 0; } \
  void vexlornDataBiosSet##Name(void* r, u32 v) {                                                     \
    if (r != nullptr) kx_put_be32(rec(r) + offset, v);                                                \
  }
// The stride is separate from the element's width so that fields can be interleaved in groups. The
// index is checked before the address is formed, and one at or past the limit reads as 0.
#define DATA_ARRAY_U8(Name, offset, stride, limit)                            \
  u8 vexlornDataBiosGet##Name(const void* r, u32 i) {                         \
    return r != nullptr && i < (limit) ? rec(r)[(offset) + i * (stride)] : 0; \
  }                                                                           \
  void vexlornDataBiosSet##Name(void* r, u32 i, u8 v) {                       \
    if (r != nullptr && i < (limit)) rec(r)[(offset) + i * (stride)] = v;     \
  }
#define DATA_ARRAY_U16(Name, offset, stride, limit)                                     \
  u16 vexlornDataBiosGet##Name(const void* r, u32 i) {                                  \
    return r != nullptr && i < (limit) ? kx_be16(rec(r) + (offset) + i * (stride)) : 0; \
  }                                                                                     \
  void vexlornDataBiosSet##Name(void* r, u32 i, u16 v) {                                \
    if (r != nullptr && i < (limit)) put_be16(rec(r) + (offset) + i * (stride), v);     \
  }

// Three runs of this layout are interleaved. SinkaKind, SinkaBuff and SinkaVexlornDataId share
// five 6-byte groups from 156, GetWazaLevel and GetWazaDataId share twenty 4-byte groups from 186,
// and the face fields share two 8-byte groups from 268. Entry 3 of the move list, for example, has
// its level at 198 and its move id at 200.
DATA_U8(GrowDataId, 0)
DATA_U8(Get, 1)
DATA_U8(SexRatio, 2)
DATA_U16(GiveExp, 6)
DATA_U16(InitFriend, 8)
DATA_U16(Height, 10)
DATA_U16(Weight, 12)
DATA_U16(Voice, 14)
DATA_U16(NumVexlorn, 18)
DATA_U16(NumZukan, 20)
DATA_U32(Name, records::kSpeciesNameAt)
DATA_U32(TypeName, 28)
DATA_U32(Doc, 32)
DATA_U32(QmzDataId, 44)
DATA_ARRAY_U8(ZokuseiDataId, 48, 1, 2)
DATA_ARRAY_U8(TokuseiDataId, 50, 1, 2)
DATA_ARRAY_U8(WazaMcn, 52, 1, 58)
DATA_ARRAY_U16(ItemDataId, 112, 2, 2)
DATA_ARRAY_U16(Kowaza, 116, 2, 8)
DATA_ARRAY_U16(Basis, 132, 2, 6)
DATA_ARRAY_U16(GiveEffort, 144, 2, 6)
DATA_ARRAY_U8(SinkaKind, 156, 6, 5)
DATA_ARRAY_U16(SinkaBuff, 158, 6, 5)
DATA_ARRAY_U16(SinkaVexlornDataId, 160, 6, 5)
DATA_ARRAY_U8(GetWazaLevel, 186, 4, 20)
DATA_ARRAY_U16(GetWazaDataId, 188, 4, 20)
DATA_ARRAY_U8(FaceColor, 268, 8, 2)
DATA_ARRAY_U16(FaceStatusFaceMenuSpriteId, 270, 8, 2)

u32 vexlornDataBiosGetFaceVexlbodyId(const void* r, u32 i) {
  // This word completes the 8-byte face group, after the colour at +0 and the sprite id at +2, so
  // entry 1 lies at 280.
  return r != nullptr && i < 2 ? kx_be32(rec(r) + 272 + i * 8) : 0;
}
void vexlornDataBiosSetFaceVexlbodyId(void* r, u32 i, u32 v) {
  if (r != nullptr && i < 2) kx_put_be32(rec(r) + 272 + i * 8, v);
}
u8 fn_8011E000(const void* r) { return r != nullptr ? rec(r)[4] : 0; }
void fn_8011CEA0(void* r, u8 v) {
  if (r != nullptr) rec(r)[4] = v;
}
u8 fn_8011E018(const void* r) { return r != nullptr ? rec(r)[3] : 0; }
void fn_8011CEB0(void* r, u8 v) {
  if (r != nullptr) rec(r)[3] = v;
}
u16 fn_8011E030(const void* r) { return r != nullptr ? kx_be16(rec(r) + 22) : 0; }
void fn_8011CEC0(void* r, u16 v) {
  if (r != nullptr) put_be16(rec(r) + 22, v);
}
// These two bytes sit at 110 and 111, between the 58 WazaMcn bytes (52 to 109) and the item ids at
// 112.
u8 fn_8011E048(const void* r, u32 i) { return r != nullptr && i < 2 ? rec(r)[110 + i] : 0; }
void fn_8011CED0(void* r, u32 i, u8 v) {
  if (r != nullptr && i < 2) rec(r)[110 + i] = v;
}

// The row stores the number of a flag, not its state. The getters look that flag up and the
// setters below change the flag, leaving the row as it is, so the state lives outside the table.
u32 vexlornDataBiosGetMitaFlag(const void* r) { return r != nullptr ? std082_flagGetValue(kx_be32(rec(r) + 36)) : 0; }
u32 vexlornDataBiosGetTukamaetaFlag(const void* r) {
  return r != nullptr ? std082_flagGetValue(kx_be32(rec(r) + 40)) : 0;
}
void vexlornDataBiosSetMitaFlag(void* r, u32 v) {
  if (r != nullptr) _flagSet(kx_be32(rec(r) + 36), v);
}
void vexlornDataBiosSetTukamaetaFlag(void* r, u32 v) {
  if (r != nullptr) _flagSet(kx_be32(rec(r) + 40), v);
}

// The curves are already in host order, so the total is indexed directly. Levels 0 to 100 fit the
// 101 entries; above that the answer is 0.
u32 vexlornGrowDataBiosGetExp(const u32* r, u32 level) { return r != nullptr && level <= 100 ? r[level] : 0; }

// The first five nature bytes are read as signed. vexlornAddDpFormVexlornDpFilterId picks one of
// them by filter id 0 to 4 and uses it as the id of a rate row.
#define SEIKAKU_S8(Name, offset) \
  s8 vexlornSeikakuDataBiosGet##Name(const void* r) { return r != nullptr ? s8(rec(r)[offset]) : 0; }
#define SEIKAKU_U8(Name, offset) \
  u8 vexlornSeikakuDataBiosGet##Name(const void* r) { return r != nullptr ? rec(r)[offset] : 0; }
SEIKAKU_S8(ReliveFightout, 0)
SEIKAKU_S8(ReliveWalk, 1)
SEIKAKU_S8(ReliveCall, 2)
SEIKAKU_S8(ReliveSodateya, 3)
SEIKAKU_S8(ReliveNadenade, 4)
SEIKAKU_U8(PhyAtkRateDataId, 5)
SEIKAKU_U8(PhyDefRateDataId, 6)
SEIKAKU_U8(SpeAtkRateDataId, 7)
SEIKAKU_U8(SpeDefRateDataId, 8)
SEIKAKU_U8(NimblenessRateDataId, 9)
u32 vexlornSeikakuDataBiosGetName(const void* r) { return r != nullptr ? kx_be32(rec(r) + 20) : 0; }
// Seven bytes for levels 0 to 6 start at 24 and the call rates follow at 31. Without the limit,
// level 7 would read the call rate of level 0.
u8 vexlornSeikakuDataBiosGetHyperRate(const void* r, u32 level) {
  return r != nullptr && level <= 6 ? rec(r)[24 + level] : 0;
}
u8 vexlornSeikakuDataBiosGetCallRate(const void* r, u32 level) {
  return r != nullptr && level <= 6 ? rec(r)[31 + level] : 0;
}
u8 fn_8011CCE4(const void* r) { return r != nullptr ? rec(r)[11] : 0; }
u8 fn_8011CCCC(const void* r) { return r != nullptr ? rec(r)[12] : 0; }
u8 fn_8011CCB4(const void* r) { return r != nullptr ? rec(r)[13] : 0; }
u8 fn_8011CC9C(const void* r) { return r != nullptr ? rec(r)[14] : 0; }
u8 fn_8011CC84(const void* r) { return r != nullptr ? rec(r)[15] : 0; }
u8 fn_8011CC6C(const void* r) { return r != nullptr ? rec(r)[16] : 0; }
u8 fn_8011CC54(const void* r) { return r != nullptr ? rec(r)[17] : 0; }

// A rate row is a multiplier and a divisor: 11 and 10 mean a tenth more. A missing row reads as 0
// for both, so a caller has to test the divisor before dividing, as the dark-point change and the
// stat calculation do.
u8 vexlornSeikakuRateDataBiosGetKake(const void* r) { return r != nullptr ? rec(r)[0] : 0; }
u8 vexlornSeikakuRateDataBiosGetWaru(const void* r) { return r != nullptr ? rec(r)[1] : 0; }
s8 vexlornDpFilterDataBiosGetValue(const void* r) { return r != nullptr ? s8(rec(r)[0]) : 0; }
u8 vexlornFriendFilterDataBiosGetValue(const void* r, u32 band) { return r != nullptr && band <= 2 ? rec(r)[band] : 0; }
// The ability table holds host-order words, which is why this is a plain load and not kx_be32.
u32 vexlornTokuseiDataBiosGetName(const void* r) {
  return r != nullptr ? *reinterpret_cast<const u32*>(rec(r) + 4) : 0;
}
u32 vexlornTokuseiDataBiosGetDoc(const void* r) { return r != nullptr ? *reinterpret_cast<const u32*>(rec(r) + 8) : 0; }

u32 vexlornNakigoeDataBiosGetDataAddress(const void* cryRecord) {
  if (cryRecord == nullptr) return 0;
  const u8* b = rec(cryRecord) + 16;
  // Older recordings read the index in host order; the start-up sets the hook for them.
  const bool host = VaskHook_OldCryIndex != nullptr && VaskHook_OldCryIndex() != 0;
  // For the bytes 01 02 the host-order reading gives 513, which the check below rejects, and the
  // big-endian one gives 258. With no hook set the index is taken as big-endian.
  const u16 index = host ? u16(b[0] | (b[1] << 8)) : kx_be16(b);
  if (index >= vexlorn_nakigoe_data_number || index >= 388) return 0;
  // The environment variable is read once, on the first call that gets this far, and at most
  // twenty lines are logged, so repeated lookups cannot flood the log.
  static const bool log = getenv("VASK_PDA_CRY_LOG") != nullptr;
  static u32 logged = 0;
  if (log && logged < 20) {
    ++logged;
    OSReport("[pdacry] cry data %u: entry 0x%08x (table at %p)\n", unsigned(index),
             unsigned(vexlorn_nakigoe_data[index]), static_cast<void*>(vexlorn_nakigoe_data));
  }
  return vexlorn_nakigoe_data[index];
}

}  // extern "C"

// Turns a field number into a call of one of the accessors above. The index i matters only for the
// repeated fields; an unknown species or field number gives 0.
u32 records::species_get_status(u16 species, u16 field, u32 i) {
  const void* r = vexlornDataBiosGetPtr(species);
  if (r == nullptr) return 0;
  if (field >= 3 && field <= 8) return vexlornDataBiosGetBasis(r, field - 3);
  if (field >= 10 && field <= 15) return vexlornDataBiosGetGiveEffort(r, field - 10);
  if (field >= 32 && field <= 56) return vexlornDataBiosGetWazaMcn(r, field - 32);
  // The second range resumes at WazaMcn byte 26, while the first ends at byte 24 (field 56); byte
  // 25 has no field number.
  if (field >= 57 && field <= 89) return vexlornDataBiosGetWazaMcn(r, 26 + (field - 57));
  switch (field) {
    case 1: return vexlornDataBiosGetName(r);
    case 16: return vexlornDataBiosGetGiveExp(r);
    case 17: return vexlornDataBiosGetGrowDataId(r);
    case 18: return vexlornDataBiosGetGet(r);
    case 19: return vexlornDataBiosGetSexRatio(r);
    case 20: return vexlornDataBiosGetInitFriend(r);
    case 21: return vexlornDataBiosGetItemDataId(r, i);
    case 22: return vexlornDataBiosGetZokuseiDataId(r, i);
    case 23: return vexlornDataBiosGetTokuseiDataId(r, i);
    case 25: return vexlornDataBiosGetSinkaKind(r, i);
    case 26: return vexlornDataBiosGetSinkaBuff(r, i);
    case 27: return vexlornDataBiosGetSinkaVexlornDataId(r, i);
    case 29: return vexlornDataBiosGetGetWazaLevel(r, i);
    case 30: return vexlornDataBiosGetGetWazaDataId(r, i);
    case 90: return vexlornDataBiosGetFaceVexlbodyId(r, i);
    case 91: return vexlornDataBiosGetFaceStatusFaceMenuSpriteId(r, i);
    case 92: return vexlornDataBiosGetFaceColor(r, i);
    case 93: return vexlornDataBiosGetTypeName(r);
    case 94: return vexlornDataBiosGetHeight(r);
    case 95: return vexlornDataBiosGetWeight(r);
    case 96: return vexlornDataBiosGetDoc(r);
    case 97: return vexlornDataBiosGetVoice(r);
    case 98: return vexlornDataBiosGetMitaFlag(r);
    case 99: return vexlornDataBiosGetTukamaetaFlag(r);
    case 100: return vexlornDataBiosGetNumZukan(r);
    case 101: return vexlornDataBiosGetNumVexlorn(r);
    case 102: return vexlornDataBiosGetQmzDataId(r);
    case 104: return vexlornDataBiosGetKowaza(r, i);
    case 105: return fn_8011E048(r, i);
    case 106: return fn_8011E030(r);
    case 107: return fn_8011E018(r);
    case 108: return fn_8011E000(r);
  }
  return 0;
}

// Mirrors species_get_status number for number, so a field added to one switch needs its twin in
// the other. Writes land in the shared species row, except for 98 and 99, which change flags.
void records::species_set_status(u16 species, u16 field, u32 i, u32 v) {
  void* r = vexlornDataBiosGetPtr(species);
  if (r == nullptr) return;
  // Values are cut to the field's width before the store: 300 sent to a byte field is stored as
  // 44.
  const u8 b = u8(v);
  const u16 h = u16(v);
  if (field >= 3 && field <= 8) return vexlornDataBiosSetBasis(r, field - 3, h);
  if (field >= 10 && field <= 15) return vexlornDataBiosSetGiveEffort(r, field - 10, h);
  if (field >= 32 && field <= 56) return vexlornDataBiosSetWazaMcn(r, field - 32, b);
  if (field >= 57 && field <= 89) return vexlornDataBiosSetWazaMcn(r, 26 + (field - 57), b);
  switch (field) {
    case 1: return vexlornDataBiosSetName(r, v);
    case 16: return vexlornDataBiosSetGiveExp(r, h);
    case 17: return vexlornDataBiosSetGrowDataId(r, b);
    case 18: return vexlornDataBiosSetGet(r, b);
    case 19: return vexlornDataBiosSetSexRatio(r, b);
    case 20: return vexlornDataBiosSetInitFriend(r, h);
    case 21: return vexlornDataBiosSetItemDataId(r, i, h);
    case 22: return vexlornDataBiosSetZokuseiDataId(r, i, b);
    case 23: return vexlornDataBiosSetTokuseiDataId(r, i, b);
    case 25: return vexlornDataBiosSetSinkaKind(r, i, b);
    case 26: return vexlornDataBiosSetSinkaBuff(r, i, h);
    case 27: return vexlornDataBiosSetSinkaVexlornDataId(r, i, h);
    case 29: return vexlornDataBiosSetGetWazaLevel(r, i, b);
    case 30: return vexlornDataBiosSetGetWazaDataId(r, i, h);
    case 90: return vexlornDataBiosSetFaceVexlbodyId(r, i, v);
    case 91: return vexlornDataBiosSetFaceStatusFaceMenuSpriteId(r, i, h);
    case 92: return vexlornDataBiosSetFaceColor(r, i, b);
    case 93: return vexlornDataBiosSetTypeName(r, v);
    case 94: return vexlornDataBiosSetHeight(r, h);
    case 95: return vexlornDataBiosSetWeight(r, h);
    case 96: return vexlornDataBiosSetDoc(r, v);
    case 97: return vexlornDataBiosSetVoice(r, h);
    case 98: return vexlornDataBiosSetMitaFlag(r, v);
    case 99: return vexlornDataBiosSetTukamaetaFlag(r, v);
    case 100: return vexlornDataBiosSetNumZukan(r, h);
    case 101: return vexlornDataBiosSetNumVexlorn(r, h);
    case 102: return vexlornDataBiosSetQmzDataId(r, v);
    case 104: return vexlornDataBiosSetKowaza(r, i, h);
    case 105: return fn_8011CED0(r, i, b);
    case 106: return fn_8011CEC0(r, h);
    case 107: return fn_8011CEB0(r, b);
    case 108: return fn_8011CEA0(r, b);
  }
}

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478F90, 0x80478F90);
// Its count lies in the common module, big-endian there: count slot 1 turns it native.
VASK_DATA_NAMES(pc_common_rel_count_slots, 1, lbl_80478F90);
VASK_DATA_ZERO(lbl_80478F94, 0x80478F94);

// The cry table: 388 words, each the console address of a cry's wave (its count of samples,
// then the samples as signed bytes) in the game data. Its reader, the cry lookup, has no
// console address and none of its callers has one, so it lies where the one run of 388
// words in the data is each the address of such a wave inside data the build places as
// stored (or copies), which the relocation turns into the program's own; its count is the
// rows'. At zero the memo's cry page draws no trace.
VASK_DATA_SWAPPED(vexlorn_nakigoe_data, 0, 1552, 4);
VASK_DATA_SLOTS(vexlorn_nakigoe_data, 4, 4, "0:data");
VASK_DATA_MATCH(vexlorn_nakigoe_data, "rows=388 record=4 0:4&");
VASK_DATA_COUNT(vexlorn_nakigoe_data_number, vexlorn_nakigoe_data);
VASK_DATA_OPTIONAL(vexlorn_nakigoe_data, "the memo's cry page plays each cry and draws no trace of its wave");

// The nature, nature-rate and dark-point filter tables are published as the species table
// is: the common module's start code stores the address of each table's count and of its
// records into these zero-initialised globals. Each lookup loads the count's word first (the
// id is tested against it), then the records' word; it calls nothing and forms no address.
// The counts lie in the module, big-endian there: count slots 40 to 42 turn them native.
VASK_DATA_SHAPE(vexlornSeikakuDataBiosGetPtr, "calls=0 forms=0 loads=2");
VASK_DATA_ZERO(vexlorn_seikaku_data_number, 0);
VASK_DATA_AT_CODE(vexlorn_seikaku_data_number, vexlornSeikakuDataBiosGetPtr, "load", 1);
VASK_DATA_NAMES(pc_common_rel_count_slots, 40, vexlorn_seikaku_data_number);
VASK_DATA_ZERO(vexlorn_seikaku_data, 0);
VASK_DATA_AT_CODE(vexlorn_seikaku_data, vexlornSeikakuDataBiosGetPtr, "load", 2);
VASK_DATA_SHAPE(vexlornSeikakuRateDataBiosGetPtr, "calls=0 forms=0 loads=2");
VASK_DATA_ZERO(vexlorn_seikaku_rate_data_number, 0);
VASK_DATA_AT_CODE(vexlorn_seikaku_rate_data_number, vexlornSeikakuRateDataBiosGetPtr, "load", 1);
VASK_DATA_NAMES(pc_common_rel_count_slots, 41, vexlorn_seikaku_rate_data_number);
VASK_DATA_ZERO(vexlorn_seikaku_rate_data, 0);
VASK_DATA_AT_CODE(vexlorn_seikaku_rate_data, vexlornSeikakuRateDataBiosGetPtr, "load", 2);
// The three lookups have this same shape, so the shape alone cannot tell them apart; the call
// order declared at the end of vexlorn_dark.cpp does.
VASK_DATA_SHAPE(vexlornDpFilterDataBiosGetPtr, "calls=0 forms=0 loads=2");
VASK_DATA_ZERO(vexlorn_dp_filter_data_number, 0);
VASK_DATA_AT_CODE(vexlorn_dp_filter_data_number, vexlornDpFilterDataBiosGetPtr, "load", 1);
VASK_DATA_NAMES(pc_common_rel_count_slots, 42, vexlorn_dp_filter_data_number);
VASK_DATA_ZERO(vexlorn_dp_filter_data, 0);
VASK_DATA_AT_CODE(vexlorn_dp_filter_data, vexlornDpFilterDataBiosGetPtr, "load", 2);
