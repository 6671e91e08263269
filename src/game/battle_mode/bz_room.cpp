// The battle-mode room's entry, start and end around the menus' flow.
#include "battle_mode/bz_room.h"

#include <string.h>

#include "battle/tool_entry.h"
#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "kx/kx_mem.h"
#include "kx/kx_sound.h"
#include "kpl/class.h"
#include "menu/menu.h"
#include "menu/menu_stack.h"
#include "effect/fade.h"
#include "records/flags.h"
#include "kx/data_decl.h"
#include "game/kx_gamedata.h"
#include "battle_mode/bz_flow.h"

namespace {

constexpr const char* kFile = "menu_bz.cpp";
constexpr u32 kBackgroundMenu = 211;
constexpr u32 kRoomModel = 0xFFE1000;

u16 s_workHandle;
MenuBZWork* s_work;
// The room's character (its id, 0 when none), kept apart from the work area's snapshot.
u32 s_roomCharacter;

}  // namespace

extern "C" {

MenuBZWork* menuBrekkatonBattleWork(void) { return s_work; }

void menuBrekkatonBattle(s32 battleMode) {
  menuBrekkatonBattleClearFlag();
  if (MenuBZBattle* s = fn_8006B5A8()) s->m_eBattleMode = battleMode;
  floorRequestChange(BZ_ROOM);
}

void menuBrekkatonBattleSetup(MenuBZBattle* s) {
  if (!menuBrekkatonBattleGetFlag()) {
    for (s32 i = 0; i < 4; ++i) {
      MenuBZPlayer* t = &s->trainers[i];
      menuBZBiosCreateTrainerHero(t, u16(4 + i));
      t->inputDevice = savedataBattleGetEntryId(i);
      t->playerId = u16(i);
      fn_8006A7F0(&s->players[i], t);
    }
    if (s->m_eBattleMode == 3) {
      menuBZ_InitMenu(175);
      s->cpuRank = 0;
    } else {
      menuBZ_InitMenu(168);
      s->cpuRank = 4;
    }
  }
  menuBrekkatonBattleClearFlag();
}

void menuBrekkatonBattleInit(void) {
  std104_soundSetBackgroundMusic(30, 0, 255);
  _flagSet(BZ_FLAG_GAME_MODE, 0);
  if (s_work != nullptr) KPL_Assert(kFile, 310, "gpMenuWork == NULL");
  s_workHandle = KXmemAlloc(sizeof(MenuBZWork), 32);
  if (s_workHandle == 0) KPL_Assert(kFile, 312, "handle");
  s_work = static_cast<MenuBZWork*>(KXmemLock(s_workHandle));
  s_roomCharacter = std112_modelGetResourceID(kRoomModel);
  cameraPlayAnime(1329, 0xFFF1800, 0, 1);
  KXscene_SetMode(4);
  MenuBZBattle* s = fn_8006B5A8();
  // The section came from a card: what the flow, the battle and the saves would stop on is
  // put right before any of them reads it.
  menuBZBattleMendSection(s);
  if (fn_800FF548() == 0) {
    toolentryDebugVexlornCreate();
    menuBrekkatonBattleSetup(s);
  }
  if (!menuBrekkatonBattleGetFlag()) s->ready = 0;
  menuOpen(kBackgroundMenu, 0);
}

void menuBrekkatonBattleExit(void) {
  fadeCheck(1);
  if (!menuBrekkatonBattleGetFlag()) {
    if (MenuBZBattle* s = fn_8006B5A8()) s->ready = 0;
    _flagSet(BZ_FLAG_GAME_MODE, 0);
  }
  menuClose(kBackgroundMenu);
  toolentryTaisenFreeVexlornData();
  if (s_roomCharacter != 0) std113_mapObjectUnk_8018db68(s_roomCharacter);
  s_roomCharacter = 0;
  if (s_work != nullptr) {
    fn_800E24B0(s_workHandle);
    KXmemFree(s_workHandle);
  }
  s_work = nullptr;
  s_workHandle = 0;
}

}  // extern "C"

// The battle modes' room record names its start, main and leave functions.
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 60, 12, "917", menuBrekkatonBattleInit);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 64, 12, "917", menuBrekkatonBattleMain);
VASK_DATA_BIND_KEYED(kx_gamedata_room_table, 76, 68, 12, "917", menuBrekkatonBattleExit);
