// The stat panel pair and the move offers after a level gained outside battle.
#include "menu/level_up_steps.h"

#include <string.h>

#include <initializer_list>

#include "menu/menu.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kPanelFields[6] = {135, 136, 137, 140, 138, 139};

// The panel's record: the gains flag, a spare byte and six s16 values.
void panel_record(u8* record, Vexlorn* v, const u16* before, u8 gains) {
  memset(record, 0, 14);
  record[0] = gains;
  for (int i = 0; i < 6; ++i) {
    const s16 now = s16(vexlornGetStatus(v, 0, kPanelFields[i], 0));
    const s16 value = gains != 0 ? s16(now - s16(before[i])) : now;
    memcpy(record + 2 + 2 * i, &value, 2);
  }
}

}  // namespace

extern "C" {

void levelUpTakeStats(Vexlorn* v, u16* stats) {
  for (int i = 0; i < 6; ++i) stats[i] = u16(vexlornGetStatus(v, 0, kPanelFields[i], 0));
}

void levelUpShowStats(Vexlorn* v, const u16* before, u8 field) {
  u8 record[14];
  for (const u8 gains : {u8(1), u8(0)}) {
    panel_record(record, v, before, gains);
    if (field != 0) {
      winMsgOpenLevelUpFiledStatus(record, 1);
    } else {
      winMsgOpenLevelUpStatus(record, 1);
    }
  }
  winMsgCloseLevelUpStatus(1);
}

void levelUpOfferMoves(Vexlorn* v, u8 level, s32 battleWindow, EvoForgetFunc forget) {
  u8 counter = 0;
  for (u16 move = vexlornGetOboeWazaDataId(v, level, &counter); move != 0;
       move = vexlornGetOboeWazaDataId(v, level, &counter)) {
    ++counter;
    if (vexlornSearchWazaDataId(v, move) >= 0) continue;
    u8 learned = 0;
    if (evolutionWazaLearn(v, move, &learned, battleWindow, forget, 0) == 1) vexlornWazaCreate(v, learned, move);
  }
}

}  // extern "C"
