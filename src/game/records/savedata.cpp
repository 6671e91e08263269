/*
 * Reads and writes a save body as one block of bytes cut into fixed sections, chiefly the game
 * record, the hero record and the extra ribbons. Most calls take a record pointer and, when it is
 * null, turn to the matching section of the current save, which has to be set with
 * savedataBiosSetNowSavedataPtr first. Numbered status getters and setters do the offset work; the
 * small Bios functions mostly wrap them, and addresses travel as 32-bit values. A new save is
 * emptied by savedataInit and then filled by savedataCreate with stamp, hero, two partners, money
 * and items, in that order, since later steps read what earlier ones stored.
 */
#include "records/savedata.h"

#include <string.h>

#include "battle/fight_records.h"
#include "battle_mode/save_block.h"
#include "field/day_care.h"
#include "kx/kx_gapp.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_print.h"
#include "game/main.h"
#include "link/scanned_cards.h"
#include "msg/kx_msg_text.h"
#include "records/flags.h"
#include "records/item_data.h"
#include "records/mail_memo.h"
#include "records/pcbox.h"
#include "records/vexlorn_grow.h"
#include "records_internal.h"
#include "vask/bridge/hooks.h"

namespace {

// Having this buffer does not make it the current save: s_nowSave stays 0, meaning no save, until
// a caller passes an address to savedataBiosSetNowSavedataPtr.
alignas(32) u8 s_saveBuffer[SAVEDATA_BUFFER_SIZE];
u32 s_nowSave;

// A kind is the number savedataGetStatus takes, and the offset counts bytes from the start of the
// save body.
struct Section {
  s32 kind;
  u32 offset;
};
// Listed by offset, not by kind, so a section's size is the gap to the next entry: the hero record
// has 2952 - 112 = 2840 bytes, which is just where heroInit stops clearing (2754 + 86). A change
// to one size moves all offsets after it. Kinds 7 to 9 are absent because they are sizes, not
// places.
constexpr Section kSections[] = {{1, 0},      {2, 112},    {3, 2952},   {10, 32032},  {11, 33128},
                                 {12, 33448}, {13, 39452}, {14, 58344}, {15, 110612}, {4, 114108},
                                 {5, 114140}, {6, 114268}, {16, 115804}};

// Null stands for the current save, and the result is still null when none is set, so callers test
// it before use.
u8* body_or_now(void* body) { return body != nullptr ? static_cast<u8*>(body) : kx_ptr<u8>(s_nowSave); }

u8* section(void* body, s32 kind) {
  u8* b = body_or_now(body);
  if (b == nullptr) return nullptr;
  for (const Section& s : kSections) {
    if (s.kind == kind) return b + s.offset;
  }
  // A kind without a table entry, such as 0 or 7 to 9, ends here with null.
  return nullptr;
}

// The game record starts at offset 0 of the body, so a body pointer also serves as a record here,
// and savedataCreate relies on that. The hero record starts at 112, so hero() must be given the
// section itself.
u8* gamedata(void* record) { return record != nullptr ? static_cast<u8*>(record) : section(nullptr, 1); }
u8* hero(void* record) { return record != nullptr ? static_cast<u8*>(record) : section(nullptr, 2); }

// Copying through memcpy keeps the access defined at an unaligned offset and for any stored type.
// The bytes are taken in the machine's own order, with no swap.
template <typename T>
T field(const u8* base, u32 offset) {
  T v;
  memcpy(&v, base + offset, sizeof v);
  return v;
}
template <typename T>
void put(u8* base, u32 offset, T v) {
  memcpy(base + offset, &v, sizeof v);
}

// Holds a money value between 0 and HERO_MONEY_MAX, both included; the setters for ids 12 to 14
// pass through here.
s32 clamp_money(s32 v) { return v < 0 ? 0 : (v > HERO_MONEY_MAX ? HERO_MONEY_MAX : v); }

// Copies a name of at most 10 characters into a field, the rest of 11 units zeroed.
void copy_name(u8* field, const void* source) {
  // The field is cleared before the source is read, so a source lying in that same field would be
  // copied as an empty name. A null source also leaves an empty name. Bytes 20 and 21 are not
  // written again, which guarantees the terminator after ten characters.
  memset(field, 0, 22);
  const u8* s = static_cast<const u8*>(source);
  if (s == nullptr) return;
  for (u32 i = 0; i < 10; ++i) {
    // A character ends the name when both its bytes are zero. Testing bytes rather than units
    // works for a source at an odd address and in either byte order.
    if (s[i * 2] == 0 && s[i * 2 + 1] == 0) break;
    field[i * 2] = s[i * 2];
    field[i * 2 + 1] = s[i * 2 + 1];
  }
}

// One item list in the hero record: offset from the record's start, number of slots, and the limit
// per stack. A slot takes 4 bytes and the lists lie end to end, for example 1920 + 20 * 4 = 2000,
// where the next one begins, so a larger count would run into its neighbour.
struct Pocket {
  u32 offset;
  u16 count;
  u16 max;
  u8 sortMode;
  u8 force;
};
// By item kind 1-6: balls, normal items, berries, machines, key items, colognes.
constexpr Pocket kPockets[7] = {{0, 0, 0, 0, 0},      {2172, 16, 99, 0, 1}, {1920, 20, 99, 0, 1}, {2492, 46, 999, 1, 1},
                                {2236, 64, 99, 1, 0}, {2000, 43, 99, 0, 0}, {2676, 3, 99, 1, 0}};
// Ten slots of one item apiece, from 2714 to 2754, where the partner's name field starts.
constexpr Pocket kPartner = {2714, 10, 1, 0, 1};

// The item's own status 2 chooses the list. A kind outside 1 to 6 gives null, which the item
// functions below answer with -1 or 0 rather than touching a list.
const Pocket* pocket_of(u16 item) {
  const u8 kind = u8(itemGetStatus(nullptr, item, 2, 0));
  return kind >= 1 && kind <= 6 ? &kPockets[kind] : nullptr;
}

// Gives what the catch gives: the party slot, -1 or -2 for the box, 6 when no hero takes it.
s32 partner(void* heroRecord, u16 species, u8 level, const u16 (&moves)[4], u32 exp) {
  u8* h = hero(heroRecord);
  if (h == nullptr) return 6;
  // A work record below 4 GB: the routers hand out its fields' console addresses.
  alignas(8) static Vexlorn work;
  const u32 trainer = heroGetStatus(h, 2, 0);
  // The stamp comes from the current save, whichever hero was passed, so that save has to be
  // stamped before a partner is made.
  vexlornCreate(&work, species, level, gamedata(nullptr));
  for (u32 i = 0; i < 4; ++i) vexlornWazaCreate(&work, i, moves[i]);
  // The trainer id is an input to this value, which is why the hero must already have its id from
  // heroCreate.
  vexlornSetStatus(&work, 0, 111, 0, vexlornCreateRndFit(&work, 0, -1, 0, trainer));
  vexlornSetStatus(&work, 0, 121, 0, exp);
  vexlornSetStatus(&work, 0, 153, 0, 220);
  vexlornResetBasisStatus(&work);
  // The last argument, 0, forbids the box: with six creatures in the party the partner is not
  // stored and the result is -2. The static work record can be reused afterwards because the party
  // slot gets a copy.
  return heroCatchVexlorn(h, &work, 254, 4, 0);
}

}  // namespace

extern "C" {

void* savedataBiosGetNowSavedataPtr(void) { return kx_ptr<void>(s_nowSave); }
void savedataBiosSetNowSavedataPtr(void* save) { s_nowSave = kx_addr32(save, __FILE__, __LINE__); }
void* savedataBiosGetSavedataBufferPtr(void) { return s_saveBuffer; }
void* savedataBiosGetGamedataPtr(void* body) { return body != nullptr ? section(body, 1) : nullptr; }
// A section of the body given: null without one (the router answers for the current save).
void* savedataBiosGetHeroPtr(void* body) { return body != nullptr ? section(body, 2) : nullptr; }
void* savedataBiosGetPcboxPtr(void* body) { return body != nullptr ? section(body, 3) : nullptr; }
void* savedataBiosGetExRibbonPtr(void* body) { return body != nullptr ? section(body, 16) : nullptr; }
void* savedataBiosGetMailboxPtr(void* body) { return body != nullptr ? section(body, 10) : nullptr; }
void* savedataBiosGetSodateyaPtr(void* body) { return body != nullptr ? section(body, 11) : nullptr; }
void* savedataBiosGetMemoDataPtr(void* body) { return body != nullptr ? section(body, 12) : nullptr; }
void* savedataBiosGetMirtoPtr(void* body) { return body != nullptr ? section(body, 13) : nullptr; }
void* savedataBiosGetE3E8Ptr(void* body) { return body != nullptr ? section(body, 14) : nullptr; }
void* savedataBiosGetDarkvexlornPtr(void* body) { return body != nullptr ? section(body, 15) : nullptr; }
void* savedataBiosGetFlagLevel0Ptr(void* body) { return body != nullptr ? section(body, 4) : nullptr; }
void* savedataBiosGetFlagLevel1Ptr(void* body) { return body != nullptr ? section(body, 5) : nullptr; }
void* savedataBiosGetFlagLevel2Ptr(void* body) { return body != nullptr ? section(body, 6) : nullptr; }

// Translates a kind into a 32-bit address inside the body. Zero means no body or a kind outside 0
// to 16.
u32 savedataGetStatus(void* body, s32 kind) {
  u8* b = body_or_now(body);
  if (b == nullptr || kind < 0 || kind > 16) return 0;
  void* s = nullptr;
  switch (kind) {
    case 0: s = b; break;
    case 1: s = savedataBiosGetGamedataPtr(b); break;
    case 2: s = savedataBiosGetHeroPtr(b); break;
    case 3: s = savedataBiosGetPcboxPtr(b); break;
    case 4: s = savedataBiosGetFlagLevel0Ptr(b); break;
    case 5: s = savedataBiosGetFlagLevel1Ptr(b); break;
    case 6: s = savedataBiosGetFlagLevel2Ptr(b); break;
    // Kinds 7 to 9 give the lengths of flag sections 4 to 6 in 4-byte words: the table leaves 32,
    // 128 and 1536 bytes for them, which makes 8, 32 and 384.
    case 7: return 8;
    case 8: return 32;
    case 9: return 384;
    case 10: s = savedataBiosGetMailboxPtr(b); break;
    case 11: s = savedataBiosGetSodateyaPtr(b); break;
    case 12: s = savedataBiosGetMemoDataPtr(b); break;
    case 13: s = savedataBiosGetMirtoPtr(b); break;
    case 14: s = savedataBiosGetE3E8Ptr(b); break;
    case 15: s = savedataBiosGetDarkvexlornPtr(b); break;
    // The range test above leaves kind 16 as the one value that can get here.
    default: s = savedataBiosGetExRibbonPtr(b); break;
  }
  return s != nullptr ? kx_addr32(s, __FILE__, __LINE__) : 0;
}

void savedataInit(void* body) {
  u8* b = body_or_now(body);
  gamedataInit(section(b, 1));
  heroInit(section(b, 2));
  pcboxInit(section(b, 3));
  // KXflagClear takes a level and no body, so it is called when the body is the current save,
  // given either as null or by its address. For another body the flag sections keep their
  // contents, and the current game's flags are left alone.
  if (body == nullptr || kx_addr32(body, __FILE__, __LINE__) == s_nowSave) {
    for (u32 level = 1; level <= 3; ++level) KXflagClear(level);
  }
  mailInitMailbox(savedataBiosGetMailboxPtr(b));
  sodateyaInit(savedataBiosGetSodateyaPtr(b));
  savedataBattleInit(savedataBiosGetE3E8Ptr(b));
  memoInit(savedataBiosGetMemoDataPtr(b));
  fn_80083CBC(savedataBiosGetMirtoPtr(b));
  fn_801EF128(savedataBiosGetDarkvexlornPtr(b));
  exribbonInit(section(b, 16));
}

// Room for seven bytes of Shift-JIS text and a terminator, read by savedataCreate when it is
// called without a name.
char hero_default_name_sjis[8];

void savedataCreate(void* body, const u16* name) {
  // Comes first because it wipes the party, pockets and money that the steps below fill.
  savedataInit(body);
  u8* b = body_or_now(body);
  if (b == nullptr) return;
  // Area and language area, chosen by the major version number. For major 2 the stamp becomes 11,
  // 3, 3, 8; for a major of 3 or more no stamp is made and the zeros from savedataInit remain.
  static const u8 kAreas[3][2] = {{1, 1}, {2, 2}, {3, 8}};
  const u32 major = KXgetVersionMajor();
  if (major < 3) gamedataCreate(b, 11, 3, kAreas[major][0], kAreas[major][1]);
  u8* h = section(b, 2);
  u16 defaultName[8];
  if (name == nullptr) {
    // Forces a terminator into the last byte so that the conversion stops inside the array. Seven
    // bytes give at most seven characters, so defaultName with its eight units is large enough.
    hero_default_name_sjis[sizeof hero_default_name_sjis - 1] = 0;
    KXcharMakeFromSJIS(defaultName, hero_default_name_sjis);
    name = defaultName;
  }
  heroCreate(h, name, 0);
  gamedatasaveSetStatus(b, 5, 2);
  gamedatasaveSetStatus(b, 7, 1);
  gamedatasaveSetStatus(b, 8, 1);
  // heroCreate has emptied the party and drawn the trainer id that both partners copy. The first
  // free slot is taken, so Noctane lands in slot 0 and Solvane in slot 1, the two slots entered in
  // the memo next.
  heroVexlornGetNoctane(h);
  heroVexlornGetSolvane(h);
  memoDataSet(savedataBiosGetMemoDataPtr(b), heroBiosGetVexlornPtr(h, 0));
  memoDataSet(savedataBiosGetMemoDataPtr(b), heroBiosGetVexlornPtr(h, 1));
  heroBiosSetVexldoru(h, 10000);
  // Pairs of item id and amount, so {13, 5} asks for five of item 13. The list each goes to
  // follows from the item's kind, not from its place here.
  static const u16 kItems[8][2] = {{22, 2}, {13, 5}, {14, 2}, {15, 2}, {16, 2}, {18, 2}, {17, 2}, {23, 2}};
  for (const auto& item : kItems) heroItemAddItemDataId(h, item[0], item[1], -1);
}

void gamedataAttestInit(void* stamp) {
  if (stamp != nullptr) memset(stamp, 0, 4);
}

// Resets the save count alone. The floor id at 28 and the play time at 32 keep what the record
// held.
void gamedatasaveInit(void* record) {
  if (u8* g = gamedata(record)) put<s32>(g, 16, 0);
}

void gamedataInit(void* record) {
  u8* g = gamedata(record);
  if (g == nullptr) return;
  gamedataAttestInit(g);
  gamedatasaveInit(g);
}

// All or nothing: a single zero among the four values leaves the old stamp untouched, so a stamp
// is never half written here.
void gamedataAttestCreate(void* stamp, u8 version, u8 generation, u8 area, u8 languageArea) {
  if (stamp == nullptr || version == 0 || generation == 0 || area == 0 || languageArea == 0) return;
  u8* s = static_cast<u8*>(stamp);
  s[0] = version;
  s[1] = generation;
  s[2] = area;
  s[3] = languageArea;
}

void gamedataCreate(void* record, u8 version, u8 generation, u8 area, u8 languageArea) {
  // Null is refused here instead of meaning the current save. Past this point the old stamp is
  // erased first, so values that gamedataAttestCreate rejects leave four zeros.
  if (record == nullptr) return;
  gamedataInit(record);
  gamedataAttestCreate(record, version, generation, area, languageArea);
}

// Id 1 returns the address of the stamp and ids 2 to 5 its four bytes in order, so id 4 is the
// area in g[2]. Other ids give 0.
u32 gamedataGetStatus(void* record, u32 id) {
  u8* g = gamedata(record);
  if (g == nullptr) return 0;
  if (id == 1) return kx_addr32(g, __FILE__, __LINE__);
  return id >= 2 && id <= 5 ? g[id - 2] : 0;
}
void gamedataSetStatus(void* record, u32 id, u32 value) {
  u8* g = gamedata(record);
  if (g == nullptr) return;
  if (id == 1) {
    // Here the value is itself the 32-bit address of a four-byte stamp to copy; a null address
    // changes nothing.
    if (const u8* src = kx_ptr<const u8>(value)) memcpy(g, src, 4);
  } else if (id >= 2 && id <= 5) {
    g[id - 2] = u8(value);
  }
}

// The save header block lies at record offset 8.
u32 gamedatasaveGetStatus(void* record, u32 id) {
  u8* g = gamedata(record);
  if (g == nullptr) return 0;
  switch (id) {
    case 2: return field<u32>(g, 20);
    case 4: return u32(field<s32>(g, 16));
    case 5: return field<u32>(g, 28);
    // The play time is stored as a float and cut to whole seconds here, so 59.9 reads as 59.
    // gamedatasaveBiosGetPlaytime returns it with the fraction.
    case 6: return u32(s32(field<f32>(g, 32)));
    case 7: return field<u32>(g, 36);
    case 8: return g[40];
    case 9: return g[41];
    case 10: return g[42];
  }
  return 0;
}
void gamedatasaveSetStatus(void* record, u32 id, u32 value) {
  u8* g = gamedata(record);
  if (g == nullptr) return;
  switch (id) {
    case 1:
      // Copies the whole block, bytes 8 to 47, which covers the fields that ids 2 to 10 address
      // one by one.
      if (const u8* src = kx_ptr<const u8>(value)) memcpy(g + 8, src, 40);
      return;
    case 2: return put<u32>(g, 20, value);
    case 4: return put<s32>(g, 16, s32(value));
    case 5: return put<u32>(g, 28, value);
    case 6: return put<f32>(g, 32, f32(s32(value)));
    case 7: return put<u32>(g, 36, value);
    case 8: g[40] = u8(value); return;
    case 9: g[41] = u8(value); return;
    case 10: g[42] = u8(value); return;
  }
}
f32 gamedatasaveBiosGetPlaytime(void* record) {
  u8* g = gamedata(record);
  return g != nullptr ? field<f32>(g, 32) : 0.0f;
}
void gamedatasaveBiosSetPlaytime(void* record, f32 seconds) {
  if (u8* g = gamedata(record)) put<f32>(g, 32, seconds);
}
s32 gamedatasaveBiosGetSavecount(void* record) {
  u8* g = gamedata(record);
  return g != nullptr ? field<s32>(g, 16) : 0;
}
u32 gamedatasaveBiosGetFloorid(void* record) {
  u8* g = gamedata(record);
  return g != nullptr ? field<u32>(g, 28) : 0;
}

u32 heroGetStatus(void* record, u32 id, u32 index) {
  u8* h = hero(record);
  if (h == nullptr) return 0;
  // Slot counts and offsets for ids 4 to 10; the four leading zeros are filler so that the id can
  // be the index. They repeat kPockets and kPartner in another order, id 4 matching kind 2, so
  // both places must change together.
  static const u32 kSlots[] = {0, 0, 0, 0, 20, 43, 16, 64, 46, 3, 10};
  static const u32 kOffsets[] = {0, 0, 0, 0, 1920, 2000, 2172, 2236, 2492, 2676, 2714};
  // Gives the address of one slot, or 0 past the end: id 4 with index 19 is byte 1920 + 76 = 1996,
  // while index 20 gives 0.
  if (id >= 4 && id <= 10) return index < kSlots[id] ? kx_addr32(h + kOffsets[id] + index * 4, __FILE__, __LINE__) : 0;
  if (id >= 15 && id <= 22) return h[2704 + id - 15];
  switch (id) {
    case 1: return kx_addr32(h, __FILE__, __LINE__);
    case 2: return field<u32>(h, 44);
    // Six party slots start at 48 and the items at 1920, which leaves (1920 - 48) / 6 = 312 bytes
    // for a creature.
    case 3: return index < 6 ? kx_addr32(h + 48 + index * VEXLORN_SIZE, __FILE__, __LINE__) : 0;
    case 11: return h[2688];
    case 12: return u32(field<s32>(h, 2692));
    case 13: return u32(field<s32>(h, 2696));
    case 14: return u32(field<s32>(h, 2700));
    case 23: return kx_addr32(h + 2754, __FILE__, __LINE__);
    case 24: return h[2712];
    case 25: return h[2689];
  }
  return 0;
}

// Ids 3 to 10 have no case and are ignored. The getter hands out addresses for them, and the
// contents are changed through those.
void heroSetStatus(void* record, u32 id, u32 value) {
  u8* h = hero(record);
  if (h == nullptr) return;
  if (id >= 15 && id <= 22) {
    h[2704 + id - 15] = u8(value);
    return;
  }
  switch (id) {
    // For ids 1 and 23 the value is the address of a name, which is copied in and cut to ten
    // characters.
    case 1: return copy_name(h, kx_ptr<const void>(value));
    case 2: return put<u32>(h, 44, value);
    case 11: h[2688] = u8(value); return;
    // The value is taken as signed, so one with the top bit set counts as negative and is stored
    // as 0.
    case 12: return put<s32>(h, 2692, clamp_money(s32(value)));
    case 13: return put<s32>(h, 2696, clamp_money(s32(value)));
    case 14: return put<s32>(h, 2700, clamp_money(s32(value)));
    case 23: return copy_name(h + 2754, kx_ptr<const void>(value));
    case 24: h[2712] = u8(value); return;
    case 25: h[2689] = u8(value); return;
  }
}

void heroInit(void* record) {
  u8* h = hero(record);
  if (h == nullptr) return;
  memset(h, 0, 44);
  put<u32>(h, 44, 0);
  vexlornInitAry(reinterpret_cast<Vexlorn*>(h + 48), 6);
  for (u32 k = 1; k <= 6; ++k) fn_80142A88(reinterpret_cast<ItemBiosData*>(h + kPockets[k].offset), kPockets[k].count);
  fn_80142A88(reinterpret_cast<ItemBiosData*>(h + kPartner.offset), kPartner.count);
  // 2 marks a hero not yet made; heroCheckValid refuses it until heroCreate stores a real value.
  h[2688] = 2;
  put<s32>(h, 2692, 0);
  put<s32>(h, 2696, 0);
  put<s32>(h, 2700, 0);
  // The eight badge bytes start at 1, unlike the fields around them, so each badge getter returns
  // 1 for a fresh record.
  memset(h + 2704, 1, 8);
  memset(h + 2754, 0, 86);
  h[2712] = 0;
  h[2689] = 0;
}

void heroCreate(void* record, const u16* name, u8 sex) {
  u8* h = hero(record);
  if (h == nullptr) return;
  // This clears the record's own name too, so the name passed in must not point into it.
  heroInit(h);
  // Two statements fix the order of the draws. The first fills the low half of the id and the
  // second the high half: 0x1234 then 0xABCD gives 0xABCD1234.
  const u32 first = KXrand();
  const u32 second = KXrand();
  put<u32>(h, 44, (second << 16) | (first & 0xFFFF));
  copy_name(h, name);
  h[2688] = sex;
  copy_name(h + 2754, KXmsgGetKXchar(4002));
}

// A hero counts as made when the first character of the name is not zero and the sex byte is no
// longer 2.
u8 heroCheckValid(void* record) {
  u8* h = hero(record);
  return h != nullptr && (h[0] != 0 || h[1] != 0) && h[2688] != 2 ? 1 : 0;
}

Vexlorn* heroBiosGetVexlornPtr(void* record, u32 slot) {
  u8* h = hero(record);
  return h != nullptr && slot < 6 ? reinterpret_cast<Vexlorn*>(h + 48 + slot * VEXLORN_SIZE) : nullptr;
}
s32 heroBiosGetVexldoru(void* record) { return s32(heroGetStatus(record, 12, 0)); }
void heroBiosSetVexldoru(void* record, s32 money) { heroSetStatus(record, 12, u32(money)); }
s32 heroBiosGetVexlcoupon(void* record) { return s32(heroGetStatus(record, 13, 0)); }
s32 heroBiosGetVexlcouponAll(void* record) { return s32(heroGetStatus(record, 14, 0)); }
void heroBiosSetVexlcoupon(void* record, s32 v) { heroSetStatus(record, 13, u32(v)); }
void heroBiosSetVexlcouponAll(void* record, s32 v) { heroSetStatus(record, 14, u32(v)); }
// Points straight into the record, so text written through it skips the ten-character limit that
// heroBiosSetNamePtr keeps.
u16* heroBiosGetNamePtr(void* record) { return kx_ptr<u16>(heroGetStatus(record, 1, 0)); }
void heroBiosSetNamePtr(void* record, const u16* name) {
  if (u8* h = hero(record)) copy_name(h, name);
}
u32 heroBiosGetRnd(void* record) { return heroGetStatus(record, 2, 0); }
void heroBiosSetRnd(void* record, u32 id) { heroSetStatus(record, 2, id); }
// This and the item getters below return a live slot in the record, or null when the index is past
// the list's end or there is no hero.
ItemBiosData* heroBiosGetItemNormalPtr(void* record, u32 i) {
  return kx_ptr<ItemBiosData>(heroGetStatus(record, 4, i));
}
ItemBiosData* heroBiosGetExtraItemPtr(void* record, u32 i) { return kx_ptr<ItemBiosData>(heroGetStatus(record, 5, i)); }
ItemBiosData* heroBiosGetItemBallPtr(void* record, u32 i) { return kx_ptr<ItemBiosData>(heroGetStatus(record, 6, i)); }
ItemBiosData* heroBiosGetItemSkillPtr(void* record, u32 i) { return kx_ptr<ItemBiosData>(heroGetStatus(record, 7, i)); }
ItemBiosData* heroBiosGetItemSeedPtr(void* record, u32 i) { return kx_ptr<ItemBiosData>(heroGetStatus(record, 8, i)); }
ItemBiosData* heroBiosGetItemKoronPtr(void* record, u32 i) { return kx_ptr<ItemBiosData>(heroGetStatus(record, 9, i)); }
ItemBiosData* heroBiosGetQuenlaItemPtr(void* record, u32 i) {
  return kx_ptr<ItemBiosData>(heroGetStatus(record, 10, i));
}
u8 heroBiosGetSexDataId(void* record) { return u8(heroGetStatus(record, 11, 0)); }
void heroBiosSetSexDataId(void* record, u8 sex) { heroSetStatus(record, 11, sex); }
u8 heroBiosGetHomePlace(void* record) { return u8(heroGetStatus(record, 25, 0)); }
void heroBiosSetHomePlace(void* record, u8 place) { heroSetStatus(record, 25, place); }
u8 heroBiosGetQuenlaFlag(void* record) { return u8(heroGetStatus(record, 24, 0)); }
void heroBiosSetQuenlaFlag(void* record, u8 flag) { heroSetStatus(record, 24, flag); }
u16* heroBiosGetQuenlaNamePtr(void* record) { return kx_ptr<u16>(heroGetStatus(record, 23, 0)); }
void heroBiosSetQuenlaNamePtr(void* record, const u16* name) {
  if (u8* h = hero(record)) copy_name(h + 2754, name);
}
// Makes the getter and setter of one badge. Badge n has id 14 + n, so badge 3 is id 17 and byte
// 2706.
#define HERO_BADGE(n)                                                                            \
  u8 heroBiosGetBadge0##n##Flag(void* record) { return u8(heroGetStatus(record, 14 + (n), 0)); } \
  void heroBiosSetBadge0##n##Flag(void* record, u8 flag) { heroSetStatus(record, 14 + (n), flag); }
HERO_BADGE(1)
HERO_BADGE(2)
HERO_BADGE(3)
HERO_BADGE(4)
HERO_BADGE(5)
HERO_BADGE(6)
HERO_BADGE(7)
HERO_BADGE(8)
#undef HERO_BADGE
void heroBiosCopy(void* dst, const void* src) {
  // Copies the entire record, trainer id included, and tolerates overlap. Null does not mean the
  // current save here; it cancels the copy.
  if (dst != nullptr && src != nullptr) memmove(dst, src, HERO_SAVE_SIZE);
}

// Sums are formed in 64 bits so that a huge amount clamps instead of wrapping.
void heroAddVexldoru(void* record, s32 n) {
  const int64_t v = int64_t(heroBiosGetVexldoru(record)) + n;
  heroBiosSetVexldoru(record, v < 0 ? 0 : (v > HERO_MONEY_MAX ? HERO_MONEY_MAX : s32(v)));
}
void heroDecVexldoru(void* record, s32 n) {
  // When a hook is installed, the amount it returns replaces the one asked for.
  if (VaskHook_MoneyTaken != nullptr) n = VaskHook_MoneyTaken(n);
  // INT32_MIN has no positive counterpart in 32 bits, so INT32_MAX stands in for it; added to a
  // balance of zero or more, it reaches the upper limit all the same.
  heroAddVexldoru(record, n == INT32_MIN ? INT32_MAX : -n);
}
void heroAddVexlcoupon(void* record, s32 n) {
  const int64_t v = int64_t(heroBiosGetVexlcoupon(record)) + n;
  heroBiosSetVexlcoupon(record, v < 0 ? 0 : (v > HERO_MONEY_MAX ? HERO_MONEY_MAX : s32(v)));
  // The second counter is a running total of gains, so spending leaves it alone. With 100 held and
  // a total of 500, adding 50 gives 150 and 550; adding -30 then gives 120 and 550.
  if (n >= 0) {
    const int64_t all = int64_t(heroBiosGetVexlcouponAll(record)) + n;
    heroBiosSetVexlcouponAll(record, all > HERO_MONEY_MAX ? HERO_MONEY_MAX : s32(all));
  }
}
void heroDecVexlcoupon(void* record, s32 n) {
  const int64_t v = int64_t(heroBiosGetVexlcoupon(record)) - n;
  heroBiosSetVexlcoupon(record, v < 0 ? 0 : (v > HERO_MONEY_MAX ? HERO_MONEY_MAX : s32(v)));
  // Taking away a negative amount is a gain, so it raises the total as well: n = -20 adds 20 to
  // both counters.
  if (n <= 0) {
    const int64_t all = int64_t(heroBiosGetVexlcouponAll(record)) - n;
    heroBiosSetVexlcouponAll(record, all > HERO_MONEY_MAX ? HERO_MONEY_MAX : s32(all));
  }
}

// Each output pointer may be null. The outputs are filled even without a hero, and a kind outside
// 1 to 6 yields zeros and a null list.
ItemBiosData* heroItemGetItemKindToItemAryPtr(void* record, u8 kind, u16* count, u16* max, u8* sortMode, u8* force) {
  u8* h = hero(record);
  const Pocket p = kind >= 1 && kind <= 6 ? kPockets[kind] : kPockets[0];
  if (count != nullptr) *count = p.count;
  if (max != nullptr) *max = p.max;
  if (sortMode != nullptr) *sortMode = p.sortMode;
  if (force != nullptr) *force = p.force;
  return h != nullptr && p.count != 0 ? reinterpret_cast<ItemBiosData*>(h + p.offset) : nullptr;
}
ItemBiosData* heroQuenlaItemGetItemAryPtr(void* record) {
  u8* h = hero(record);
  return h != nullptr ? reinterpret_cast<ItemBiosData*>(h + kPartner.offset) : nullptr;
}

// Finds the list by the item's kind and passes its limits on. The result is -1 without a hero or a
// list, otherwise whatever the list function returns.
s32 heroItemAddItemDataId(void* record, u16 item, u16 amount, s16 index) {
  u8* h = hero(record);
  const Pocket* p = pocket_of(item);
  if (h == nullptr || p == nullptr) return -1;
  return fn_80141308(reinterpret_cast<ItemBiosData*>(h + p->offset), p->count, item, amount, index, p->max, p->sortMode,
                     p->force);
}
s32 heroItemDecItemDataId(void* record, u16 item, u16 amount, s16 index) {
  u8* h = hero(record);
  const Pocket* p = pocket_of(item);
  if (h == nullptr || p == nullptr) return -1;
  return fn_80140ACC(reinterpret_cast<ItemBiosData*>(h + p->offset), p->count, item, amount, index, p->max,
                     p->sortMode);
}
s32 heroItemCheckAddItemDataId(void* record, u16 item) {
  u8* h = hero(record);
  const Pocket* p = pocket_of(item);
  if (h == nullptr || p == nullptr) return -1;
  return fn_80140588(reinterpret_cast<ItemBiosData*>(h + p->offset), p->count, item, p->max, p->force);
}
u8 heroItemCheckHaveItemDataId(void* record, u16 item) {
  u8* h = hero(record);
  const Pocket* p = pocket_of(item);
  if (h == nullptr || p == nullptr) return 0;
  return fn_80142368(reinterpret_cast<ItemBiosData*>(h + p->offset), p->count, item, 0, 0) != nullptr ? 1 : 0;
}
s32 fn_80129650(void* record, u16 item, u16 amount, s16 index) {
  ItemBiosData* list = heroQuenlaItemGetItemAryPtr(record);
  if (list == nullptr) return -1;
  return fn_80141308(list, kPartner.count, item, amount, index, kPartner.max, kPartner.sortMode, kPartner.force);
}
s32 fn_8012959C(void* record, u16 item, u16 amount, s16 index) {
  ItemBiosData* list = heroQuenlaItemGetItemAryPtr(record);
  if (list == nullptr) return -1;
  return fn_80140ACC(list, kPartner.count, item, amount, index, kPartner.max, kPartner.sortMode);
}

void fn_80129948(void* record, u8 kind, s32 a, s32 b) {
  u16 count = 0;
  ItemBiosData* slots = heroItemGetItemKindToItemAryPtr(record, kind, &count, nullptr, nullptr, nullptr);
  // Both indexes are checked before an address is formed from them, and a kind without a list
  // stops at the null test.
  if (slots == nullptr || a < 0 || b < 0 || a >= count || b >= count) return;
  fn_80140A9C(&slots[a], &slots[b]);
}
void fn_80129514(void* record, s32 a, s32 b) {
  ItemBiosData* list = heroQuenlaItemGetItemAryPtr(record);
  if (list == nullptr || a < 0 || b < 0 || a >= kPartner.count || b >= kPartner.count) return;
  fn_80140A9C(&list[a], &list[b]);
}
// One more fits beside a stack below the limit or, failing that, in a free slot.
u8 fn_80129718(void* record, u16 item) {
  ItemBiosData* list = heroQuenlaItemGetItemAryPtr(record);
  if (list == nullptr) return 0;
  return fn_80142368(list, kPartner.count, item, 1, kPartner.max) != nullptr ||
                 fn_80142368(list, kPartner.count, item, 2, 0) != nullptr
             ? 1
             : 0;
}

// Both trainer id and trainer name must match the hero, because two heroes can have drawn the same
// id. The id is compared first, which settles most cases without the text.
u8 heroIsMineVexlorn(void* record, Vexlorn* creature) {
  if (creature == nullptr || hero(record) == nullptr) return 0;
  if (vexlornGetStatus(creature, 0, 117, 0) != heroBiosGetRnd(record)) return 0;
  const void* name = kx_ptr<const void>(vexlornGetStatus(creature, 0, 118, 0));
  const u16* own = heroBiosGetNamePtr(record);
  return name != nullptr && own != nullptr && KXcharNCmp(name, own, VEXLORN_NAME_UNITS) == 0 ? 1 : 0;
}

// Copies the creature into the lowest free slot and returns that slot. 6, one past the last slot,
// means full, no hero or no creature. Duplicates are not looked for.
u32 heroAddVexlorn(void* record, const Vexlorn* creature) {
  if (creature == nullptr) return 6;
  for (u32 i = 0; i < 6; ++i) {
    Vexlorn* slot = heroBiosGetVexlornPtr(record, i);
    if (slot == nullptr) return 6;
    if (vexlornCheckValid(slot)) continue;
    vexlornBiosCopy(slot, creature);
    return i;
  }
  return 6;
}

// Results are 0 to 5 for a party slot, -1 for the box, -2 when it was not stored, and 6 for a null
// creature.
s32 heroGetVexlorn(void* record, const Vexlorn* creature, u8 allowBox) {
  if (creature == nullptr) return 6;
  const u32 slot = heroAddVexlorn(record, creature);
  if (slot < 6) return s32(slot);
  if (allowBox == 0) return -2;
  // The box is that of the current save, even when the hero record given belongs to another body.
  return pcboxAddVexlorn(section(nullptr, 3), creature, -1) != 0 ? -1 : -2;
}

void vexlornSetCatchStatus(Vexlorn* r, u32 room, u32 level, u32 ball, u32 trainerSex, u32 trainerId, u32 trainerName) {
  vexlornSetStatus(r, 0, 113, 0, room);
  vexlornSetStatus(r, 0, 114, 0, level);
  vexlornSetStatus(r, 0, 115, 0, ball);
  vexlornSetStatus(r, 0, 116, 0, trainerSex);
  vexlornSetStatus(r, 0, 117, 0, trainerId);
  vexlornSetStatus(r, 0, 118, 0, trainerName);
}

s32 heroCatchVexlorn(void* record, Vexlorn* creature, u32 room, u32 ball, u8 allowBox) {
  if (creature == nullptr) return 6;
  // The creature's present level is recorded as its catch level, and the hero's id and name become
  // its trainer's, which are the two things heroIsMineVexlorn compares. The caller's creature is
  // changed even if no place is found for it.
  vexlornSetCatchStatus(creature, room, vexlornGetStatus(creature, 0, 122, 0), ball, heroGetStatus(record, 11, 0),
                        heroGetStatus(record, 2, 0), heroGetStatus(record, 1, 0));
  return heroGetVexlorn(record, creature, allowBox);
}

// The arguments are species, level, four move ids and experience.
s32 heroVexlornGetSolvane(void* record) { return partner(record, 196, 25, {93, 216, 115, 270}, 16372); }
s32 heroVexlornGetNoctane(void* record) { return partner(record, 197, 26, {44, 290, 269, 289}, 19055); }

void exribbonInit(void* s) {
  if (s != nullptr) memset(s, 0, 11);
}
void exribbonSetNo(u32 n, u8 value) {
  u8* s = section(nullptr, 16);
  // A ribbon is written once: with 0 stored, 1 goes in, and a later 2 is ignored. exribbonInit is
  // what empties it again.
  if (s != nullptr && n < 11 && s[n] == 0 && value != 0) s[n] = value;
}
u8 exribbonGetNo(u32 n) {
  u8* s = section(nullptr, 16);
  return s != nullptr && n < 11 ? s[n] : 0;
}

}  // extern "C"
