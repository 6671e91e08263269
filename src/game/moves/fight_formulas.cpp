// The exported power and damage formulas of the moves without a fixed power.
#include "moves/fight_formulas.h"

#include "kx/data_decl.h"

#include "records/vexlorn.h"
#include "records/waza_data.h"

extern "C" {

u16 KetaguriTbl[12];
u8 JitabataTbl[12];

u16 fightSeqGetKetaguriIryoku(u16 weight) {
  for (u32 i = 0; i < 6; ++i) {
    const u16 threshold = KetaguriTbl[i * 2];
    if (threshold == 0xFFFF) break;
    if (threshold > weight) return KetaguriTbl[i * 2 + 1];
  }
  return 120;
}

u8 fightSeqGetJitabataIryoku(u16 hp, u16 maxHp) {
  // A maximum HP of 0 from a damaged record divides as 1.
  u8 key = u8(u32(hp) * 48 / (maxHp != 0 ? maxHp : 1));
  if (key == 0 && hp > 0) key = 1;
  u32 i = 0;
  while (i < 5 && JitabataTbl[i * 2] < key) ++i;
  return JitabataTbl[i * 2 + 1];
}

s32 fightSeqGetOngaeshiIryoku(u16 friendship) { return (2550 - 10 * s32(friendship)) / 25; }

u16 fightAiScale10Div25(u16 value) { return u16(u32(value) * 10 / 25); }

u32 fn_80216CF8(u16 moveId, u16 attackerSpecies, u8 level, u16 defenderSpecies) {
  const s32 attack = s32(vexlornGetStatus(nullptr, attackerSpecies, 4, 0));
  s32 defense = s32(vexlornGetStatus(nullptr, defenderSpecies, 5, 0));
  if (defense <= 0) defense = 1;
  const s32 power = s32(wazaGetStatus(nullptr, moveId, 7, 0));
  const s32 levelFactor = s32(level) * 2 / 5 + 2;
  return u32(attack * levelFactor * power / defense / 50 + 2);
}

}  // extern "C"

// The two power tables lie where their formulas form their addresses.
VASK_DATA_SWAPPED(KetaguriTbl, 0, 24, 2);
VASK_DATA_AT_CODE(KetaguriTbl, fightSeqGetKetaguriIryoku, "address", 0);
VASK_DATA_PLAIN(JitabataTbl, 0, 12);
VASK_DATA_AT_CODE(JitabataTbl, fightSeqGetJitabataIryoku, "address", 0);
