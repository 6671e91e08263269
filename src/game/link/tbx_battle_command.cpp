// A handheld-linked player's battle turn: the console packs what the handheld's menus
// show (the party, the acting creature's moves and what may be done, the creatures it
// may aim at), sends it, and waits for the chosen action. The reply comes from the
// handheld and names indexes into the battle's arrays, so a reply that names nothing the
// block offered is taken as the time-out's choice instead of being used.
#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle/fight_timer.h"
#include "battle/fight_trainer_bios.h"
#include "battle/fight_types.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "doredo/byte_order.hpp"
#include "kx/kx_log.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "link/mirto.h"
#include "link/tbx_link.h"
#include "link/vexlconv.h"
#include "moves/move_scripts.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

namespace {

constexpr u32 kHeaderBytes = 40;
constexpr u32 kPartyRecordBytes = 340;
constexpr u32 kTargetRecordBytes = 12;
constexpr u32 kPartyMax = 6;
constexpr u32 kTargetsMax = 8;  // 2 trainers x 2 on the field x 2 sides
// 40 + 340 x 6 + 12 x 8 = 2176 bytes, the largest block build_request can fill.
constexpr u32 kBlockMax = kHeaderBytes + kPartyRecordBytes * kPartyMax + kTargetRecordBytes * kTargetsMax;
// The last four bytes built are not sent.
constexpr u32 kUnsentTail = 4;

// Results above the reply's own values: this one stands alone, while kEnded carries a link code in
// its low bits or stands alone when the battle is over.
constexpr u32 kTimeOut = 0x40000;
constexpr u32 kEnded = 0x50000;
constexpr u16 kWeatherSpecies = 385;

// Ports count from 1, channels from 0; callers subtract 1 only after this test.
bool port_ok(s32 port) { return port >= 1 && port <= 4; }

// The handheld's picture of species 385 follows its current type.
u16 weather_form(u16 species, u16 type) {
  if (species != kWeatherSpecies) return 0;
  switch (type) {
    case 10: return 1;
    case 11: return 2;
    case 15: return 3;
    default: return 0;
  }
}

// Set while a move's target selection is probed: the selection would ask the player.
bool g_target_asked = false;

FightTrainer* trainer_at(u32 kind, const void* reference, u32 fightType) {
  return static_cast<FightTrainer*>(fightTargetGetPtr(kind, reference, fightType));
}

FightOutVexlorn* first_out(FightTrainer* t) { return t != nullptr ? &t->out[0] : nullptr; }

// One place in the handheld's target list. A null creature is an empty place; the controller goes
// out in three bits.
struct Target {
  FightOutVexlorn* creature;
  u8 controller;
};

// The creatures the handheld lists as targets, from the linked trainer's opponent on.
void collect_targets(FightTrainer* linked, u32 fightType, u32 trainers, u32 onField, u32 count, Target* out) {
  // Every place is emptied first, because the branches below may fill fewer than count.
  for (u32 i = 0; i < count; ++i) out[i] = Target{nullptr, 0};
  FightTrainer* opponent = trainer_at(9, linked, fightType);
  if (count > 0) out[0] = Target{first_out(opponent), 1};
  if (opponent == nullptr) return;
  // With two trainers a side each place is the first creature of a different trainer, and the
  // controller number is that trainer's own. The kinds are asked relative to the opponent, not the
  // linked trainer.
  if (trainers >= 2) {
    const u32 kinds[3] = {7, 9, 10};
    for (u32 i = 0; i < 3 && i + 1 < count; ++i) {
      FightTrainer* t = trainer_at(kinds[i], opponent, fightType);
      out[i + 1] = Target{first_out(t), t != nullptr ? fightTrainer_GetControllerId(t) : u8(0)};
    }
    if (count > 0) out[0].controller = fightTrainer_GetControllerId(opponent);
    return;
  }
  FightTrainer* other = trainer_at(9, opponent, fightType);
  // With one trainer a side the controllers are fixed: 1 for the opponent's creatures, 2 for the
  // other side's. Two on the field give the order opponent 0, opponent 1, other 0, other 1; one on
  // the field gives opponent, other.
  if (onField >= 2) {
    if (count > 1) out[1] = Target{&opponent->out[1], 1};
    if (other != nullptr && count > 3) {
      out[2] = Target{&other->out[0], 2};
      out[3] = Target{&other->out[1], 2};
    }
  } else if (count > 1) {
    out[1] = Target{first_out(other), 2};
  }
}

void write_target(u8* r, const Target& target, const FightOutVexlorn* acting) {
  memset(r, 0, kTargetRecordBytes);
  // The acting creature's own place is marked by 0xFF in the first byte, with the rest zero. An
  // empty or invalid place stays all zero, so the handheld can tell the two apart.
  if (target.creature == acting) {
    r[0] = 0xFF;
    return;
  }
  if (target.creature == nullptr || !fightOutVexlornCheckValid(target.creature)) return;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(target.creature);
  if (v == nullptr) return;
  const void* stamp = reinterpret_cast<const void*>(uintptr_t(vexlornBiosGetAttest(v)));
  const u8 languageArea = gamedataAttestBiosGetLangareaId(stamp);
  vexlconvNameToTBX(r, 10, vexlornBiosGetNicknamePtr(v), languageArea);
  const u16 species = vexlornBiosGetVexlornDataId(v);
  // Sex in bits 0-1, one bit each for species 32, species 29 and language area 1, and the
  // controller in bits 5-7. Sex 1, species 32, area 1 and controller 2 give 0x01 + 0x04 + 0x10 +
  // 0x40 = 0x55.
  r[10] = u8((vexlornGetSex(v) & 3) | (species == 32 ? 0x04 : 0) | (species == 29 ? 0x08 : 0) |
             (languageArea == 1 ? 0x10 : 0) | ((target.controller & 7) << 5));
  r[11] = vexlornBiosGetLevel(v);
}

// Fixed layout, big-endian: HP at 0, condition and flags at 2-3, item at 4, four move ids from 8,
// their PP from 16, and the descriptions from 20, which leaves 320 bytes for the four. Bytes 6-7
// stay zero.
void write_party_record(u8* r, Vexlorn* v) {
  memset(r, 0, kPartyRecordBytes);
  const u16 condition = tbxVexlornConditonFromTS(v);
  const u8 virus = vexlornBiosGetVexlrus(v);
  const u16 item = vexlornBiosGetItemDataId(v);
  doredo::store_be16(r + 0, vexlornBiosGetHp(v));
  r[2] = u8(condition);
  // The condition's bits 8-11 do not fit byte 2 and go to the top half here. Condition 0x0140 with
  // an item, mail id 255 and a virus value of 0x30 gives 0x10 + 0x01 + 0x04 = 0x15, and byte 2
  // holds 0x40.
  r[3] = u8((item != 0 ? 0x01 : 0) | (vexlornBiosGetMailId(v) != 255 ? 0x02 : 0) | (virus > 15 ? 0x04 : 0) |
            ((virus & 0xF) != 0 ? 0x08 : 0) | (((condition >> 8) & 0xF) << 4));
  doredo::store_be16(r + 4, item);
  for (u32 m = 0; m < 4; ++m) {
    const u16 move = vexlornBiosGetVexlornWazaDataId(v, m);
    doredo::store_be16(r + 8 + 2 * m, move);
    r[16 + m] = vexlornBiosGetVexlornWazaPp(v, m);
    mirtoMoveDescToTbx(r + 20 + MIRTO_MOVE_DESC_BYTES * m, move);
  }
}

// What a request offered, to check the reply against.
struct Offer {
  u32 targets;
  u32 party;
  u32 switchable;  // bit k: party creature k may come in
};

// A reply names a move slot 0-3 or none (bit 7), a target the list holds, and a creature
// the switch list allows; the other actions carry no index.
bool reply_fits(u32 reply, const Offer& offer) {
  switch (tbxCommandGetAction(reply)) {
    case 1: {
      const u32 slot = tbxCommandGetWazaDataId(reply);
      // With bit 7 set no move slot is named, so the target is not looked at either.
      if ((slot & 0x80) != 0) return true;
      return slot < 4 && tbxCommandGetWazaTarget(reply) < offer.targets;
    }
    case 2: {
      const u32 k = tbxCommandGetTBXChangeVexlorn(reply);
      // The range test comes first and keeps the shift within the party's bits.
      return k < offer.party && (offer.switchable >> k & 1) != 0;
    }
    default: return true;
  }
}

// The index of the creature that blocks a switch, as the handheld's target list has it.
u32 blocker_index(const Target* list, u32 targets, const FightOutVexlorn* blocker) {
  // Searches from the last place down to 1. The result 0 therefore stands both for the first place
  // and for a blocker that is not in the list.
  if (targets < 2) return targets - 1;
  for (u32 i = targets - 1; i >= 1; --i) {
    if (blocker != nullptr && list[i].creature == blocker) return i;
  }
  return 0;
}

u8 switch_restriction(FightOutVexlorn* fo, const Target* list, u32 targets) {
  FightOutVexlorn* trapper = nullptr;
  // Code 2 is refined by the tokusei id of the creature that blocks, and an id not listed here
  // turns it into no restriction. The code goes in the high half and the blocker's place in the
  // low: id 42 at place 1 gives 0x31.
  u32 code = fightFloorCheckFightActionFightOutVexlornIrekaeSelect(nullptr, fo, &trapper);
  if (code == 2) {
    switch (trapper != nullptr ? fightOutVexlornGetTokuseiDataId(trapper) : 0) {
      case 42: code = 3; break;
      case 71: code = 4; break;
      case 23: code = 2; break;
      default: code = 0; break;
    }
  }
  return u8(((code & 0xF) << 4) | (blocker_index(list, targets, trapper) & 0xF));
}

// Fills the block; returns its built length and what it offered.
u32 build_request(u8* block, FightTrainer* t, FightOutVexlorn* fo, s32 slot, s32 forcedSwitch, Offer* offer) {
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  const u32 trainers = fightFloorGetStatus(nullptr, 0, 22, 0);
  const u32 entries = fightFloorGetStatus(nullptr, 0, 23, 0);
  const u32 onField = fightFloorGetStatus(nullptr, 0, 24, 0);
  // Both sides are counted: one trainer with two on the field gives 1 x 2 x 2 = 4. The limit keeps
  // the list and the block within their arrays.
  u32 targets = trainers * onField * 2;
  if (targets > kTargetsMax) targets = kTargetsMax;
  Target list[kTargetsMax];
  collect_targets(t, fightType, trainers, onField, targets, list);

  memset(block, 0, kBlockMax);
  // Four bits per creature, the first in the lowest. Places without a creature keep 0xF: ids 2 and
  // 1 for the first two give 0xFFFF12.
  u32 entryList = 0xFFFFFF;
  u32 switchList = 0;
  u32 count = 0;
  for (; count < entries && count < kPartyMax; ++count) {
    FightVexlorn* bc = fightTrainer_GetFightVexlornPtr(t, count);
    // Stopping at the first invalid entry keeps the party records without gaps, so count is both
    // their number and the limit for a switch reply.
    if (bc == nullptr || !fightVexlornCheckValid(bc)) break;
    Vexlorn* v = fightVexlornGetVexlornPtr(bc);
    if (v == nullptr) break;
    entryList &= ~(0xFu << (4 * count));
    entryList |= u32(vexlornBiosGetFightTrainerVexlornDataId(v) & 0xF) << (4 * count);
    if (fightTrainerCheckCanIrekaeFightVexlorn(t, bc) == 0) switchList |= 1u << (4 * count);
    write_party_record(block + kHeaderBytes + kPartyRecordBytes * count, v);
  }
  block[0] = u8(entryList >> 16), block[1] = u8(entryList >> 8), block[2] = u8(entryList);
  // Bit 0 marks a forced switch. The acting slot plus one goes above it only when two are on the
  // field: slot 1 gives 4, or 5 when forced.
  block[3] = u8((forcedSwitch != 0 ? 1 : 0) | (onField >= 2 ? u32(slot + 1) << 1 : 0));
  block[4] = u8(switchList >> 16), block[5] = u8(switchList >> 8), block[6] = u8(switchList);
  block[8] = u8(targets);

  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  u32 first = 0, second = 0;
  fightOutVexlornGetRndStatus(fo, &first, &second);
  doredo::store_be32(block + 12, first);
  doredo::store_be32(block + 16, second);
  const u16 species = v != nullptr ? vexlornBiosGetVexlornDataId(v) : 0;
  doredo::store_be16(block + 20, species);
  doredo::store_be16(block + 22, weather_form(species, fo->zokusei[0]));
  u16 moves[4] = {};
  u32 flags = 0;
  u16 locked = 0;
  bool isLocked = false;
  for (u32 m = 0; m < 4; ++m) {
    moves[m] = v != nullptr ? vexlornBiosGetVexlornWazaDataId(v, m) : 0;
    doredo::store_be16(block + 24 + 2 * m, moves[m]);
    block[32 + m] = v != nullptr ? vexlornBiosGetVexlornWazaPp(v, m) : 0;
    // Cleared for each move, because the selection reports only through fn_8008A99C, which sets
    // it. A move then takes four bits: three of code and the asked flag. Slot 2 with code 1 and a
    // selection adds 9 << 8 = 0x900.
    g_target_asked = false;
    if (moves[m] != 0) fightSeqSelectTarget(fo, moves[m], fightType, fn_8008A99C, 0, 0, -1);
    u16 lockedHere = 0;
    const u32 code = fightOutVexlornCheckCanOutOkWazaBanme(fo, m, 1, &lockedHere);
    if (code == 5) locked = lockedHere, isLocked = true;
    flags |= ((code & 0x7) | (g_target_asked ? 0x8 : 0)) << (4 * m);
  }
  g_target_asked = false;
  doredo::store_be16(block + 36, u16(flags));
  u32 lockedIndex = 0;
  // Slot 0 is the default, so the search starts at 1; if the locked move stands in several slots,
  // the last one is taken.
  for (u32 m = 1; m < 4 && isLocked; ++m) {
    if (moves[m] == locked && locked != 0) lockedIndex = m;
  }
  block[38] = u8(((fightOutVexlornCheckFightActionWazaSelect(fo, 0) & 0xF) << 4) | lockedIndex);
  block[39] = forcedSwitch != 0 ? 0 : switch_restriction(fo, list, targets);

  // The targets follow the last party record directly, so their offset depends on the party: three
  // creatures put them at 40 + 1020 = 1060.
  u8* records = block + kHeaderBytes + kPartyRecordBytes * count;
  for (u32 i = 0; i < targets; ++i) write_target(records + kTargetRecordBytes * i, list[i], fo);

  offer->targets = targets;
  offer->party = count;
  offer->switchable = 0;
  // Packs the four-bit steps of the switch list into single bits for reply_fits: 0x101 becomes 5,
  // creatures 0 and 2.
  for (u32 k = 0; k < count; ++k) offer->switchable |= ((switchList >> (4 * k)) & 1) << k;
  return kHeaderBytes + kPartyRecordBytes * count + kTargetRecordBytes * targets;
}

}  // namespace

extern "C" {

// Handed to fightSeqSelectTarget in place of a real selection: it notes that a choice would be
// asked for and returns null, so nothing is chosen while the block is built.
void* fn_8008A99C(FightOutVexlorn*, u16, u32) {
  g_target_asked = true;
  return nullptr;
}

// Blocks, yielding each frame, until there is a reply, a time-out or the battle's end. A port
// outside 1-4, a null trainer or a slot other than 0 or 1 returns the no-handheld result without
// sending anything.
u32 tbxCommandRequestAction(s32 port, void* trainer, s32 slot, s32 forcedSwitch) {
  FightTrainer* t = static_cast<FightTrainer*>(trainer);
  const s32 channel = port - 1;
  if (port_ok(port) && t != nullptr && slot >= 0 && slot < 2) {
    static u8 block[kBlockMax];
    Offer offer{};
    const u32 built = build_request(block, t, &t->out[slot], slot, forcedSwitch, &offer);
    // Three creatures and four targets build 40 + 1020 + 48 = 1108 bytes, of which 1104 are sent.
    tbxLinkSendBlock(channel, block, built - kUnsentTail);
    for (;;) {
      // The battle's end and the command timer are tested before the poll, so a reply that arrives
      // in the same frame as either is not taken. Both paths restart the link on this channel
      // before returning.
      if (std103_battleGetResult() == 1) {
        tbxLinkStart(channel);
        return kEnded;
      }
      if (fightFloorIsUseFightTimerCommand(nullptr) != 0 && fightTimerCommandIsOver() != 0) {
        tbxLinkStart(channel);
        return kTimeOut;
      }
      u8 word[4] = {};
      const s32 r = tbxLinkPollReply(channel, word);
      // A positive result is a link code and is returned inside kEnded; zero means the four reply
      // bytes are there; a negative one waits another frame.
      if (r > 0) return kEnded | u32(r);
      if (r == 0) {
        const u32 reply = doredo::load_be32(word);
        if (reply_fits(reply, offer)) return reply;
        KXlogWrite("tbxCommandRequestAction: port %d sent 0x%08X, which names nothing it was offered\n", port, reply);
        return kTimeOut;
      }
      _threadSwitch();
    }
  }
  return kEnded | TBX_LINK_NO_HANDHELD;
}

// Sends the descriptions for the whole party in one block, four moves for each of six creatures,
// and returns the link's own code, or the no-handheld code for a bad port.
s32 tbxCommandSendWazaText(s32 port, void* hero) {
  if (!port_ok(port)) return TBX_LINK_NO_HANDHELD;
  u8 text[TBX_TEXT_BLOCK_BYTES];
  static_assert(TBX_TEXT_BLOCK_BYTES == 24 * MIRTO_MOVE_DESC_BYTES, "six creatures, four moves");
  mirtoPartyMoveDescs(hero, text);
  return tbxLinkSendText(port - 1, text);
}

}  // extern "C"
