// Move learning and the evolution scene's cancel choice.
#include "field/evolution.h"
#include "field/gift.h"

#include "battle/fight_menu.h"
#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "menu/menu.h"
#include "menu/win_msg.h"
#include "records/vexlorn_grow.h"

extern "C" {
// Zero means no table is present: row() in the scene then returns null, and
// pc_evolution_skip_sequence answers 1.
u32 lbl_8027A488 = 0;
u32 lbl_8027A4B0 = 0;
// Kept here, beside the scenes' tables, so that the gift scene's opener and the scene link
// apart.
s32 d2presentMode = 0;
}

// The evolution's move sequences (five entries of 8 bytes) and the closing animations by
// time (three of 8), read big-endian at their console addresses.
VASK_DATA_COPY(0x8027A488, 64, 0);
VASK_DATA_ADDRESS(lbl_8027A488, 0x8027A488);
VASK_DATA_ADDRESS(lbl_8027A4B0, 0x8027A4B0);

namespace {

constexpr u32 kValueName = 50;
constexpr u32 kValueMove = 57;
constexpr u32 kValueNumber = 93;

// Only the field window is closed here; the battle branch leaves its window open.
void show(u32 id, s32 battleWindow) {
  if (battleWindow != 0) {
    winMsgOpen(2, id, 1, 0);
  } else {
    winMsgOpenField(id, 1, 0);
    winMsgCloseField(1);
  }
}

// Both menus answer 0 for yes, hence the comparisons.
bool ask(u32 id, s32 battleWindow) {
  if (battleWindow != 0) {
    winMsgOpen(2, id, 0, 0);
    return fightMenuYesNo() == 0;
  }
  winMsgOpenField(id, 0, 0);
  const bool yes = std011_dialogDisplayYesNoMenu() == 0;
  winMsgCloseField(1);
  return yes;
}

}  // namespace

extern "C" {

// Reports the outcome without writing the move into the record: on 1 the caller must store it at
// *slot, and on 0 *slot is untouched.
u32 evolutionWazaLearn(Vexlorn* r, u16 move, u8* slot, s32 battleWindow, EvoForgetFunc forget, u32 argument) {
  if (r == nullptr) return 0;
  // Takes the lowest empty slot, so with moves in 0 and 1 the answer is 2 and nothing is asked.
  for (u32 s = 0; s < 4; ++s) {
    if (vexlornBiosGetVexlornWazaDataId(r, s) != 0) continue;
    soundPlayFanfare(1226, 0, 255);
    msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(r));
    msgctrlSetValue(kValueMove, move);
    show(16957, battleWindow);
    if (slot != nullptr) *slot = u8(s);
    return 1;
  }
  for (;;) {
    msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(r));
    msgctrlSetValue(kValueMove, move);
    if (ask(16963, battleWindow)) {
      // With no callback the choice is 0, so the first move gives way.
      const u32 chosen = forget != nullptr ? forget(r, move, argument) : 0;
      // cbWazaForget returns 255 when no move was picked, which fails here and leads to the
      // give-up question.
      if ((chosen & 0x80u) == 0 && chosen < 4) {
        msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(r));
        msgctrlSetValue(kValueNumber, 1128);
        // Still the old move, since the record has not been changed.
        msgctrlSetValue(kValueMove, vexlornBiosGetVexlornWazaDataId(r, chosen));
        show(16968, battleWindow);
        soundPlayFanfare(1226, 0, 255);
        msgctrlSetValue(kValueName, vexlornBiosGetNicknamePtr(r));
        msgctrlSetValue(kValueMove, move);
        show(16957, battleWindow);
        if (slot != nullptr) *slot = u8(chosen);
        return 1;
      }
    }
    // Any answer but yes starts over from the first question.
    if (ask(16962, battleWindow)) break;
  }
  show(16961, battleWindow);
  return 0;
}

// Each row holds a time limit, then a sequence index. With limits 200 and 300, time 200 picks row
// 0, 250 row 1 and 301 row 2.
s32 pc_evolution_skip_sequence(u32 time) {
  if (lbl_8027A4B0 == 0) return 1;
  const u8* rows = reinterpret_cast<const u8*>(uintptr_t(lbl_8027A4B0));
  // The last row catches every later time; its own limit is never read.
  u32 row = 2;
  if (time <= doredo::load_be32(rows)) {
    row = 0;
  } else if (time <= doredo::load_be32(rows + 8)) {
    row = 1;
  }
  return s32(doredo::load_be32(rows + 8 * row + 4));
}

}  // extern "C"
