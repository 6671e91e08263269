// The calling and copying moves' exclusion list, the AI's move predicates and collectors,
// and the random opponent.
#include "moves/fight_move_lists.h"

#include <initializer_list>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/joutai.h"
#include "kx/data_decl.h"
#include "kx/kx_math.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

extern "C" {

u16 YubihuriNGTbl[24];

}  // extern "C"

namespace {

// Whether the move is in the exclusion list, searched up to `end` (0xFFFE stops the
// copy list; a search to 0xFFFF passes the marker as an ordinary entry).
bool listed(u16 move, u16 end) {
  for (u16 id : YubihuriNGTbl) {
    if (id == end || id == 0xFFFF) return false;
    if (id == move) return true;
  }
  return false;
}

bool one_of(u16 move, std::initializer_list<u16> ids) {
  for (u16 id : ids) {
    if (id == move) return true;
  }
  return false;
}

}  // namespace

extern "C" {

u8 fightSeqMonomaneNGCheck(u16 move) { return one_of(move, {0, 355, 357}) || listed(move, 0xFFFE) ? 1 : 0; }
u8 fightSeqRendouWazaCheck(u16 move) { return one_of(move, {0, 118, 119, 214, 274, 357}) ? 1 : 0; }
u8 fn_8021901C(u16 move) {
  const u32 seq = wazaGetStatus(nullptr, move, 9, 0);
  return seq == 26 || seq == 39 || seq == 75 || seq == 145 || seq == 151 || seq == 155 ? 1 : 0;
}
u8 fn_80219270(u16 move) { return one_of(move, {0, 165, 166, 356, 357, 0xFFFF}) ? 1 : 0; }
u8 fightSeqIsEncoreNgWazaDataId(u16 move) { return one_of(move, {119, 165, 227, 0xFFFF}) ? 1 : 0; }
u8 fightSeqCheckYubiwohuruWazaDataId(u16 move) {
  if (one_of(move, {0, 355, 357})) return 0;
  return listed(move, 0xFFFF) ? 0 : 1;
}

u32 fightSeqGetTemotiVexlornNekonoteWazaDataAry(FightTrainer* trainer, u16* buffer, u32 maximum,
                                                FightOutVexlorn* creature) {
  if (buffer == nullptr) return 0;
  for (u32 i = 0; i < maximum; ++i) buffer[i] = 0;
  if (trainer == nullptr) return 0;
  u32 count = 0;
  for (FightVexlorn& bc : trainer->vexlorn) {
    if (!fightVexlornCheckValid(&bc) || !fightVexlornCheckFightOut(&bc)) continue;
    if (fightVexlornCheckMotoFightVexlorn(&bc, creature)) continue;
    for (u32 slot = 0; slot < 4; ++slot) {
      const u16 move = u16(vexlornGetStatus(&bc.buff, 0, 127, slot));
      if (move == 0 || fightSeqRendouWazaCheck(move) || listed(move, 0xFFFF)) continue;
      if (count < maximum) buffer[count++] = move;
    }
  }
  return count;
}

u32 fightAiCollectWazaTypes(FightOutVexlorn* creature, s32* out) {
  for (u32 i = 0; i < 4; ++i) out[i] = -1;
  if (creature == nullptr) return 0;
  Vexlorn* record = fightOutVexlornGetVexlornPtr(creature);
  const u32 own0 = vexlornGetStatus(creature, 0, 255, 0);
  const u32 own1 = vexlornGetStatus(creature, 0, 255, 1);
  u32 count = 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 move = u16(vexlornGetStatus(record, 0, 127, slot));
    if (move == 0 || move == 165 || move == 356) continue;
    u32 type = wazaGetStatus(nullptr, move, 3, 0);
    if (type == 9) type = (own0 == 7 || own1 == 7) ? 7 : 0;
    if (type != own0 && type != own1) out[count++] = s32(type);
  }
  return count;
}

u8 fightAiCanStealItem(FightOutVexlorn* creature) {
  if (fightFloorGetStatus(nullptr, 0, 47, 0) != 1) return 1;
  FightTrainer* trainer = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, creature);
  const bool hero = trainer != nullptr && fightTrainerIsTsHero(trainer);
  return !hero || joutaiIsJoutaiDataId(creature, 61) ? 0 : 1;
}

void* fightGetRandomOpponent(FightOutVexlorn* creature, u16, u32) {
  FightOutVexlorn* all[8] = {};
  FightOutVexlorn* others[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 0, nullptr, all);
  u32 k = 0;
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (all[i] != nullptr && all[i] != creature) others[k++] = all[i];
  }
  if (k == 0) return nullptr;
  return others[u16(KXrand()) % k];
}

}  // extern "C"

// The predicate of the moves whose sequence is one of six reads the move's sequence id
// through the field router before anything else: its first call.
VASK_DATA_CALLED(wazaGetStatus, fn_8021901C, 1);

// The exclusion list lies where its check forms its address.
VASK_DATA_SWAPPED(YubihuriNGTbl, 0, 48, 2);
VASK_DATA_AT_CODE(YubihuriNGTbl, fightSeqCheckYubiwohuruWazaDataId, "address", 0);
