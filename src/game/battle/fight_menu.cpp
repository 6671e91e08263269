// The command and switch menus of the console-pad hero and of a handheld-linked player,
// the status windows and the message window.
#include "battle/fight_menu.h"

#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_scene.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle_internal.h"
#include "ai/trainer_ai.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "link/link.h"
#include "menu/menu.h"
#include "menu/bag_menu.h"
#include "menu/menu_fight_command.h"
#include "effect/fade.h"
#include "msg/kx_msg_text.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/move_scripts.h"
#include "records/item_data.h"
#include "records/vexlorn_dark.h"
#include "kx/kx_gfx.h"
#include "records/flags.h"
#include "records/waza_data.h"
#include "kx/data_decl.h"

using namespace battle;

namespace {

// A status window's menu id from the side layout, or 0 when the record has none.
u32 window_id(void* record, u32 fightType, u32 layoutSelector) {
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtr(2, record, fightType));
  if (side == nullptr) return 0;
  const u32 target = fightTargetGetTragetPtrToRelativeHostSideFightTargetId(record, fightType);
  const s32 parameter = fightTargetDataBiosGetBuff(fightTargetDataBiosGetPtr(u16(target)));
  if (parameter < 0) return 0;
  return fightSideGetStatus(side, side->dataId, u16(layoutSelector), u32(parameter));
}

// The trainers a side has in a fight type and the creatures each has out, at most the two
// the records hold. Only these have a side to find a status window's id through: the ids
// of the records past them are 0, so the walks over all the windows leave them out.
struct Cast {
  u32 trainers;
  u32 out;
};

Cast cast_of(u32 fightType) {
  const void* type = fightTypeDataBiosGetPtr(u16(fightType));
  const u32 trainers = fightTypeDataBiosGetTrainerNum(type);
  const u32 out = fightTypeDataBiosGetFightoutVexlornNum(type);
  return Cast{trainers < 2 ? trainers : 2, out < 2 ? out : 2};
}

// The move-target chooser of the console-pad hero.
bool g_targetAsked;

// The target menu's record lives with the module: the window reads it by its console
// address.
MenuFightTarget g_target;

}  // namespace

extern "C" {

void* _fightMenuFightTrainerTsHeroOpenMenuSubWazaSelectDefenseVexlorn(FightOutVexlorn* creature, u16, u32 fightType) {
  g_targetAsked = true;
  static const u32 ids[3] = {15, 16, 14};
  for (;;) {
    menuFightTargetSetEntries(&g_target, creature, fightType, ids, 3, fn_801F18DC(nullptr));
    const s32 choice = menuFightOpenTarget(&g_target, 0, 1);
    if (choice < 0) {
      menuFightCloseTarget(1);
      return nullptr;
    }
    if (choice > 2) continue;
    FightOutVexlorn* target = static_cast<FightOutVexlorn*>(fightTargetGetPtr(ids[choice], creature, fightType));
    if (fightOutVexlornCheckFightOut(target)) {
      menuFightCloseTarget(1);
      return target;
    }
  }
}

}  // extern "C"

namespace {

// The per-command limit, when one is in use, has run out.
bool command_over() { return fightFloorIsUseFightTimerCommand(nullptr) && fightTimerCommandIsOver(); }

// Messages of the reasons a move slot cannot be chosen (1 to 6).
constexpr u32 kBlockedMessages[7] = {0, 30205, 30206, 30207, 30208, 30395, 30305};

void show_for_64(u32 message) {
  fightMenuOpenMsg(message);
  fightMainWaitFrame(64);
  fightMenuCloseMsg();
}

// The move selection: 0 when a move action was made, 2 back to the top menu.
u32 select_move(FightOutVexlorn* fo, u16 fightType) {
  static u8 moveRecord[96];
  for (;;) {
    fightOutVexlornToMenuWazaStatus(fo, moveRecord);
    const s32 slot = menuFightOpenWaza(moveRecord, vexlornGetStatus(fo, 0, 257, 0), 1);
    if (slot < 0) {
      menuFightCloseWaza(1);
      return 2;
    }
    Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
    const u16 move = u16(vexlornGetStatus(v, 0, 127, u32(slot)));
    u16 locked = 0;
    const u32 reason = fightOutVexlornCheckCanOutOkWazaBanme(fo, u32(slot), 1, &locked);
    if (reason != 0) {
      msgctrlSetValue(17, BATTLE_A32(fo));
      msgctrlSetValue(40, BATTLE_A32(KXmsgGetKXchar(wazaGetStatus(nullptr, reason == 5 ? locked : move, 1, 0))));
      fightFloorSetStatus(nullptr, 0, 86, 0, vexlornGetStatus(v, 0, 130, 0));
      show_for_64(kBlockedMessages[reason < 7 ? reason : 6]);
      continue;
    }
    if (move == 0 || move == 357 || wazaDataBiosGetPtr(move) == nullptr) continue;
    g_targetAsked = false;
    // The choice is the player's to make (pick 1): asked without it, the target choice
    // names no creature for a one-target move in a single battle, and no move could be used.
    void* target = at<void>(fightSeqSelectTarget(
        fo, move, fightType, _fightMenuFightTrainerTsHeroOpenMenuSubWazaSelectDefenseVexlorn, 1, 0, -1));
    // In a fight-kind-16 battle with two creatures out a trainer the player always points at
    // the target, also where the move's rule chose it without asking.
    if (!g_targetAsked && fn_801F18DC(nullptr) && fightFloorGetStatus(nullptr, 0, 24, 0) > 1) {
      target = _fightMenuFightTrainerTsHeroOpenMenuSubWazaSelectDefenseVexlorn(fo, move, fightType);
    }
    if (target == nullptr) continue;
    menuFightCloseWaza(1);
    const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
    fightOutVexlornCreateFightActionAttackWaza(fo, nullptr, 19, 0, lbl_80375CA8, move, targetId, u8(slot), 0);
    return 0;
  }
}

}  // namespace

extern "C" {

FightOutVexlorn* _fightMenuFightTrainerTsHeroOpenMenuSubBallSelectTargetVexlorn(FightOutVexlorn* fo, u16 fightType) {
  FightOutVexlorn* chosen = nullptr;
  static const u32 ids[2] = {15, 16};
  for (;;) {
    menuFightTargetSetEntries(&g_target, fo, fightType, ids, 2, fn_801F18DC(nullptr));
    const s32 choice = menuFightOpenTarget(&g_target, 0, 1);
    if (choice < 0) break;
    if (choice > 1) continue;
    FightOutVexlorn* target = static_cast<FightOutVexlorn*>(fightTargetGetPtr(choice == 0 ? 15 : 16, fo, fightType));
    if (!fightOutVexlornCheckFightOut(target)) continue;
    if (vexlornIsDarkVexlorn(fightOutVexlornGetVexlornPtr(target))) {
      chosen = target;
      break;
    }
    // Only shadow creatures may be caught from another trainer.
    show_for_64(std081_flagCheckTrue(2463) ? 30466 : 30486);
  }
  menuFightCloseTarget(1);
  return chosen;
}

u32 _fightMenuFightTrainerTsHeroOpenMenuSubItem(FightTrainer* t, FightOutVexlorn* fo, u16 fightType) {
  struct Before {
    bool asleep, frozen, able;
  } before[2];
  for (u32 i = 0; i < 2; ++i) {
    FightOutVexlorn* o = &t->out[i];
    before[i] = {fightOutVexlornIsVexlornJoutaiDataId(o, 8) != 0, fightOutVexlornIsVexlornJoutaiDataId(o, 7) != 0,
                 fightVexlornCheckFightOut(at<FightVexlorn>(o->current)) != 0};
  }
  if (fightTrainerGetStatus(t, 0, 68, 0) == 0) return 2;
  const bool banner = fn_801F18DC(nullptr) != 0;
  const f32 capture = 2.0f / f32(fn_800D37CC() != 0 ? fn_800D37CC() : 60);
  // The bag reads the acting creature's party slot here and leaves the slot the item is for.
  static s32 slotWord;
  for (;;) {
    fightMenuCloseInfoMenuInline(1);
    menuCreateOffScreen(capture);
    slotWord = s32(vexlornGetStatus(at<FightVexlorn>(fo->moto), 0, 206, 0));
    const u16 item = fn_80018F88(1, &slotWord, BATTLE_A32(t));
    fightWaitFrames(10);
    const s32 bagResult = fn_80019064();
    const u32 kind = item != 0 ? itemGetStatus(nullptr, item, 2, 0) : 0;
    if (kind == 2) {
      // A cure takes effect at once: the model stops showing what it cured.
      for (u32 i = 0; i < 2; ++i) {
        FightOutVexlorn* o = &t->out[i];
        void* owner = at<void>(o->sequence);
        if (before[i].asleep && !fightOutVexlornIsVexlornJoutaiDataId(o, 8)) wazaSequenceOwnerClearState(owner, 1);
        if (before[i].frozen && !fightOutVexlornIsVexlornJoutaiDataId(o, 7)) wazaSequenceOwnerClearState(owner, 2);
      }
    }
    fightMenuOpenInfoMenu(0x80);
    if (!banner) menuFightStatusSetActive(fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fightType), 1);
    menuReleaseOffScreen(capture);
    fightWaitFrames(10);
    if (item == 0) return 2;
    u32 target = 0;
    u32 onParty = 0;
    if (kind != 1) {
      if (kind == 2) {
        wsRunEndOfTurnScript2();
        for (u32 i = 0; i < 2; ++i) {
          FightOutVexlorn* o = &t->out[i];
          if (!before[i].able && fightVexlornCheckFightOut(at<FightVexlorn>(o->current))) {
            fightOutVexlornBiosSetKizetuFlag(o, 1);
          }
        }
      }
      target = u32(slotWord);
      onParty = 1;
    } else {
      if (fightTrainerIsSelectedItemBall(t)) continue;  // one ball a turn
      FightOutVexlorn* aimed = _fightMenuFightTrainerTsHeroOpenMenuSubBallSelectTargetVexlorn(fo, fightType);
      if (aimed == nullptr) continue;
      target = fightTargetGetTragetPtrToRelativeHostSideFightTargetId(aimed, fightType);
    }
    fightOutVexlornCreateFightActionUseItem(fo, nullptr, 18, 0, lbl_80375D70, item, u16(target), bagResult, onParty);
    return 0;
  }
}

}  // extern "C"

namespace {

// The banner of a fight-kind-16 battle: the menu that goes with the trainer's status window.
u32 banner_of(FightTrainer* t, u16 fightType) {
  switch (fightMenuGetFightTrainerPtrToStatusMenuId(t, fightType)) {
    case 242: return 257;
    case 243: return 258;
    case 244: return 259;
    default: return 256;
  }
}
void open_banner(FightTrainer* t, u16 fightType) { menuOpenCustom(banner_of(t, fightType), 0, nullptr, 0, 0, 0); }
void close_banner(FightTrainer* t, u16 fightType) {
  const u32 id = banner_of(t, fightType);
  if (menuIsCheck(id)) menuCloseCustom(id, 0, 1);
}

// The party index of the battle creature a link reply names; -1 when it names none.
s32 link_switch_index(FightTrainer* t, u32 reply) {
  FightVexlorn* bc = at<FightVexlorn>(fightTrainerGetStatus(t, 0, 69, tbxCommandGetTBXChangeVexlorn(reply)));
  return fightVexlornCheckValid(bc) ? bc->entryId : -1;
}

// The creature on the field a link reply's target index names: the field slots of every
// valid trainer counted side 0 then side 1, trainer and field slot upward, each trainer
// with as many slots as creatures out per trainer, taken or not; an index past the last
// slot names the last one.
FightOutVexlorn* link_target(u32 index) {
  const u32 trainers = fightFloorGetStatus(nullptr, 0, 22, 0);
  const u32 n = fightFloorGetStatus(nullptr, 0, 24, 0);
  FightOutVexlorn* named = nullptr;
  u32 k = 0;
  for (FightSide& side : lbl_8046DD90.sides) {
    for (u32 i = 0; i < trainers && i < 2; ++i) {
      FightTrainer* t = &side.trainers[i];
      if (!fightTrainerCheckValid(t)) continue;
      for (u32 p = 0; p < n && p < 2; ++p, ++k) {
        named = &t->out[p];
        if (k == index) return named;
      }
    }
  }
  return named;
}

// A move a link reply names, with its target: true when the move action was made, false
// when the reply names no usable move or no creature to aim at.
bool link_move(FightTrainer*, FightOutVexlorn* fo, u32 reply, u32 fightType) {
  const u32 slot = tbxCommandGetWazaDataId(reply);
  if ((slot & 0x80) != 0) return false;
  const u16 move = u16(vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 127, slot));
  if (move == 0 || move == 357 || wazaDataBiosGetPtr(move) == nullptr) return false;
  void* target =
      at<void>(fightSeqSelectTarget(fo, move, fightType, _fightMenuFightTrainerHlxHeroSelectDefenseVexlorn, 0, 0, -1));
  if (target == nullptr) {
    FightOutVexlorn* named = link_target(tbxCommandGetWazaTarget(reply));
    if (named == nullptr || !fightOutVexlornCheckValid(named)) return false;
    target = named;
  }
  const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
  fightOutVexlornCreateFightActionAttackWaza(fo, nullptr, 19, 0, lbl_80375CA8, move, targetId, u8(slot), 0);
  return true;
}

void clear_waiting(FightTrainer* t) {
  for (FightOutVexlorn& fo : t->out) {
    if (fightOutVexlornCheckValid(&fo)) fightOutVexlornBiosSetKizetuFlag(&fo, 0);
  }
}

}  // namespace

extern "C" {

u32 fightMenuOpenMsg(u32 messageId) {
  if (messageId == 0) return 0;
  if (messageId > 0xFFFF) {
    OSReport("[bmsg] odd message id 0x%08X: fightMenuOpenMsg from %p\n", messageId, __builtin_return_address(0));
  }
  winMsgOpenFight(messageId, 1, 1);
  return 1;
}

u32 fightMenuOpenTrainerMsg(u32 messageId) {
  if (messageId == 0) return 0;
  winMsgOpenFightNoWait(messageId, 1, 1);
  return 1;
}

void fightMenuCloseMsg(void) { winMsgCloseFight(0); }

u32 fightMenuGetFightOutVexlornPtrToStatusMenuId(FightOutVexlorn* fo, u32 fightType) {
  return window_id(fo, fightType, 3);
}

u32 fightMenuGetFightTrainerPtrToStatusMenuId(FightTrainer* t, u32 fightType) { return window_id(t, fightType, 2); }

void fn_80265598(FightOutVexlorn* fo, u32 fightType, u8 active) {
  const u32 id = fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fightType);
  if (id == 0 || !fightOutVexlornCheckValid(fo)) return;
  // One record serves every window: the window's panel copies it when it opens or is
  // refreshed.
  static MenuVexlornStatus status;
  fightOutVexlornToMenuVexlornStatus(fo, &status);
  if (active == 0) reinterpret_cast<u8*>(&status)[22] = 0;
  menuOpenCustom(id, u32(-1), nullptr, 0, 0, 1, BATTLE_A32(&status));
}

void fightMenuStatusMenuClose(FightOutVexlorn* fo, u32 fightType, u8 wait) {
  const u32 id = fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fightType);
  if (id != 0 && menuIsCheck(id)) menuCloseCustom(id, 0, wait);
}

void fightMenuAllFightTrainerCloseStatusMenu(u8 wait) {
  const u32 type = fightFloorGetStatus(nullptr, 0, 20, 0);
  const Cast cast = cast_of(type);
  for (;;) {
    bool open = false;
    for (FightSide& side : lbl_8046DD90.sides) {
      for (u32 slot = 0; slot < cast.trainers; ++slot) {
        FightTrainer& t = side.trainers[slot];
        const u32 id = fightMenuGetFightTrainerPtrToStatusMenuId(&t, type);
        if (id != 0 && menuIsCheck(id)) {
          menuCloseCustom(id, 0, 0);
          open = true;
        }
      }
    }
    if (wait != 1 || !open) return;
    _threadSwitch();
  }
}

void fightMenuAllFightOutVexlornCloseStatusMenu(u8 wait) {
  const u32 type = fightFloorGetStatus(nullptr, 0, 20, 0);
  const Cast cast = cast_of(type);
  for (;;) {
    bool open = false;
    for (FightSide& side : lbl_8046DD90.sides) {
      for (u32 slot = 0; slot < cast.trainers; ++slot) {
        for (u32 place = 0; place < cast.out; ++place) {
          FightOutVexlorn& fo = side.trainers[slot].out[place];
          const u32 id = fightMenuGetFightOutVexlornPtrToStatusMenuId(&fo, type);
          if (id != 0 && menuIsCheck(id)) {
            menuCloseCustom(id, 0, 0);
            open = true;
          }
        }
      }
    }
    if (wait != 1 || !open) return;
    _threadSwitch();
  }
}

u32 _fightMenuFightTrainerTsHeroOpenMenuSubMain(FightTrainer* t, FightOutVexlorn* fo, u16 fightType, s32 choice) {
  switch (choice) {
    case 0: {
      const u8 forced = fightOutVexlornCheckFightActionWazaSelect(fo, 1);
      if (forced == 1) {
        msgctrlSetValue(17, BATTLE_A32(fo));
        show_for_64(30204);
        return 0;
      }
      if (forced != 0) return 0;
      return select_move(fo, fightType);
    }
    case 1:
      if (fightFloorGetStatus(nullptr, 0, 32, 0) == 1) {
        return _fightMenuFightTrainerTsHeroOpenMenuSubItem(t, fo, fightType);
      }
      show_for_64(30197);
      return 2;
    case 2: {
      const s32 index = fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(t, fo, fightType, 1, 1);
      if (index < 0) return 2;
      fightOutVexlornCreateFightAction(fo, nullptr, 9, 0, at<FightActionData>(lbl_80375D30), u32(index));
      return 0;
    }
    case 3:
      if (fightFloorGetStatus(nullptr, 0, 34, 0) == 1) {
        fightOutVexlornCreateFightAction(fo, nullptr, 8, 0, at<FightActionData>(lbl_80375D30), 0);
        return 0;
      }
      if (fightFloorGetStatus(nullptr, 0, 33, 0) == 1) {
        fightOutVexlornCreateFightAction(fo, nullptr, 10, 0, at<FightActionData>(lbl_80375D30), 0);
        return 0;
      }
      return 2;
    default: return 1;
  }
}

u8 fightMenuFightTrainerTsHeroOpenMenu(FightTrainer* t, u16 fightType, u8 cancelAllowed) {
  const u32 n = fightFloorGetStatus(nullptr, 0, 24, 0);
  const bool banner = fn_801F18DC(nullptr) != 0;
  if (banner) open_banner(t, fightType);
  // The top menu's record: the creature's nickname, the run entry and the layout.
  static MenuFightCommand command;
  bool finished = false;
  for (u32 i = 0; i < n && i < 2 && !finished;) {
    FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
    if (fo == nullptr || fightOutVexlornCheckFightActionSelect(fo, 1) == 0) {
      ++i;
      continue;
    }
    if (std103_battleGetResult() == 1) {
      fightTrainerAllInitFightActionBuff(t);
      break;
    }
    if (command_over()) {
      fightOutVexlornInitFightActionBuff(fo);
      fightTrainerTimeOutSelectFightAction(t, fo, fightType);
      ++i;
      continue;
    }
    const u32 window = fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fightType);
    if (!banner) menuFightStatusSetActive(window, 1);
    s32 cursor = 0;
    bool next = false;
    while (!next) {
      fightOutVexlornInitFightActionBuff(fo);
      fightFloorSetMenuFightAction(nullptr, fo, &command);
      command.secret = banner ? 1 : 0;
      const s32 choice = fn_80011A1C(&command, &cursor, 1);
      if (std103_battleGetResult() == 1) {
        menuFightStatusSetActive(window, 0);
        menuFightCloseTop(1);
        fightTrainerAllInitFightActionBuff(t);
        finished = true;
        break;
      }
      if (command_over() && choice < 0) {
        menuFightStatusSetActive(window, 0);
        menuFightCloseTop(1);
        fightOutVexlornInitFightActionBuff(fo);
        fightTrainerTimeOutSelectFightAction(t, fo, fightType);
        next = true;
        ++i;
        continue;
      }
      if (choice >= 0) menuFightCloseTop(1);
      const u32 answer = _fightMenuFightTrainerTsHeroOpenMenuSubMain(t, fo, fightType, choice);
      if (command_over()) {
        // The limit ran out meanwhile: the time-out chooses unless an action was made.
        if (answer != 0) fightTrainerTimeOutSelectFightAction(t, fo, fightType);
        menuFightStatusSetActive(window, 0);
        next = true;
        ++i;
      } else if (answer == 0) {
        menuFightStatusSetActive(window, 0);
        next = true;
        ++i;
      } else if (answer == 1) {
        // Back: an item chosen this turn is not given back, and the first creature only
        // leaves the menu when the caller allows it.
        if (fightTrainerIsUsedItem(t)) continue;
        if (i != 0) {
          menuFightStatusSetActive(window, 0);
          menuFightCloseTop(1);
          next = true;
          --i;
        } else if (cancelAllowed) {
          menuFightStatusSetActive(window, 0);
          menuFightCloseTop(1);
          clear_waiting(t);
          return 0;
        }
      }
    }
  }
  if (banner) close_banner(t, fightType);
  if (n == 0) return 1;
  clear_waiting(t);
  return 1;
}

void fightMenuCloseInfoMenuInline(u8 wait) {
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  const bool countDown = fightFloorIsUseFightTimerCommand(nullptr) != 0;
  const bool total = fightFloorIsUseFightTimerAll(nullptr) != 0;
  if (countDown) menuFightCloseCountDown();
  if (total) menuFightCloseTotalTimer();
  if (wait != 1) return;
  fightMenuAllFightTrainerCloseStatusMenu(1);
  fightMenuAllFightOutVexlornCloseStatusMenu(1);
  while ((countDown && menuFightCloseCheckCountDown()) || (total && menuFightCloseCheckTotalTimer())) _threadSwitch();
}

void fightMenuFightOutVexlornRenewStatusMenu(FightOutVexlorn* fo, u32 fightType, u8 active) {
  const u32 id = fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fightType);
  if (id != 0 && menuIsCheck(id)) fn_80265598(fo, fightType, active);
}

void fightMenuFightTrainerRenewStatusMenu(FightTrainer* t, u32 fightType) {
  const u32 id = fightMenuGetFightTrainerPtrToStatusMenuId(t, fightType);
  if (id == 0 || !menuIsCheck(id)) return;
  static u16 ballStatus[3];
  fightTrainerToMenuBallStatus(t, ballStatus);
  menuOpenCustom(id, 0, nullptr, 0, 0, 1, BATTLE_A32(ballStatus));
}

u32 fightMenuWazaOutMsg(u32 value, u16 moveId) {
  msgctrlSetValue(15, value);
  msgctrlSetValue(13, BATTLE_A32(KXmsgGetKXchar(wazaGetStatus(nullptr, moveId, 10, 0))));
  msgctrlSetValue(40, BATTLE_A32(KXmsgGetKXchar(wazaGetStatus(nullptr, moveId, 1, 0))));
  msgctrlSetValue(14, BATTLE_A32(KXmsgGetKXchar(wazaGetStatus(nullptr, moveId, 11, 0))));
  winMsgOpenFight(30349, 1, 1);
  return 1;
}

u32 fightMenuWazaKoukaMsg(u32 messageId, u32 value, u16 itemId) {
  msgctrlSetValue(16, value);
  msgctrlSetValue(41, BATTLE_A32(KXmsgGetKXchar(itemGetStatus(nullptr, itemId, 1, 0))));
  if (messageId == 0) return 0;
  fightMenuOpenMsg(messageId);
  return 1;
}

u8 fightMenuYesNo(void) { return std011_dialogDisplayYesNoMenu() == 0 ? 1 : 0; }

s32 fightMenuWazaWasure(void* record, u16 moveId) {
  fadeSet(3, 0.5f);
  fadeCheck(1);
  const s32 slot = menuVexlornStatusOpenWazaForget(record, moveId);
  fadeSet(2, 0.5f);
  fadeCheck(1);
  return slot == 4 ? -1 : slot;
}

void fightMenuSubMenuLvupStatus(const void* current, const void* previous, void* out) {
  if (current == nullptr || previous == nullptr || out == nullptr) return;
  for (u32 offset = 2; offset <= 12; offset += 2) {
    s16 a, b;
    memcpy(&a, bytes(current) + offset, 2);
    memcpy(&b, bytes(previous) + offset, 2);
    const s16 d = s16(a - b);
    memcpy(wbytes(out) + offset, &d, 2);
  }
}

void fightMenuOpenLevelUpStatusMenu(void* record, u8 value) {
  if (record == nullptr) return;
  *wbytes(record) = value;
  winMsgOpenLevelUpStatus(record, 1);
}

void fightMenuCloseLevelUpStatusMenu(void) { winMsgCloseLevelUpStatus(1); }

s32 fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(FightTrainer* t, FightOutVexlorn* fo, u16 fightType, u8 retry,
                                                        u8 reopen) {
  while (std103_battleGetResult() != 1) {
    if (command_over()) {
      if (reopen == 0) return fightTrainerTimeOutSelectIrekaeFightVexlorn(t);
      if (retry) return -1;
    }
    const bool banner = fn_801F18DC(nullptr) != 0;
    if (banner && reopen == 0) open_banner(t, fightType);
    if (!banner) fightMenuCloseInfoMenuInline(1);
    const s32 choice = menuFightOpenVexlorn(t, fo, fightType, retry, u8(banner));
    fightWaitFrames(10);
    if (!banner && reopen == 1) {
      fightMenuOpenInfoMenu(0x80);
      menuFightStatusSetActive(fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, fightType), 1);
    }
    if (banner && reopen == 0) close_banner(t, fightType);
    if (std103_battleGetResult() == 1) return -2;
    if (choice < 0) {
      if (command_over()) {
        if (reopen == 0) return fightTrainerTimeOutSelectIrekaeFightVexlorn(t);
        if (retry) return -1;
      }
      if (retry) return -1;
      continue;
    }
    FightVexlorn* bc = at<FightVexlorn>(fightTrainerGetStatus(t, 0, 69, u32(choice)));
    if (fightVexlornCheckValid(bc) && bc->hokaku != 1) return bc->entryId;
  }
  return -2;
}

void* _fightMenuFightTrainerHlxHeroSelectDefenseVexlorn(FightOutVexlorn*, u16, u32) { return nullptr; }

u8 fightMenuFightTrainerHlxHeroOpenMenu(FightTrainer* t, u16 fightType) {
  const u32 n = fightFloorGetStatus(nullptr, 0, 24, 0);
  const bool banner = fn_801F18DC(nullptr) != 0;
  if (banner) open_banner(t, fightType);
  const auto leave = [&]() -> u8 {
    fightTrainerAllInitFightActionBuff(t);
    if (banner) close_banner(t, fightType);
    return 0;
  };
  for (u32 i = 0; i < n && i < 2;) {
    FightOutVexlorn* fo = fightTrainerGetValidFightOutVexlornPtr(t, i);
    if (fo == nullptr || fightOutVexlornCheckFightActionSelect(fo, 1) == 0) {
      ++i;
      continue;
    }
    for (;;) {
      fightOutVexlornInitFightActionBuff(fo);
      if (std103_battleGetResult() == 1) return leave();
      if (command_over()) {
        fightTrainerTimeOutSelectFightAction(t, fo, fightType);
        ++i;
        break;
      }
      const u32 reply = menuFightOpenTBXMain(fightTrainerGetStatus(t, 0, 75, 0), t, i);
      if (std103_battleGetResult() == 1) return leave();
      const u32 action = tbxCommandGetAction(reply);
      if (action == 0) {
        if (i != 0) --i;
        break;
      }
      if (action == 1) {
        if (fightOutVexlornCheckFightActionWazaSelect(fo, 1) != 0) {
          ++i;  // the forced move is already set
          break;
        }
        if (link_move(t, fo, reply, fightType)) {
          ++i;
          break;
        }
        continue;
      }
      if (action == 2) {
        const s32 index = link_switch_index(t, reply);
        if (index < 0) continue;
        fightOutVexlornCreateFightAction(fo, nullptr, 9, 0, at<FightActionData>(lbl_80375D30), u32(index));
        ++i;
        break;
      }
      if (action == 3) {
        fightOutVexlornCreateFightAction(fo, nullptr, 8, 0, at<FightActionData>(lbl_80375D30), 0);
        ++i;
        break;
      }
      if (action == 5) return leave();
      fightTrainerTimeOutSelectFightAction(t, fo, fightType);
      ++i;
      break;
    }
  }
  if (banner) close_banner(t, fightType);
  return 1;
}

s32 fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(FightTrainer* t, u32 fightType, u32 word,
                                                         FightOutVexlorn* fo) {
  const u32 n = fightFloorGetStatus(nullptr, 0, 24, 0);
  s32 slot = -1;
  for (u32 p = 0; p < n && p < 2 && t != nullptr; ++p) {
    if (fo != nullptr && &t->out[p] == fo) slot = s32(p);
  }
  if (slot < 0) return fightTrainerAiSelectIrekaeDasuFightVexlorn(t, fightType, word, fo);
  if (std103_battleGetResult() == 1) return -2;
  if (command_over()) return fightTrainerTimeOutSelectIrekaeFightVexlorn(t);
  const bool banner = fn_801F18DC(nullptr) != 0;
  if (banner) open_banner(t, u16(fightType));
  const u32 reply = menuFightOpenTBXIrekae(fightTrainerGetStatus(t, 0, 75, 0), t, u32(slot));
  s32 chosen;
  switch (tbxCommandGetAction(reply)) {
    case 2: chosen = link_switch_index(t, reply); break;
    case 5: chosen = -2; break;
    default: chosen = fightTrainerTimeOutSelectIrekaeFightVexlorn(t); break;
  }
  if (banner) close_banner(t, u16(fightType));
  return chosen;
}

}  // extern "C"

// The creature's status window lookup is the first call of the window's activation step;
// in it the target rows' reader is the third call, after the side and the relative id.
VASK_DATA_CALLED(fightMenuGetFightOutVexlornPtrToStatusMenuId, fn_80265598, 1);
VASK_DATA_CALLED(fightTargetDataBiosGetPtr, fightMenuGetFightOutVexlornPtrToStatusMenuId, 3);
// The status window's lookup (its window helper inlined) asks first for the side's
// target, which reads the floor's role before the fight type's row, and fifth for the
// side's status, whose first call reads the side's row.
VASK_DATA_CALLED(fightTargetGetPtr, fightMenuGetFightOutVexlornPtrToStatusMenuId, 1);
VASK_DATA_CALLED(fightTypeDataBiosGetPtr, fightTargetGetPtr, 2);
VASK_DATA_CALLED(fightSideGetStatus, fightMenuGetFightOutVexlornPtrToStatusMenuId, 5);
VASK_DATA_CALLED(fightSideDataBiosGetPtr, fightSideGetStatus, 1);
