// Opening and closing the battle command menus (top, move, target) and the switch's party
// choice for the engine's selection thread. Apart from their handlers so that the battle tests can replace
// exactly these.
#include <initializer_list>

#include "battle/fight_data.h"
#include "battle/fight_vexlorn.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_fight_secret.h"
#include "menu/party_menu.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/video.h"

namespace {

constexpr u32 kSecretTop = MENU_FIGHT_SECRET_TOP, kSecretWaza = MENU_FIGHT_SECRET_WAZA,
              kSecretParty = MENU_FIGHT_SECRET_PARTY, kSecretTarget = MENU_FIGHT_SECRET_TARGET;

u32 arg(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }

void close_if_open(u32 id, u32 mode) {
  if (menuIsCheck(id) != 0) menuCloseCustom(id, mode, 0);
}

// A refused move stays on screen until A or B is newly pressed on the first controller, or,
// in the secret layout, until the command's time is over or the battle is decided.
void wait_for_answer() {
  for (;;) {
    const MenuKeyInfo* k = windowGetPortKeyInfo(0x01);
    if (k != nullptr && (k->pressedKeys & 0x0030) != 0) return;
    if (menuFightSecretGivesUp() != 0) return;
    _threadSwitch();
  }
}

u8 out_per_trainer(u32 fightType) {
  return fightTypeDataBiosGetFightoutVexlornNum(fightTypeDataBiosGetPtr(u16(fightType)));
}

// After a creature is chosen in a battle with several creatures out, the player points at
// the field (the two opponents and the partner); backing out there chooses again.
// The record lives with the module: the window reads it by its console address.
MenuFightTarget g_switchTarget;

bool point_at_field(FightOutVexlorn* creature, u32 fightType, u8 secret) {
  static const u32 kIds[3] = {15, 16, 14};
  menuFightTargetSetEntries(&g_switchTarget, creature, fightType, kIds, 3, secret);
  const s32 choice = menuFightOpenTarget(&g_switchTarget, 0, 1);
  close_if_open(MENU_FIGHT_TARGET, 0);
  close_if_open(kSecretTarget, 0);
  return choice != -1;
}

}  // namespace

extern "C" {

s32 fn_80011A1C(void* record, s32* cursor, u32 wait) {
  const MenuFightCommand* c = static_cast<const MenuFightCommand*>(record);
  const u32 menu = c != nullptr && c->secret != 0 ? kSecretTop : u32(MENU_FIGHT_TOP);
  if (pc_vi_frame_times_active()) OSReport("[frametime] battle command menu opens (menu 0x%X)\n", menu);
  for (;;) {
    const s32 result = s32(menuOpenCustom(menu, 0, reinterpret_cast<u32*>(cursor), 0, wait, 1, arg(record)));
    if (result != 3 || c == nullptr || c->fourCommands != 0) return result;
    close_if_open(MENU_FIGHT_TOP, 0);
    close_if_open(kSecretTop, 0);
    u32 at = 0;
    const s32 answer = s32(menuOpenCustom(MENU_FIGHT_KOUSAN, 0, &at, 0, 1, 0));
    close_if_open(MENU_FIGHT_KOUSAN, 0);
    if (answer == MENU_FIGHT_KOUSAN_YES) return 3;
  }
}

void menuFightCloseTop(u32 mode) {
  close_if_open(MENU_FIGHT_TOP, mode);
  close_if_open(kSecretTop, mode);
}

s32 menuFightOpenWaza(void* record, u32 cursor, u32 wait) {
  MenuFightWazaStatus* s = static_cast<MenuFightWazaStatus*>(record);
  const u32 menu = s != nullptr && s->secret != 0 ? kSecretWaza : u32(MENU_FIGHT_WAZA);
  s32 result = -1;
  for (;;) {
    winSeqSetMenu(s32(menu), 30);
    result = s32(menuOpenCustom(menu, 0, kx_ptr<u32>(cursor), 0, wait, 1, arg(record)));
    if (result < 0) break;
    const u32 refusal = _menuFightIsUse(s, result);
    if (refusal == 0) break;
    menuFightCloseWaza(0);
    winMsgOpenFight(refusal, 1, 1);
    wait_for_answer();
    winMsgCloseFight(1);
  }
  winSeqSetMenu(s32(menu), 32);
  return result;
}

void menuFightCloseWaza(u32 mode) {
  for (u32 id : {u32(MENU_FIGHT_WAZA), 249u, 250u, kSecretWaza}) close_if_open(id, mode);
}

s32 menuFightOpenTarget(void* record, u32 cursor, u32 wait) {
  const MenuFightTarget* t = static_cast<const MenuFightTarget*>(record);
  if (t != nullptr && t->secret != 0) {
    return s32(menuOpenCustom(kSecretTarget, 0, kx_ptr<u32>(cursor), 0, wait, 1, arg(record)));
  }
  for (s16 item = 4696; item <= 4699; ++item) menuItemBiosSetSelectFlag(item, 0);
  for (s32 i = 0; t != nullptr && i < 4; ++i) {
    if (const s16 item = menuFightTargetItem(t->entries[i].position)) menuItemBiosSetSelectFlag(item, 1);
  }
  const s16 start = menuFightTargetStartItem();
  menuOpenCustom(MENU_FIGHT_TARGET, 0, kx_ptr<u32>(cursor), 0, 0, 1, arg(record));
  const s32 position = start != 0 ? menuGetCursorFromItemID(MENU_FIGHT_TARGET, start) : 0;
  menuSetCursor(MENU_FIGHT_TARGET, position < 0 ? 0 : position);
  if (wait == 0) return -1;
  windowCheckCursor(MENU_FIGHT_TARGET, 1);
  const s32 item = windowGetValue(MENU_FIGHT_TARGET);
  return menuFightTargetIndex(t, item);
}

s32 menuFightOpenVexlorn(void* trainer, void* creature, u32 fightType, u8 cancelAllowed, u8 secret) {
  const u8 outs = out_per_trainer(fightType);
  if (secret == 0) return s32(menuVexlornOpenFight(outs, cancelAllowed, u32(arg(trainer)), u32(arg(creature))));
  FightOutVexlorn* fo = static_cast<FightOutVexlorn*>(creature);
  for (;;) {
    winSeqSetMenu(s32(kSecretParty), 30);
    const s32 slot =
        s32(menuOpenCustom(kSecretParty, 0, nullptr, 0, 1, 3, arg(trainer), arg(creature), u32(cancelAllowed)));
    winSeqSetMenu(s32(kSecretParty), 32);
    if (slot == -1) {
      close_if_open(kSecretParty, 0);
      return -1;
    }
    if (menuVexlornCheckVexlornChange(u32(arg(creature)), u32(arg(trainer)), slot) == 0) continue;
    if (cancelAllowed != 0 && outs > 1 && !point_at_field(fo, fightType, secret)) continue;
    close_if_open(kSecretParty, 0);
    return slot;
  }
}

void menuFightCloseTarget(u32 mode) {
  close_if_open(MENU_FIGHT_TARGET, mode);
  close_if_open(kSecretTarget, mode);
}

}  // extern "C"
