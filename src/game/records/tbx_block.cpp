/*
 * Converts link records and heroes between the game's form and the handheld's big-endian blocks,
 * and builds gift creatures. A block holds three words, a word with count and species, the pairs,
 * and an optional creature followed by ribbons; both directions accept 30 or 50 pairs and nothing
 * else. Received heroes are written field by field through the hero setters. Gifts are made in a
 * static work record, entered in the memo and then stored in the party or, if that is full, the
 * box.
 */
#include "records/tbx_block.h"

#include <string.h>

#include "game/debug_tools.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "link/vexlconv.h"
#include "msg/kx_msg_text.h"
#include "pelorin/os_stubs.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "doredo/byte_order.hpp"

namespace {

// The console stops the program on a pair count other than 30 or 50. Both blocks' counts
// come from the handheld (a received block, or a record built from one), so here such a
// block is refused with a line and the game goes on.
bool known_count(u32 count) { return count == 30 || count == 50; }

void put_be32(u8* p, u32 v) { doredo::store_be32(p, v); }

// Describes one gift. trainerName is a message number, looked up when the gift is made, and an
// item of 0 means nothing is held.
struct Gift {
  u16 species;
  u8 level;
  u8 version;  // 0: the game's own stamp
  u16 room;
  u8 trainerSex;
  u32 trainerId;
  u32 trainerName;
  u16 item;
};

s32 give(void* heroRecord, const Gift& g) {
  void* h = heroRecord != nullptr ? heroRecord : savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  // Work records below 4 GB: the routers hand out their fields' console addresses.
  alignas(8) static Vexlorn work;
  alignas(4) static u8 stamp[4];
  const void* attest = kx_ptr<void>(gamedataGetStatus(nullptr, 1));
  // Version 9, for example, makes a stamp of 9 and 3 followed by the current save's area and
  // language area.
  if (g.version != 0) {
    memset(stamp, 0, sizeof stamp);
    gamedataAttestCreate(stamp, g.version, 3, u8(gamedataGetStatus(nullptr, 4)), u8(gamedataGetStatus(nullptr, 5)));
    attest = stamp;
  }
  vexlornCreate(&work, g.species, g.level, attest);
  vexlornSetStatus(&work, 0, 153, 0, 70);
  const u16* name = KXmsgGetKXchar(g.trainerName);
  vexlornSetCatchStatus(&work, g.room, g.level, 4, g.trainerSex, g.trainerId,
                        name != nullptr ? kx_addr32(name, __FILE__, __LINE__) : 0);
  vexlornSetStatus(&work, 0, 111, 0, vexlornCreateRndFit(&work, -1, -1, 0, g.trainerId));
  if (g.item != 0) vexlornDoItemSoubi(&work, g.item, 1);
  vexlornResetBasisStatus(&work);
  memoDataSet(nullptr, &work);
  // The last argument, 1, allows the box when the party is full, unlike the starting partners.
  return heroGetVexlorn(h, &work, 1);
}

}  // namespace

extern "C" {

s32 fn_80089048(u8* block, const TbxLinkRecord* record, const void* creature) {
  if (block == nullptr || record == nullptr) return 0;
  if (creature != nullptr && !vexlornCheckValid(static_cast<Vexlorn*>(const_cast<void*>(creature)))) return 0;
  const u32 count = record->count;
  if (!known_count(count)) {
    OSReport("[tbx] block to the handheld with %d pairs refused\n", int(count));
    return 0;
  }
  for (u32 i = 0; i < 3; ++i) put_be32(block + i * 4, record->word[i]);
  const u32 species = creature != nullptr ? vexlornBiosGetVexlornDataId(static_cast<const Vexlorn*>(creature)) : 0;
  // The count takes the low half and the species the high half: 30 pairs with species 25 give
  // 0x0019001E. Without a creature the high half is 0.
  put_be32(block + 12, count | (species << 16));
  for (u32 i = 0; i < count; ++i) put_be32(block + 16 + i * 4, u32(record->pair[i][1]) << 16 | record->pair[i][0]);
  if (creature != nullptr) {
    // The creature follows the last pair, so its place depends on the count: byte 136 for 30
    // pairs, 216 for 50.
    u8* tail = block + 16 + count * 4;
    vexlconvVexlornToTBX(creature, tail);
    // Twelve bytes are cleared and eleven ribbons written, so the last byte stays 0.
    memset(tail + TBX_CREATURE_SIZE, 0, 12);
    for (u32 i = 0; i < 11; ++i) tail[TBX_CREATURE_SIZE + i] = exribbonGetNo(i);
  }
  return 1;
}

s32 fn_80089380(TbxLinkRecord* record, const u8* block) {
  if (record == nullptr || block == nullptr) return 0;
  const u32 fourth = kx_be32(block + 12);
  const u32 count = fourth & 0xFFFF;
  // Checked before the record is touched, so a refused block leaves it as it was and the loop
  // below keeps to a known length.
  if (!known_count(count)) {
    OSReport("[tbx] block from the handheld with %d pairs refused\n", int(count));
    return 0;
  }
  for (u32 i = 0; i < 3; ++i) record->word[i] = kx_be32(block + i * 4);
  record->kept = u16(fourth >> 16);
  record->count = u16(count);
  for (u32 i = 0; i < count; ++i) {
    const u32 w = kx_be32(block + 16 + i * 4);
    record->pair[i][0] = u16(w);
    record->pair[i][1] = u16(w >> 16);
  }
  // Each debug setting acts once and is then switched off. Reset comes before add, so with both
  // set the two counters end at exactly the added value.
  if (dbgMenuTBXResetCoupon_on != 0) {
    record->word[0] = record->word[1] = 0;
    dbgMenuTBXResetCoupon_on = 0;
  }
  if (const u32 add = dbgMenuTBXAddCoupon_value; add != 0) {
    record->word[0] += add;
    record->word[1] += add;
    dbgMenuTBXAddCoupon_value = 0;
  }
  if (dbgMenuTBXClearCouponFlag_on != 0) {
    record->word[2] = 0;
    dbgMenuTBXClearCouponFlag_on = 0;
  }
  if (dbgMenuTBXSetClearFlag_on != 0) {
    record->word[2] |= 0x10;
    dbgMenuTBXSetClearFlag_on = 0;
  }
  return 1;
}

void tbxReceiveHero(void* heroRecord, const u8* data) {
  void* h = heroRecord != nullptr ? heroRecord : savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  if (h == nullptr || data == nullptr) return;
  // Bit 2 of the first byte chooses the home place: set gives 2, clear gives 1.
  heroBiosSetHomePlace(h, (data[0] & 4) != 0 ? 2 : 1);
  // Seven handheld characters and a terminator, converted into a work name below 4 GB.
  alignas(4) static u16 name[16];
  memset(name, 0, sizeof name);
  KXcharFromTBX(name, data + 4, 7, s32(gamedataGetStatus(nullptr, 5)));
  name[7] = 0;
  heroBiosSetNamePtr(h, name);
  heroBiosSetSexDataId(h, data[12]);
  heroBiosSetRnd(h, kx_be32(data + 16));
  for (u32 i = 0; i < 6; ++i) {
    Vexlorn* slot = heroBiosGetVexlornPtr(h, i);
    vexlconvVexlornFromTBX(slot, data + 20 + i * TBX_CREATURE_SIZE);
    // Status 201 receives the creature's party index after the conversion has filled the slot.
    vexlornSetStatus(slot, 0, 201, 0, i);
  }
  // The ribbons go to the current save, whichever hero was given, and exribbonSetNo keeps those
  // already there.
  for (u32 i = 0; i < 11; ++i) exribbonSetNo(i, data[620 + i]);
}

s32 heroVexlornGetSylvani(void* hero) { return give(hero, Gift{251, 10, 9, 255, 1, 31121, 4783, 0}); }
s32 heroVexlornGetVoltrin(void* hero) { return give(hero, Gift{25, 10, 9, 255, 0, 31121, 4782, 202}); }
s32 heroVexlornGetSunvale(void* hero) { return give(hero, Gift{250, 70, 8, 255, 0, 10048, 4781, 0}); }
s32 heroVexlornGetZindle(void* hero) { return give(hero, Gift{353, 13, 0, 254, 0, 37149, 4780, 0}); }

}  // extern "C"
