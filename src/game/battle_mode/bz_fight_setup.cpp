// Turning the battle-mode section into a ready fight: the encounter record's music, floor,
// fight kind, introduction and trainer layout, the opponent of a course or the mountain
// (raised to the player's level there), the random teams of the computer mode, and the
// trainers in battle order.
#include "battle_mode/bz_fight.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle_mode/bz_save.h"
#include "doredo/byte_order.hpp"
#include "field/field_natives.h"
#include "field/floor.h"
#include "kx/kx_math.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "msg/kx_msg_text.h"
#include "records/flags.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

extern "C" {
u32 menu_bz_trainer_data, menu_bz_trainer_data_number;
u8 kx_gamedata_bz_trainers[BZ_TRAINER_DATA_ROOM * 2];
}

namespace {

constexpr const char* kFile = "menu_bz_battle.cpp";

constexpr u32 kRotatingMusic[3] = {31, 32, 33};
constexpr u16 kCourseFloor[BZ_COURSE_COUNT] = {43, 44, 45, 48, 47, 48, 42};
constexpr u32 kIntro[8] = {149, 150, 151, 152, 153, 154, 156, 155};
constexpr u8 kCpuPicks[2][4][8] = {
    {{88, 91, 92, 93, 94, 96, 97, 99},
     {62, 64, 65, 66, 67, 68, 69, 70},
     {39, 40, 42, 45, 47, 49, 50, 55},
     {3, 4, 6, 7, 8, 9, 12, 15}},
    {{84, 85, 86, 88, 90, 92, 95, 97},
     {48, 46, 49, 53, 54, 59, 66, 72},
     {13, 14, 15, 18, 19, 22, 23, 25},
     {1, 2, 4, 5, 6, 7, 8, 9}},
};
constexpr u32 kCpuNames[3] = {12030, 12031, 12032};

// Advances on every use of the rotating music, for the whole run of the program.
u32 s_musicTurn;

// The player's team of the computer mode, built in the program's own memory (below 4 GB).
alignas(32) u8 s_teamHero[HERO_SAVE_SIZE];

u16 trainer_entry(u32 index) {
  // A table the start-up fill has not written has no rows: every index is past its count.
  const u32 rows = menu_bz_trainer_data != 0 ? menu_bz_trainer_data_number : 0;
  if (index >= rows) {
    KPL_Assert(kFile, 412, "index < BZ_TRAINER_DATA_NUM");
    return 0;
  }
  return doredo::load_be16(kx_ptr<u8>(menu_bz_trainer_data) + index * 2);
}

u32 music(const MenuBZBattle* s) {
  const s32 count = s->m_nBattleCount;
  switch (s->m_eBattleMode) {
    case 0:
      if (count <= 6) return 31;
      return s->m_eBrekkaton == 0 || s->m_eBrekkaton == 1 || s->m_eBrekkaton == 2 || s->m_eBrekkaton == 4 ? 32 : 33;
    case 1:
      if (count <= 29) return 26;
      if (count <= 59) return 23;
      if (count <= 98) return 24;
      return 981;
    default: {
      const u32 id = kRotatingMusic[s_musicTurn];
      s_musicTurn = (s_musicTurn + 1) % 3;
      return id;
    }
  }
}

u16 floor_of(const MenuBZBattle* s) {
  const s32 count = s->m_nBattleCount;
  if (s->m_eBattleMode == 1 && s->m_eBrekkaton == BZ_COURSE_MOUNTAIN) {
    if (count <= 29) return 40;
    if (count <= 59) return 41;
    if (count <= 98) return 42;
    return 46;
  }
  if (u32(s->m_eBrekkaton) >= BZ_COURSE_COUNT) {
    KPL_Assert(kFile, 240, "m_eBrekkaton < BREKKATON_MAX");
    return 0;
  }
  return kCourseFloor[s->m_eBrekkaton];
}

u8 trainer_layout(s32 type, s32 n) {
  if (n == 6) return type == 1 ? 1 : type == 2 ? 2 : 0;
  const s32 expected = type == 1 ? 4 : type == 2 ? 2 : 3;
  if (n != expected) KPL_Assert(kFile, 300, "nEntryNum");
  return type == 1 ? 5 : type == 2 ? 6 : 4;
}

u16 opponent_of(const MenuBZBattle* s) {
  if (s->m_eBattleType == 2) return 0;
  const s32 count = s->m_nBattleCount;
  if (s->m_eBrekkaton >= 0 && s->m_eBrekkaton <= 5) {
    if (count > 7) return 0;
    return trainer_entry(u32(s->m_eBrekkaton * 16 + s->m_eBattleType * 8 + count));
  }
  if (count > 99) return 0;
  return trainer_entry(u32(96 + s->m_eBattleType * 100 + count));
}

void clear_items(void* hero) {
  for (u32 slot = 0; slot < 6; ++slot) {
    if (Vexlorn* v = heroBiosGetVexlornPtr(hero, slot)) vexlornBiosSetItemDataId(v, 0);
  }
}

// The mountain's opponent fights at the player's best level at least.
void raise_opponent(MenuBZPlayer* player, MenuBZPlayer* opponent) {
  u32 best = 0;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(player->rental, slot);
    if (v != nullptr && vexlornCheckValid(v) && vexlornBiosGetLevel(v) > best) best = vexlornBiosGetLevel(v);
  }
  if (best > 100) best = 100;
  for (u32 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(opponent->rental, slot);
    if (v == nullptr || !vexlornCheckValid(v) || vexlornBiosGetLevel(v) >= best) continue;
    const u8 grow = vexlornDataBiosGetGrowDataId(vexlornDataBiosGetPtr(vexlornBiosGetVexlornDataId(v)));
    vexlornBiosSetExp(v, vexlornGrowDataBiosGetExp(vexlornGrowDataBiosGetPtr(grow), best));
    vexlornResetBasisStatus(v);
  }
  memcpy(opponent->hero, opponent->rental, HERO_SAVE_SIZE);
}

u8 cpu_pick(const MenuBZBattle* s) { return kCpuPicks[s->m_eBattleType][s->cpuRank][KXrand() & 7]; }

u16 cpu_team(const MenuBZBattle* s, u8 pick) {
  if (pick < 1 || pick > 100) return 0;
  return trainer_entry(u32(pick - 1) + u32(s->m_eBattleType) * 100 + 96);
}

void random_teams(MenuBZBattle* s) {
  if (s->m_eBattleType != 0 && s->m_eBattleType != 1) {
    KPL_Assert(kFile, 520, "m_eBattleType != BATTLETYPE_MULTI");
    return;
  }
  if (u32(s->cpuRank) > 3) {
    KPL_Assert(kFile, 522, "cpuRank < 4");
    return;
  }
  const u8 first = cpu_pick(s);
  u8 second = cpu_pick(s);
  while (second == first) second = cpu_pick(s);
  const s32 port0 = savedataBattleGetEntryId(0);

  MenuBZPlayer* opponent = &s->trainers[1];
  menuBZBiosCreateTrainerHero(opponent, cpu_team(s, first));
  opponent->inputDevice = 0;
  clear_items(opponent->hero);
  clear_items(opponent->rental);

  heroInit(s_teamHero);
  fightTrainerCreateFightTrainerDataIdToHero(cpu_team(s, second), u32(port0), s_teamHero);
  heroBiosSetNamePtr(s_teamHero, KXmsgGetKXchar(kCpuNames[(KXrand() & 0xFFFF) % 3]));
  clear_items(s_teamHero);
  MenuBZPlayer* player = &s->trainers[0];
  menuBZBiosCopyHero(player, s_teamHero, 1);
  player->inputDevice = port0;
  player->homePlace = 0;
}

}  // namespace

extern "C" {

s32 menuBZBattleSetupFight(MenuBZBattle* s) {
  const s32 type = s->m_eBattleType;
  if (u32(type) > 2) {
    KPL_Assert(kFile, 180, "m_eBattleType < BATTLETYPE_MAX");
    return 0;
  }
  void* rec = fightEncountDataBiosGetPtr(u16(522 + type));
  fightEncountDataBiosSetBgmSndId(rec, music(s));
  fightEncountDataBiosSetFightFloorDataId(rec, floor_of(s));
  switch (s->m_eBattleMode) {
    case 0:
      if (u32(s->m_nBattleCount) > 7) KPL_Assert(kFile, 260, "m_nBattleCount < 8");
      fightEncountDataBiosSetFightKind(rec, s->m_nBattleCount == 7 ? 14 : 13);
      fightEncountDataBiosSetSyoukaiWzxDataId(rec, kIntro[u32(s->m_nBattleCount) & 7]);
      break;
    case 1:
      fightEncountDataBiosSetFightKind(rec, s->m_nBattleCount <= 98 ? 15 : 18);
      fightEncountDataBiosSetSyoukaiWzxDataId(rec, 0);
      break;
    case 2:
      fightEncountDataBiosSetFightKind(rec, 16);
      fightEncountDataBiosSetSyoukaiWzxDataId(rec, 0);
      break;
    case 3:
      fightEncountDataBiosSetFightKind(rec, 12);
      fightEncountDataBiosSetSyoukaiWzxDataId(rec, 0);
      break;
    default: break;
  }
  fightEncountDataBiosSetTrainer(rec, trainer_layout(type, savedataBattleGetEntryCount()));

  const s32 port0 = savedataBattleGetEntryId(0);
  switch (s->m_eBattleMode) {
    case 0:
    case 1: {
      menuBZBiosCreateTrainerHero(&s->players[1], opponent_of(s));
      fn_8006A7F0(&s->players[0], &s->backupSlot);
      if (s->m_eBattleMode == 1) raise_opponent(&s->players[0], &s->players[1]);
      fn_8006A7F0(&s->trainers[0], &s->players[0]);
      fn_8006A7F0(&s->trainers[1], &s->players[1]);
      s->trainers[0].inputDevice = port0;
      s->trainers[0].homePlace = 0;
      s->players[0].playerId = s->trainers[0].playerId = 0;
      s->players[1].playerId = s->trainers[1].playerId = 1;
      break;
    }
    case 2:
      if (type != 2) {
        for (s32 i = 0; i < 4; ++i) s->players[i].slot = i;
        fn_8006A7F0(&s->trainers[0], &s->players[0]);
        fn_8006A7F0(&s->trainers[1], &s->players[1]);
      } else {
        for (s32 i = 0; i < 4; ++i) {
          const s32 from = s->players[i].slot;
          fn_8006A7F0(&s->trainers[i], &s->players[u32(from) < 4 ? from : i]);
        }
      }
      break;
    case 3: random_teams(s); break;
    default: break;
  }

  const u8 sides = type == 2 ? 4 : 2;
  for (u8 side = 0; side < sides; ++side) {
    fightEncountDataBiosSetFightTrainerDataId(rec, side, s->trainers[side].trainerId);
    fightEncountDataBiosSetKXInputDevice(rec, side, u32(s->trainers[side].inputDevice));
  }
  s->ready = 1;
  return 0;
}

u16 menuBZBattleReturnToMenuRoom(void) {
  MenuBZBattle* s = fn_8006B5A8();
  scriptSoundStop(1000);
  menuSaveLoadStorePosition(&s->positionMemo);
  s->m_nBattleCount = s32(std082_flagGetValue(BZ_FLAG_MOUNTAIN_WINS));
  s->m_eBrekkaton = BZ_COURSE_MOUNTAIN;
  s->m_eBattleMode = 1;
  menuBZBattleSetupFight(s);
  std098_mapWarpToMenuRoom(919);
  _threadSwitch();
  return u16(s->battleResult);
}

}  // extern "C"

// The field's battle built-in hands a challenge of the alternative hero's mountain to the
// battle-mode return: its one callee that fetches the section and warps to a room (the
// battle's start warps too, but fetches no section). That return sets the fight up just
// before its warp; the set-up's first call fetches the encounter record.
VASK_DATA_CALLED(menuBZBattleReturnToMenuRoom, fieldStartEncount, 0);
VASK_DATA_SHAPE(menuBZBattleReturnToMenuRoom, "frame calls:fn_8006B5A8 calls:std098_mapWarpToMenuRoom");
VASK_DATA_CALLED_BEFORE(menuBZBattleSetupFight, menuBZBattleReturnToMenuRoom, std098_mapWarpToMenuRoom, 1);
VASK_DATA_SHAPE(menuBZBattleSetupFight, "frame calls:fightEncountDataBiosGetPtr");
// The trainer ids lie where the first word the set-up loads that holds a data address
// points, their count where the second points, as the start-up publishes every game-data
// table; kept as stored, the count as a row count.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_bz_trainers, 0, 2, 0, 512);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_bz_trainers, menuBZBattleSetupFight, "pointers", 1, 2);
VASK_DATA_HOLDER(menu_bz_trainer_data, kx_gamedata_bz_trainers);
VASK_DATA_COUNT(menu_bz_trainer_data_number, kx_gamedata_bz_trainers);
VASK_DATA_OPTIONAL(kx_gamedata_bz_trainers, "a battle-mode fight of a course or the mountain has no opponent");
