// A trainer's item action in battle: the item's script by its class, the message values
// and work bytes the script shows, the run, and the item taken from the bag. Apart from
// the capture opcodes so that a battle built without the script machine may bring its own.
#include "battle/fight_capture_services.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "msg/kx_msg_engine.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "moves/fight_item_use.h"
#include "moves/fight_items.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "vask/bridge/hooks.h"

extern "C" {

u32 lbl_80375E24[8] = {0x80375E60u, 0x80375E6Au, 0x80375E6Au, 0x80375E9Fu,
                       0x80375EC7u, 0x80375EEDu, 0x80375F13u, 0x80375E60u};
u32 lbl_80375DF0[13] = {0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u,
                        0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u, 0x80375E48u};
u32 lbl_80375E44[1] = {0x80375F39u};
u32 lbl_80279E7C[9] = {};

}  // extern "C"

// The stat names' messages by stat kind.
VASK_DATA_SWAPPED(lbl_80279E7C, 0x80279E7C, 36, 4);

namespace {

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
void variant(u8 v) { wsSetWorkByte(WS_ITEM_VARIANT, v); }

// The cure item's message variant: with every major cure flag the condition the user has
// decides, else the first flag the item carries.
u8 cure_variant(const void* param, FightOutVexlorn* user) {
  if (itemParamGetSleepFlag(param) && itemParamGetPoisonFlag(param) && itemParamGetBurnFlag(param) &&
      itemParamGetFreezeFlag(param) && itemParamGetParalyzeFlag(param)) {
    if (has(user, 8)) return 5;
    if (has(user, 3) || has(user, 4)) return 4;
    if (has(user, 6)) return 3;
    if (has(user, 7)) return 2;
    if (has(user, 5)) return 1;
    return 0;
  }
  if (itemParamGetSleepFlag(param)) return 5;
  if (itemParamGetPoisonFlag(param)) return 4;
  if (itemParamGetBurnFlag(param)) return 3;
  if (itemParamGetFreezeFlag(param)) return 2;
  if (itemParamGetParalyzeFlag(param)) return 1;
  return 0;
}

// The stat item's messages: the stat it raises and by how much.
void stat_up_messages(const void* param) {
  variant(4);
  const struct {
    u8 amount;
    u8 stat;
  } ups[5] = {{itemParamGetAttackUp(param), 1},
              {itemParamGetDefenceUp(param), 2},
              {itemParamGetQuickUp(param), 3},
              {itemParamGetHitUp(param), 6},
              {itemParamGetSpAttackUp(param), 4}};
  for (const auto& up : ups) {
    if (up.amount == 0) continue;
    msgctrlSetValue(13, wsrule::message_text(lbl_80279E7C[up.stat]));
    wsSetWorkByte(WS_STAT_CHANGE_CODE, up.stat);
    if (up.amount == 1) {
      msgctrlSetValue(14, wsrule::message_text(30397));
      wsSetWorkByte(WS_STAT_MESSAGE, u8(up.stat + 14));
    } else {
      msgctrlSetValue(14, wsrule::message_text(30246));
      wsSetWorkByte(WS_STAT_MESSAGE, u8(up.stat + 38));
    }
    msgctrlSetValue(65, wsrule::message_text(30247));
    return;
  }
}

}  // namespace

extern "C" {

void fightActionUseItemMain(FightAction* action, u16 itemId) {
  FightFloor* f = floor_now();
  const u32 fightType = fightFloorGetStatus(f, 0, 20, 0);
  FightOutVexlorn* user = role(17);
  FightOutVexlorn* defender = role(18);
  FightTrainer* trainer = user != nullptr ? fightFloorGetFightOutVexlornPtrToFightTrainerPtr(f, user) : nullptr;
  void* hero = trainer != nullptr ? kx_ptr<void>(fightTrainerGetStatus(trainer, 0, 68, 0)) : nullptr;
  void* record = user != nullptr ? kx_ptr<void>(vexlornGetStatus(user, 0, 229, 0)) : nullptr;
  if (record == nullptr) return;
  // The bag row the item was taken from; a computer trainer's -1 names none.
  const s16 row = s16(itemGetStatus(record, 0, 32, 0));
  const u8 flagByte = u8(itemGetStatus(record, 0, 33, 0));

  const u8 savedStat = wsGetWorkByte(WS_STAT_CHANGE_CODE);
  const u8 savedMessage = wsGetWorkByte(WS_STAT_MESSAGE);
  const u16 cleared[3] = {46, 21, 40};
  for (u16 id : cleared) fightOutVexlornWriteJoutaiDataId(user, id);

  const void* data = itemDataBiosGetPtr(itemId);
  const void* param = data != nullptr ? itemParamGetPtr(itemDataBiosGetItemEffectParam(data)) : nullptr;
  u32 script;
  if (flagByte == 1) {
    script = lbl_80375E24[0];
  } else if (itemGetStatus(nullptr, itemId, 2, 0) == 1) {
    // The ball table has a script for ids 0-12 only; a ball past it runs the class table's
    // entry 0 rather than a word beyond the table.
    script = itemId < 13 ? lbl_80375DF0[itemId] : lbl_80375E24[0];
  } else if (itemId == 80 || itemId == 81) {
    script = lbl_80375E44[0];
  } else if (param == nullptr) {
    script = lbl_80375E24[0];
  } else {
    const u32 kind = fightSeqGetItemType(itemId);
    if (kind >= 1 && kind <= 6) {
      fightFloorSetStatus(f, 0, 75, 0, a32(user));
      variant(kind == 4 ? 5 : 0);
      if (kind == 3) variant(cure_variant(param, user));
      if (kind == 5) stat_up_messages(param);
      script = lbl_80375E24[kind];
    } else {
      script = lbl_80375E24[0];
    }
  }

  lbl_8047B614 = 0;
  msgctrlSetValue(34, wsrule::message_text(fightTrainerGetKindPrefixName(trainer)));
  const u32 name = trainer != nullptr ? fightTrainerGetNamePtr(trainer) : 0;
  msgctrlSetValue(35, name);
  msgctrlSetValue(19, name);
  msgctrlSetValue(41, data != nullptr ? wsrule::message_text(itemDataBiosGetName(data)) : 0);
  battleCameraSelect(1);

  if (flagByte != 0) {
    wsRunScript(action, script, 1);
  } else {
    fn_80265598(defender, fightType, 1);
    wsRunScript(action, script, 1);
    if (VaskHook_ItemUseKeeps == nullptr || VaskHook_ItemUseKeeps(itemId) == 0) {
      // One is used. The row may no longer hold the item when a partner's use this turn
      // emptied a row above it and the pocket closed up: then any row gives it.
      if (row < 0 || heroItemDecItemDataId(hero, itemId, 1, row) != 0) heroItemDecItemDataId(hero, itemId, 1, -1);
    }
  }

  wsSetWorkByte(WS_STAT_CHANGE_CODE, savedStat);
  wsSetWorkByte(WS_STAT_MESSAGE, savedMessage);
  wazaSequenceSysFreeAll();
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  fightMenuCloseMsg();
}

}  // extern "C"

// The item-use texts by kind: console addresses of texts in the copied region behind them.
VASK_DATA_SWAPPED(lbl_80375DF0, 0x80375DF0, 52, 4);
VASK_DATA_SWAPPED(lbl_80375E24, 0x80375E24, 32, 4);
VASK_DATA_SWAPPED(lbl_80375E44, 0x80375E44, 4, 4);
