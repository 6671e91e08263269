// The battle modes' card writes, the position memo and the gift receipt.
#include "battle_mode/bz_save.h"

#include <string.h>

#include "battle/fight_dark.h"
#include "battle_mode/battle_mode.h"
#include "field/floor.h"
#include "field/gift.h"
#include "field/hero_move.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "menu/menu_stack.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/card_task.h"

namespace {

// Writes the battle modes' state to the card and settles the coupon gift. prepare_for_card
// normalises a few section fields for the card's image; write_prepared then puts the whole body
// back from a copy, while the gift path puts back those fields alone so that the gift survives.
// menuSaveLoadSaveGame fills the resume header and the position memo and raises backupDirty before
// writing, since the card's image has to contain all three.
constexpr const char* kFile = "menu_saveload.cpp";
// The order must match the flags[] pointers in menuSaveLoadStorePosition; the field names are the
// numbers in hex, as 0xAFC = 2812 for flagAfc.
constexpr u32 kMemoFlags[4] = {2812, 2813, 2833, 3553};
constexpr u32 kFlagGiftSeen = 1144;
constexpr u32 kFlagGiftPending = 2813;

u8* body() { return static_cast<u8*>(savedataBiosGetNowSavedataPtr()); }
MenuBZBattle* section() { return fn_8006B5A8(); }

// What the card's copy changes, so that it can be put back where the body stays.
struct Prepared {
  u16 players[4];
  u16 trainers[4];
  u8 ready;
  u32 gameMode;
};

// Player ids become their own index, so {7, 3, 0, 1} goes to the card as {0, 1, 2, 3}. A caller
// that does not copy the whole body back must keep the result for restore_prepared.
Prepared prepare_for_card() {
  MenuBZBattle* s = section();
  Prepared p{};
  for (u16 i = 0; i < 4; ++i) {
    p.players[i] = s->players[i].playerId;
    p.trainers[i] = s->trainers[i].playerId;
    s->players[i].playerId = i;
    s->trainers[i].playerId = i;
  }
  p.ready = s->ready;
  s->ready = 0;
  p.gameMode = std082_flagGetValue(BZ_FLAG_GAME_MODE);
  _flagSet(BZ_FLAG_GAME_MODE, 0);
  return p;
}

void restore_prepared(const Prepared& p) {
  MenuBZBattle* s = section();
  for (u32 i = 0; i < 4; ++i) {
    s->players[i].playerId = p.players[i];
    s->trainers[i].playerId = p.trainers[i];
  }
  s->ready = p.ready;
  _flagSet(BZ_FLAG_GAME_MODE, p.gameMode);
}

// Copy, prepare, write, copy back: the body leaves exactly as it came.
bool write_prepared(s32 task) {
  u8* copy = static_cast<u8*>(menuCommonAlloc(SAVEDATA_SIZE));
  memcpy(copy, body(), SAVEDATA_SIZE);
  // The result can be dropped, because the copy made above puts everything back, after a failed
  // write too.
  prepare_for_card();
  const s32 state = memcardExecTask(task, 2, 0);
  memcpy(body(), copy, SAVEDATA_SIZE);
  menuCommonFree(copy);
  return state == 4;
}

// Answer 0 counts as yes. The message window stays open, so the caller has to close it.
bool ask(u32 message, s32 cursor) {
  winMsgOpen(2, message, 1, 0);
  return menuSubOpenYesNo(0, -1, -1, cursor) == 0;
}

}  // namespace

extern "C" {

void menuSaveLoadStorePosition(TbxConvPlayerMemo* m) {
  KXvec pos, rot;
  heroMoveGetHeroPos(&pos);
  heroMoveGetHeroRot(&rot);
  m->posX = pos.x;
  m->posY = pos.y;
  m->posZ = pos.z;
  m->rotX = rot.x;
  m->rotY = rot.y;
  m->rotZ = rot.z;
  m->roomId = s32(std092_getCurrentRoomID());
  m->prevFloorId = s32(floorGetPrevFloorID());
  m->valid = 1;
  s32* flags[4] = {&m->flagAfc, &m->flagAfd, &m->flagB11, &m->flagDe1};
  for (u32 i = 0; i < 4; ++i) *flags[i] = s32(std082_flagGetValue(kMemoFlags[i]));
}

s32 menuSaveLoadCommitA(void) {
  // With card writing off, nothing is written and the call still reports success.
  if (fn_8006A76C()) return 0;
  return write_prepared(BZ_CARD_TASK_GAME) ? 0 : -1;
}

s32 fn_80088D84(void) { return menuSaveLoadCommitA(); }

s32 fn_800889A4(void) { return write_prepared(BZ_CARD_TASK_REGISTRATION) ? 0 : -1; }

s32 fn_80088964(void) { return write_prepared(BZ_CARD_TASK_RULES) ? 0 : -1; }

s32 menuSaveLoadSaveGame(s32 capture) {
  MenuBZBattle* s = section();
  if (s->backupDirty) KPL_Assert(kFile, 140, "!savedataBattleGetFlagC98B(pBattle)");
  memcpy(s->resumeHeader, s, sizeof s->resumeHeader);
  if (capture) {
    if (s->m_eBattleMode != 1) KPL_Assert(kFile, 150, "m_eBattleMode == BATTLEMODE_TORNHELM100");
    menuSaveLoadStorePosition(&s->positionMemo);
  } else if (s->m_eBattleMode == 1) {
    // Keeps the position stored by an earlier capture and just marks it valid.
    s->positionMemo.valid = 1;
  } else {
    memset(&s->positionMemo, 0, sizeof s->positionMemo);
  }
  // Has to precede the write to reach the card; a failed write takes it back.
  s->backupDirty = 1;
  if (fn_8006A76C()) return 0;
  if (!write_prepared(BZ_CARD_TASK_GAME)) {
    section()->backupDirty = 0;
    return -1;
  }
  return 0;
}

s32 menuSaveLoadReceiveGift(void) {
  if (fn_8006A76C() || savedataBattleGetSavedHeroKind() != 0 || !fn_801EE398() ||
      !std081_flagCheckTrue(kFlagGiftSeen) || std081_flagCheckTrue(kFlagGiftPending)) {
    return 0;
  }
  // Taken before the gift is given, so a refusal or an abandoned write can undo it.
  u8* before = static_cast<u8*>(menuCommonAlloc(SAVEDATA_SIZE));
  memcpy(before, body(), SAVEDATA_SIZE);
  const s32 given = std217_playerReceiveGiftVexlorn(4);
  if (given == -2) {
    d2presentOpen(2);
    memcpy(body(), before, SAVEDATA_SIZE);
    menuCommonFree(before);
    return 0;
  }
  d2presentOpen(given == -1 ? 1 : 0);
  heroAddVexlcoupon(nullptr, savedataBattleGetCouponRun());
  savedataBattleSetCouponRun(0);
  _flagSet(kFlagGiftPending, 0);
  for (;;) {
    if (ask(15415, 0)) {
      // The receipt stays in memory; only the card's copy is prepared.
      const Prepared p = prepare_for_card();
      const s32 state = memcardExecTask(BZ_CARD_TASK_GIFT, 2, 0);
      restore_prepared(p);
      // State 5 also ends the gift here, whereas write_prepared accepts 4 alone.
      if (state == 4 || state == 5) {
        winMsgClose(1);
        menuCommonFree(before);
        return 1;
      }
    }
    if (ask(15375, 1)) break;
  }
  winMsgClose(1);
  memcpy(body(), before, SAVEDATA_SIZE);
  // The snapshot predates the payout and brings the old coupon count back, so it is cleared again.
  savedataBattleSetCouponRun(0);
  menuCommonFree(before);
  return 0;
}

}  // extern "C"
