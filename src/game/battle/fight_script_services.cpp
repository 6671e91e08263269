// What the move scripts ask of the battle records beyond their fields: a creature's level
// and types, the types that resist an attack on it, exchanging two battle creatures and
// copying a creature on the field whole (switching), and the damage and HP rates the
// battle messages choose their words by.
#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle_internal.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

using namespace battle;

extern "C" {

u8 figthOutVexlornGetLevel(const FightOutVexlorn* fo) {
  const Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  // The cast is there because vexlornGetStatus takes a pointer that isn't const. A creature
  // without a battle copy has level 0.
  return v != nullptr ? u8(vexlornGetStatus(const_cast<Vexlorn*>(v), 0, 122, 0)) : 0;
}

u16 fightOutVexlornGetZokuseiDataId(const FightOutVexlorn* fo, u32 index) {
  return fightOutVexlornBiosGetZokuseiDataId(fo, index);
}

void fightOutVexlornSetZokuseiDataId(FightOutVexlorn* fo, u32 index, u16 type) {
  fightOutVexlornBiosSetZokuseiDataId(fo, index, type);
}

u8 fightOutVexlornIsZokuseiDataId(const FightOutVexlorn* fo, u16 type) {
  return fo != nullptr && (fightOutVexlornGetZokuseiDataId(fo, 0) == type || fightOutVexlornGetZokuseiDataId(fo, 1) == type)
             ? 1
             : 0;
}

u32 fightOutVexlornGetTeikouZokuseiDataIdAry(const FightOutVexlorn* fo, u16 attackType, s32* out) {
  // The caller's array must have room for FIGHT_TEIKOU_ZOKUSEI_MAX entries. All are set to -1 even
  // when there is no creature, so the entries after the returned count read as none.
  for (u32 i = 0; i < FIGHT_TEIKOU_ZOKUSEI_MAX; ++i) out[i] = -1;
  if (fo == nullptr) return 0;
  u32 count = 0;
  for (u16 type = 0; type < FIGHT_TEIKOU_ZOKUSEI_MAX; ++type) {
    // Types the creature already has are left out. The rest are kept, in rising order, when their
    // matchup against the attack is 66 or 67.
    if (fightOutVexlornIsZokuseiDataId(fo, type)) continue;
    const u16 matchup = zokuseiGetWazaJoutai(attackType, type);
    if (matchup == 66 || matchup == 67) out[count++] = type;
  }
  return count;
}

// Exchanges the whole records byte by byte. The addresses stay put, so a pointer to a finds b's
// creature afterwards.
void fightVexlornBiosSwap(FightVexlorn* a, FightVexlorn* b) {
  if (a == nullptr || b == nullptr) return;
  FightVexlorn held;
  memcpy(&held, a, sizeof held);
  memcpy(a, b, sizeof held);
  memcpy(b, &held, sizeof held);
}

void fightOutVexlornBiosCopy(FightOutVexlorn* dst, const FightOutVexlorn* src) {
  // The same record for both is turned away because memcpy must not be given overlapping memory.
  // The copy includes the sequence field, so afterwards both records name the same owner and only
  // one of them may free it.
  if (dst == nullptr || src == nullptr || dst == src) return;
  memcpy(dst, src, sizeof *dst);
}

// Gives the highest share of starting HP, in percent, that this creature has taken from a valid
// target: 30 damage against a start of 120 is 3000 / 120 = 25. Without a valid target the answer
// is -1, which differs from 0 for no damage.
s32 fightFloorGetEnemyFightSideManyDamageHpRate(FightFloor*, FightOutVexlorn* fo) {
  if (fo == nullptr) return -1;
  s32 best = -1;
  for (u32 i = 0; i < 4; ++i) {
    const FightOutVexlornEnemy* e = fightOutVexlornBiosGetFightOutVexlornEnemyPtr(fo, i);
    const u32 target = fightOutVexlornEnemyBiosGetTargetFightOutVexlornPtr(e);
    if (target == 0 || !fightOutVexlornCheckValid(at<FightOutVexlorn>(target))) continue;
    const u32 start = fightOutVexlornEnemyBiosGetInitHp(e);
    const s32 rate = s32(u32(fightOutVexlornEnemyBiosGetDamage(e)) * 100 / (start != 0 ? start : 1));
    if (rate > best) best = rate;
  }
  return best;
}

s32 fightFloorGetEnemyFightSideLittleNokoriHpRate(FightFloor* floor, FightOutVexlorn* fo) {
  if (fo == nullptr) return -1;
  FightOutVexlorn* others[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor, 1, 2, fo, others);
  s32 least = -1;
  for (u32 i = 0; i < n && i < 8; ++i) {
    Vexlorn* v = fightOutVexlornGetVexlornPtr(others[i]);
    if (v == nullptr) continue;
    const u32 maximum = vexlornGetMaxHpWaruValue(v, 1);
    const s32 rate = s32(vexlornGetNowHpWaruValue(v, 1) * 100 / (maximum != 0 ? maximum : 1));
    // The negative start value means that nothing has been measured yet, so the first creature is
    // always taken. The division drops the remainder: 1 HP of 300 gives 0, so a rate of 0 doesn't
    // prove that a creature has no HP left.
    if (least < 0 || rate < least) least = rate;
  }
  return least;
}

}  // extern "C"
