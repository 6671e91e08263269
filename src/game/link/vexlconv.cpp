// Creatures to and from the handheld's 100-byte record, through the creature record's
// accessors only.
#include "link/vexlconv.h"

#include <stdint.h>
#include <string.h>

#include "doredo/byte_order.hpp"
#include "kx/kx_msg.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

namespace {

// The four sections fill bytes 32 to 79 (4 * 12 = 48), which is the scrambled part of the record;
// the names and flags before it and the status words from byte 80 on stay plain.
constexpr u32 kSections = 32;
constexpr u32 kSectionBytes = 12;
// The values double as places in the canonical buffer, so kEffort starts at 2 * 12 = 24. Changing
// their order changes what section_order yields.
enum Section { kGrowth, kMoves, kEffort, kMisc };

// The game's stat order for the handheld's: HP, attack, defence, speed, sp. attack, sp. defence.
constexpr u32 kStatOfTbx[6] = {VEXLORN_STAT_MAXHP, VEXLORN_STAT_ATK,   VEXLORN_STAT_DEF,
                               VEXLORN_STAT_SPEED, VEXLORN_STAT_SPATK, VEXLORN_STAT_SPDEF};

struct VersionPair {
  u8 version, gameId;
};
// Read in both directions, so neither a version nor a game id may occur twice. An entry missing
// here becomes 0 on either side.
constexpr VersionPair kVersions[] = {{1, 4}, {2, 5}, {8, 1}, {9, 2}, {10, 3}, {11, 15}};

u8 game_id_of(u8 version) {
  for (const VersionPair& v : kVersions) {
    if (v.version == version) return v.gameId;
  }
  return 0;
}

u8 version_of(u8 gameId) {
  for (const VersionPair& v : kVersions) {
    if (v.gameId == gameId) return v.version;
  }
  return 0;
}

// Several areas fold into one language: 2, 8 and 9 all give 2. Since areas_of turns 2 back into
// area 2, a creature from area 8 or 9 returns with 2.
u8 language_of(u8 languageArea) {
  switch (languageArea) {
    case 1: return 1;
    case 2:
    case 8:
    case 9: return 2;
    case 3: return 5;
    case 4: return 3;
    case 5: return 4;
    case 6: return 7;
    default: return 0;
  }
}

struct Areas {
  u8 area, languageArea;
};

// The inverse of language_of as far as there is one: language 5 gives language area 3, which
// language_of turns back into 5. A language without a case gives zeros for both.
Areas areas_of(u8 language) {
  switch (language) {
    case 1: return {1, 1};
    case 2: return {2, 2};
    case 3: return {3, 4};
    case 4: return {3, 5};
    case 5: return {3, 3};
    case 7: return {3, 6};
    default: return {0, 0};
  }
}

// The place of each canonical section for a personality: the 24 orders in lexicographic
// order of (growth, moves, effort, misc).
void section_order(u32 personality, u32 order[4]) {
  // Each pick narrows what is left. For personality 10, 10 / 6 = 1 takes moves, (10 % 6) / 2 = 2
  // takes misc from growth, effort, misc, 10 & 1 = 0 takes growth, and effort remains.
  const u32 o = personality % 24;
  u32 rest[4] = {kGrowth, kMoves, kEffort, kMisc};
  u32 n = 4;
  // Closes the gap after each pick, so the remaining sections stay in ascending order; the
  // lexicographic numbering depends on that.
  auto take = [&](u32 i) {
    const u32 s = rest[i];
    for (u32 k = i; k + 1 < n; ++k) rest[k] = rest[k + 1];
    --n;
    return s;
  };
  order[0] = take(o / 6);
  order[1] = take((o % 6) / 2);
  order[2] = take(o & 1);
  order[3] = take(0);
}

// The key is bytes 0 to 3 XORed with bytes 4 to 7, so those eight bytes must be in place first.
// XOR undoes itself: the same call scrambles on the way out and unscrambles on the way in.
void scramble(u8* record) {
  u8 key[4];
  doredo::store_be32(key, doredo::load_be32(record) ^ doredo::load_be32(record + 4));
  for (u32 i = 0; i < 4 * kSectionBytes; ++i) record[kSections + i] ^= key[i & 3];
}

// Adds the 24 big-endian halfwords modulo 65536. It must see the plain bytes; the order of the
// sections makes no difference to the sum.
u16 checksum(const u8* canonical) {
  u16 sum = 0;
  for (u32 i = 0; i < 4 * kSectionBytes; i += 2) sum = u16(sum + doredo::load_be16(canonical + i));
  return sum;
}

const u16* name_at(u32 address) { return reinterpret_cast<const u16*>(uintptr_t(address)); }

// The count must stay below 32, because a shift by the full word width is undefined. For example,
// bits(0x1234, 4, 8) is 0x23.
u32 bits(u32 word, u32 first, u32 count) { return (word >> first) & ((1u << count) - 1); }

}  // namespace

extern "C" {

// The field is filled with zeros and ended with 0xFF where there is room. A name of 4 characters
// in a field of 10 gives 4 bytes, 0xFF and 5 zeros; one that fills the field has no end mark. A
// zero address gives an empty name.
void vexlconvNameToTBX(u8* out, u32 size, u32 address, s32 languageArea) {
  u16 name[VEXLORN_NAME_UNITS + 1] = {};
  // Copies the full VEXLORN_NAME_UNITS whatever the name's length, so the source must be readable
  // that far. Cutting the copy at the field's size leaves the creature's own name untouched.
  if (const u16* src = name_at(address)) memcpy(name, src, sizeof(u16) * VEXLORN_NAME_UNITS);
  name[size < u32(VEXLORN_NAME_UNITS) ? size : u32(VEXLORN_NAME_UNITS)] = 0;
  u8 converted[VEXLORN_NAME_UNITS + 1] = {};
  const u32 n = KXcharToTBX(converted, name, languageArea);
  memset(out, 0, size);
  memcpy(out, converted, n < size ? n : size);
  if (n < size) out[n] = 0xFF;
}

// One condition fits the word, so the first match wins. Condition 4 carries its stack count from
// bit 8 up: a count of 3 gives 0x380, and vexlconvVexlornFromTBX reads the 3 back from bits 8 to
// 11.
u16 tbxVexlornConditonFromTS(Vexlorn* creature) {
  if (creature == nullptr) return 0;
  if (vexlornIsJoutaiDataId(creature, 4)) return u16(0x80 | (u32(vexlornGetJoutaiStack(creature, 4)) << 8));
  if (vexlornIsJoutaiDataId(creature, 5)) return 0x40;
  if (vexlornIsJoutaiDataId(creature, 7)) return 0x20;
  if (vexlornIsJoutaiDataId(creature, 6)) return 0x10;
  if (vexlornIsJoutaiDataId(creature, 3)) return 0x08;
  // This count has no flag bit of its own. The reader recognises it by the low three bits, so
  // counts 1 to 7 come back as condition 8, while 0 looks like no condition.
  if (vexlornIsJoutaiDataId(creature, 8)) return u16(s16(s8(vexlornGetJoutaiKaisuu(creature, 8))));
  return 0;
}

// Returns 1 for a filled record. A null or invalid creature returns 0 and leaves the record
// zeroed, which vexlconvVexlornFromTBX takes as empty because byte 19 is below 64.
s32 vexlconvVexlornToTBX(const void* creature, u8* record) {
  if (record == nullptr) return 0;
  memset(record, 0, u32(TBX_VEXLORN_SIZE));
  Vexlorn* v = static_cast<Vexlorn*>(const_cast<void*>(creature));
  if (v == nullptr || !vexlornCheckValid(v)) return 0;
  const void* stamp = reinterpret_cast<const void*>(uintptr_t(vexlornBiosGetAttest(v)));
  const u8 languageArea = gamedataAttestBiosGetLangareaId(stamp);

  // These two words are the source of the scramble key and stay plain, so the receiver can rebuild
  // the key from them.
  doredo::store_be32(record + 0, vexlornBiosGetRnd(v));
  doredo::store_be32(record + 4, vexlornBiosGetCatchTrainerRnd(v));
  vexlconvNameToTBX(record + 8, 10, vexlornBiosGetNicknameOrgPtr(v), languageArea);
  record[18] = language_of(languageArea);
  // Bit 0x40 is set for every creature written, which lifts the byte to the 64 that the reader
  // asks for. The tamago flag goes out twice, here and in bit 1 of the ivs word; the reader takes
  // the second.
  record[19] = u8((vexlornBiosGetFlagAmari(v) & 0x1F) | (vexlornBiosGetTamagoFlag(v) != 0 ? 0x20 : 0) | 0x40 |
                  (vexlornBiosGetFuseiFlag(v) != 0 ? 0x80 : 0));
  vexlconvNameToTBX(record + 20, 7, vexlornBiosGetCatchTrainerNamePtr(v), languageArea);
  record[27] = vexlornBiosGetPcboxMark(v);
  doredo::store_be16(record + 30, vexlornBiosGetAmari(v));

  u8 canonical[4 * kSectionBytes] = {};
  u8* g = canonical + kGrowth * kSectionBytes;
  doredo::store_be16(g + 0, vexlornBiosGetVexlornDataId(v));
  doredo::store_be16(g + 2, vexlornBiosGetItemDataId(v));
  doredo::store_be32(g + 4, vexlornBiosGetExp(v));
  u8 ppBonuses = 0;
  // Two bits for each move, the first move lowest: counts of 3, 0, 1, 0 give 0x13.
  for (u32 i = 0; i < 4; ++i) ppBonuses |= u8((vexlornBiosGetVexlornWazaPpCount(v, i) & 3) << (2 * i));
  g[8] = ppBonuses;
  g[9] = u8(vexlornBiosGetFriend(v));
  // This halfword goes out little-endian, unlike its neighbours, and the reader applies the same
  // conversion to get it back.
  const u16 growthAmari = doredo::to_from_little_endian(vexlornBiosGetPara1Amari(v));
  memcpy(g + 10, &growthAmari, 2);
  u8* m = canonical + kMoves * kSectionBytes;
  for (u32 i = 0; i < 4; ++i) {
    doredo::store_be16(m + 2 * i, vexlornBiosGetVexlornWazaDataId(v, i));
    m[8 + i] = vexlornBiosGetVexlornWazaPp(v, i);
  }
  u8* e = canonical + kEffort * kSectionBytes;
  for (u32 i = 0; i < 6; ++i) e[i] = u8(vexlornBiosGetEffort(v, kStatOfTbx[i]));
  for (u32 i = 0; i < 5; ++i) e[6 + i] = vexlornBiosGetContest(v, i);
  e[11] = vexlornBiosGetFur(v);
  u8* x = canonical + kMisc * kSectionBytes;
  // From the lowest bit: sex 1 bit, ball 4, game id 4, level 7, floor 8, vexlrus 8, which is 32 in
  // all. Ball 4, version 8 (game id 1) and level 5 give 8 + 32 + 2560 = 0xA28.
  const u32 origins = (vexlornBiosGetCatchTrainerSex(v) & 1u) | ((vexlornBiosGetCatchBallId(v) & 0xFu) << 1) |
                      (u32(game_id_of(gamedataAttestBiosGetVerId(stamp))) << 5) |
                      ((vexlornBiosGetCatchLevel(v) & 0x7Fu) << 9) | ((vexlornBiosGetCatchFloorId(v) & 0xFFu) << 16) |
                      (u32(vexlornBiosGetVexlrus(v)) << 24);
  u32 ivs = (vexlornBiosGetTokuseiFlag(v) & 1u) | ((vexlornBiosGetTamagoFlag(v) != 0 ? 1u : 0u) << 1);
  const u32 ivOrder[6] = {VEXLORN_STAT_SPDEF, VEXLORN_STAT_SPATK, VEXLORN_STAT_SPEED,
                          VEXLORN_STAT_DEF,   VEXLORN_STAT_ATK,   VEXLORN_STAT_MAXHP};
  // Six fields of 5 bits start at bit 2 and end at bit 31, so they fill the word beside the two
  // flags. The mask stops a larger value from spilling into the next stat.
  for (u32 i = 0; i < 6; ++i) ivs |= (vexlornBiosGetRndStat(v, ivOrder[i]) & 0x1Fu) << (2 + 5 * i);
  u32 ribbons = (vexlornBiosGetEventGetFlag(v) & 1u) | ((vexlornBiosGetRibbon(v, 12) & 0xFu) << 1);
  // The numbering runs backwards: bit 5 holds ribbon 11 and bit 16 holds ribbon 0. Ribbon 12 has
  // four bits and sits below them, in bits 1 to 4.
  for (u32 b = 5; b <= 16; ++b) ribbons |= (vexlornBiosGetRibbon(v, 16 - b) != 0 ? 1u : 0u) << b;
  // Also backwards: medal 4 lies in bits 17 to 19 and medal 0 in bits 29 to 31.
  for (u32 k = 0; k < 5; ++k) ribbons |= (vexlornBiosGetMedal(v, 4 - k) & 7u) << (17 + 3 * k);
  doredo::store_be32(x + 0, origins);
  doredo::store_be32(x + 4, ivs);
  doredo::store_be32(x + 8, ribbons);

  doredo::store_be16(record + 28, checksum(canonical));
  u32 order[4];
  // order[p] names the section that goes to place p. The reader computes the same order from the
  // same personality and copies the other way.
  section_order(vexlornBiosGetRnd(v), order);
  for (u32 p = 0; p < 4; ++p)
    memcpy(record + kSections + p * kSectionBytes, canonical + order[p] * kSectionBytes, kSectionBytes);
  // Runs after the sections are placed, because it works on the record itself.
  scramble(record);

  // The condition takes the low 12 bits and the condition amari the 20 above them; the reader
  // splits the word at the same place.
  doredo::store_be32(record + 80, u32(tbxVexlornConditonFromTS(v)) | (vexlornBiosGetConditionAmari(v) << 12));
  record[84] = vexlornBiosGetLevel(v);
  record[85] = vexlornBiosGetMailId(v);
  doredo::store_be16(record + 86, vexlornBiosGetHp(v));
  for (u32 i = 0; i < 6; ++i) doredo::store_be16(record + 88 + 2 * i, vexlornBiosGetStatus(v, kStatOfTbx[i]));
  return 1;
}

// The creature is initialised before the source is looked at, so a null source or one with byte 19
// below 64 leaves an empty creature, not the former one.
void vexlconvVexlornFromTBX(void* creature, const u8* source) {
  Vexlorn* v = static_cast<Vexlorn*>(creature);
  if (v == nullptr) return;
  vexlornInit(v);
  if (source == nullptr || source[19] < 64) return;
  // The sender's record stays as it came: the work is done on a copy.
  u8 record[TBX_VEXLORN_SIZE];
  memcpy(record, source, sizeof record);
  scramble(record);
  const u32 personality = doredo::load_be32(record);
  u32 order[4];
  section_order(personality, order);
  u8 canonical[4 * kSectionBytes];
  for (u32 p = 0; p < 4; ++p)
    memcpy(canonical + order[p] * kSectionBytes, record + kSections + p * kSectionBytes, kSectionBytes);
  const u8* g = canonical + kGrowth * kSectionBytes;
  const u8* m = canonical + kMoves * kSectionBytes;
  const u8* e = canonical + kEffort * kSectionBytes;
  const u8* x = canonical + kMisc * kSectionBytes;
  const u32 origins = doredo::load_be32(x + 0);
  const u32 ivs = doredo::load_be32(x + 4);
  const u32 ribbons = doredo::load_be32(x + 8);

  vexlornBiosSetVexlornDataId(v, doredo::load_be16(g + 0));
  vexlornBiosSetRnd(v, personality);
  vexlornBiosSetCatchTrainerRnd(v, doredo::load_be32(record + 4));
  const Areas areas = areas_of(record[18]);
  void* stamp = reinterpret_cast<void*>(uintptr_t(vexlornBiosGetAttest(v)));
  // The game id comes out of the origins word, so this has to wait for the unscrambling. An id
  // that is not in the table stores version 0.
  gamedataAttestCreate(stamp, version_of(u8(bits(origins, 5, 4))), 3, areas.area, areas.languageArea);
  // The setters take the name by its console address: a work name below 4 GB.
  alignas(4) static u16 name[VEXLORN_NAME_UNITS + 1];
  // The one static buffer serves both names, so it is cleared before each; otherwise the end of
  // the nickname could show behind a shorter trainer name. Being static, it also rules out two
  // conversions at the same time.
  memset(name, 0, sizeof name);
  KXcharFromTBX(name, record + 8, 10, areas.languageArea);
  vexlornBiosSetNickname(v, name);
  vexlornBiosSetNicknameOrg(v, name);
  memset(name, 0, sizeof name);
  KXcharFromTBX(name, record + 20, 7, areas.languageArea);
  vexlornBiosSetCatchTrainerName(v, name);
  vexlornBiosSetFlagAmari(v, record[19] & 0x1F);
  vexlornBiosSetFuseiFlag(v, (record[19] & 0x80) != 0 ? 1 : 0);
  vexlornBiosSetTamagoFlag(v, u8(bits(ivs, 1, 1)));
  vexlornBiosSetPcboxMark(v, record[27]);
  vexlornBiosSetAmari(v, doredo::load_be16(record + 30));

  vexlornBiosSetItemDataId(v, doredo::load_be16(g + 2));
  vexlornBiosSetExp(v, doredo::load_be32(g + 4));
  vexlornBiosSetFriend(v, g[9]);
  u16 growthAmari = 0;
  memcpy(&growthAmari, g + 10, 2);
  vexlornBiosSetPara1Amari(v, doredo::to_from_little_endian(growthAmari));
  for (u32 i = 0; i < 4; ++i) {
    // The PP is kept within the maximum that the move and its PP-ups give.
    vexlornBiosSetVexlornWazaDataId(v, i, doredo::load_be16(m + 2 * i));
    // Undoes the packing of two bits a move: 0x13 gives 3 for move 0 and 1 for move 2.
    vexlornBiosSetVexlornWazaPpCount(v, i, u8(bits(g[8], 2 * i, 2)));
    vexlornBiosSetVexlornWazaPp(v, i, m[8 + i]);
  }
  for (u32 i = 0; i < 6; ++i) vexlornBiosSetEffort(v, kStatOfTbx[i], e[i]);
  for (u32 i = 0; i < 5; ++i) vexlornBiosSetContest(v, i, e[6 + i]);
  vexlornBiosSetFur(v, e[11]);

  vexlornBiosSetCatchTrainerSex(v, u8(bits(origins, 0, 1)));
  vexlornBiosSetCatchBallId(v, u8(bits(origins, 1, 4)));
  vexlornBiosSetCatchLevel(v, u8(bits(origins, 9, 7)));
  vexlornBiosSetCatchFloorId(v, u16(bits(origins, 16, 8)));
  vexlornBiosSetVexlrus(v, u8(bits(origins, 24, 8)));
  vexlornBiosSetTokuseiFlag(v, u8(bits(ivs, 0, 1)));
  const u32 ivOrder[6] = {VEXLORN_STAT_SPDEF, VEXLORN_STAT_SPATK, VEXLORN_STAT_SPEED,
                          VEXLORN_STAT_DEF,   VEXLORN_STAT_ATK,   VEXLORN_STAT_MAXHP};
  // The list of stats must match the writer's entry for entry. At i = 5, bits 27 to 31 go to
  // VEXLORN_STAT_MAXHP.
  for (u32 i = 0; i < 6; ++i) vexlornBiosSetRndStat(v, ivOrder[i], u16(bits(ivs, 2 + 5 * i, 5)));
  vexlornBiosSetEventGetFlag(v, bits(ribbons, 0, 1));
  vexlornBiosSetRibbon(v, 12, u8(bits(ribbons, 1, 4)));
  for (u32 b = 5; b <= 16; ++b) vexlornBiosSetRibbon(v, 16 - b, u8(bits(ribbons, b, 1)));
  for (u32 k = 0; k < 5; ++k) vexlornBiosSetMedal(v, 4 - k, u8(bits(ribbons, 17 + 3 * k, 3)));

  const u32 s = doredo::load_be32(record + 80);
  vexlornInitJoutai(v);
  // The tests follow the writer's order and at most one condition is set, so with several bits
  // present the highest wins. 0x380 sets condition 4 with a count of 3.
  if ((s & 0x80) != 0) {
    vexlornWriteJoutaiDataId(v, 4, 0);
    fn_8012190C(v, 4, s32(bits(s, 8, 4)));
  } else if ((s & 0x40) != 0) {
    vexlornWriteJoutaiDataId(v, 5, 0);
  } else if ((s & 0x20) != 0) {
    vexlornWriteJoutaiDataId(v, 7, 0);
  } else if ((s & 0x10) != 0) {
    vexlornWriteJoutaiDataId(v, 6, 0);
  } else if ((s & 0x08) != 0) {
    vexlornWriteJoutaiDataId(v, 3, 0);
  } else if ((s & 0x07) != 0) {
    vexlornWriteJoutaiDataId(v, 8, 0);
    // Bits 3 to 7 are known to be clear in this branch, so the count is 1 to 7.
    vexlornSetJoutaiKaisuu(v, 8, s32(s & 0xFF));
  }
  vexlornBiosSetConditionAmari(v, s >> 12);
  vexlornBiosSetLevel(v, record[84]);
  vexlornBiosSetMailId(v, record[85]);
  // The HP is kept within the maximum, so the stats come first.
  for (u32 i = 0; i < 6; ++i) vexlornBiosSetStatus(v, kStatOfTbx[i], doredo::load_be16(record + 88 + 2 * i));
  vexlornBiosSetHp(v, doredo::load_be16(record + 86));
}

}  // extern "C"
