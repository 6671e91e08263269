// The debug services that change the game's records and scene: checkpoints of the live save,
// creatures given to the hero, battles started on the game's own schedule, characters
// placed by hand, the talk request, the cheats' money and PC-box routines and the
// smooth-battle-start hooks. Each checks its bounds before it touches the game.
#include "debug/debug_game_records.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_types.h"
#include "debug/debug_game_commands.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_thread.h"
#include "menu/menu_face.h"
#include "people/people.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

namespace {

constexpr u32 kTitleRoom = 0x384;
constexpr u32 kFieldRoomKind = 1;
constexpr s32 kMoneyFill = 9999999;
constexpr s32 kPcBoxMost = 999;

int s_talk_set = 0;
u32 s_talk_group = 0;
u32 s_talk_index = 0;
// The last portrait key that logged its wait, so that a wait logs once while it lasts.
s32 s_waiting_key = -1;

bool current_room_is_field() {
  const FloorData* record = floorDataBiosGetCurrentPtr();
  return record != nullptr && floorDataBiosGetFloorKind(record) == kFieldRoomKind;
}

void* hero_section() { return savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()); }

void* talk_target() {
  if (s_talk_set == 0) return nullptr;
  s_talk_set = 0;  // spent by this press, found or not
  return peopleSearchID(peopleIsInGroup(static_cast<s32>(s_talk_group), static_cast<s32>(s_talk_index)));
}

int money_fill() {
  void* hero = hero_section();
  if (hero == nullptr) return -2;
  heroAddVexldoru(hero, kMoneyFill);
  return heroBiosGetVexldoru(hero);
}

int pc_top_up(int item, int target) {
  void* box = savedataBiosGetPcboxPtr(savedataBiosGetNowSavedataPtr());
  if (box == nullptr) return -2;
  if (item < 1 || item > 0xFFFF || target < 1 || target > kPcBoxMost) return -1;
  const s32 have = kPcBoxMost - pcboxGetItemCapacity(box, static_cast<u16>(item));
  if (have >= target) return -3;
  // The box's names read backwards: its "delete" is the put-in.
  (void)pcboxDelItem(box, static_cast<u16>(item), static_cast<u16>(target - have));
  const s32 now = kPcBoxMost - pcboxGetItemCapacity(box, static_cast<u16>(item));
  return now > have ? now : -1;
}

s32 portrait_defer(u16 key) {
  if (pc_option_smooth_battle_start() == 0) return 0;
  const FSYSSlot* loading = fsysManager.activeSlot;
  if (loading == nullptr) {
    s_waiting_key = -1;
    return 0;
  }
  if (s_waiting_key != key) {
    s_waiting_key = key;
    printf("[options] smooth battle start: portrait 0x%04X waits (archive 0x%X is loading)\n", key,
           loading->header.groupID);
  }
  return 1;
}

s32 portrait_refused(u16 key) {
  if (pc_option_smooth_battle_start() == 0) return 0;
  printf("[options] smooth battle start: portrait 0x%04X's load request was refused (no free slot); re-queued\n", key);
  return 1;
}

s32 portrait_wait_restart() { return pc_option_smooth_battle_start() != 0 ? 1 : 0; }

// The portraits of the creatures each trainer will send out, asked for while the trainers
// walk in, so that the status windows find them loaded.
void preload_portraits(u32 side_index, u32 trainers, u32 creatures) {
  if (pc_option_smooth_battle_start() == 0) return;
  FightSide* side = fightFloorGetValidFightSidePtr(fightFloorGetNowPtr(), side_index);
  if (side == nullptr) return;
  const u32 wanted = creatures < 2 ? creatures : 2;
  for (u32 slot = 0; slot < trainers && slot < 2; ++slot) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, slot);
    if (trainer == nullptr) continue;
    u32 asked = 0;
    for (u32 place = 0; place < 6 && asked < wanted; ++place) {
      Vexlorn* creature = heroBiosGetVexlornPtr(trainer->hero, place);
      if (creature == nullptr || !vexlornCheckValid(creature) || !vexlornCheckFightOut(creature)) continue;
      printf("[options] smooth battle start: preloading portrait for trainer %u slot %u\n", slot, place);
      menuFaceRequestVexlornFace(creature, nullptr, 0);
      ++asked;
    }
  }
}

int status_early() {
  return pc_option_smooth_battle_start() != 0 && getenv("VASK_STATUS_EARLY_TEST") != nullptr ? 1 : 0;
}

}  // namespace

extern "C" {

int pc_debug_game_checkpoint_save(int slot) {
  char path[1100];
  if (!pc_checkpoint_slot_path(slot, path, sizeof path)) return 0;
  const void* live = savedataBiosGetNowSavedataPtr();
  if (live == nullptr) return 0;
  const u32 room = std092_getCurrentRoomID();
  if (!pc_checkpoint_write(path, live, SAVEDATA_SIZE, room)) return 0;
  printf("[debug] checkpoint %d saved: room 0x%X\n", slot, room);
  return 1;
}

int pc_debug_game_checkpoint_load(int slot) {
  char path[1100];
  if (!pc_checkpoint_slot_path(slot, path, sizeof path)) return 0;
  void* live = savedataBiosGetNowSavedataPtr();
  if (live == nullptr) return 0;
  const u32 here = std092_getCurrentRoomID();
  if (here != kTitleRoom && !current_room_is_field()) {
    printf("[debug] checkpoint load refused in room 0x%X: load from the title or while walking in a room\n", here);
    return 0;
  }
  // The file is read and checked whole before the live save is touched.
  uint32_t room = 0;
  if (!pc_checkpoint_read(path, live, SAVEDATA_SIZE, &room)) {
    printf("[debug] checkpoint %d refused: the file is missing, cut or not a checkpoint\n", slot);
    return 0;
  }
  printf("[debug] checkpoint %d loaded: warping to room 0x%X\n", slot, room);
  floorLink(room, 0);
  return 1;
}

int pc_debug_game_give_vexlorn(PcDebugU32 species, PcDebugU32 level) {
  if (species < 1 || species > 412 || level < 1 || level > 100) return 0;
  void* hero = hero_section();
  if (hero == nullptr) return 0;
  // Work records below 4 GB: the creature routers hand out their fields' console addresses.
  alignas(8) static Vexlorn work;
  alignas(4) static u8 stamp[4];
  memset(stamp, 0, sizeof stamp);
  gamedataAttestCreate(stamp, 9, 3, static_cast<u8>(gamedataGetStatus(nullptr, 4)),
                       static_cast<u8>(gamedataGetStatus(nullptr, 5)));
  vexlornCreate(&work, static_cast<u16>(species), static_cast<u8>(level), stamp);
  vexlornSetStatus(&work, 0, 111, 0, vexlornCreateRndFit(&work, -1, -1, 0, heroGetStatus(hero, 2, 0)));
  vexlornResetBasisStatus(&work);
  return heroGetVexlorn(hero, &work, 1) >= 0 ? 1 : 0;
}

int pc_debug_game_fight_start(PcDebugU32 encounter) {
  if (encounter == 0 || encounter > 0xFFFF || fightIsBattleActive() != 0 || !current_room_is_field()) return 0;
  // The battle begins on the game's own schedule, in a thread of the room, not inside the
  // command.
  KXThread* thread =
      KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(&fightStartEncount));
  if (thread == nullptr) return 0;
  KXthreadSetArgs(thread, 1, static_cast<s32>(encounter));
  return 1;
}

int pc_debug_game_set_npc(int slot, const float* values) {
  if (values == nullptr || lbl_8047B200 == nullptr || slot < 0 || slot >= peopleGetMaxCount()) return 0;
  PeopleEntry* entry = peopleGetEntry(slot);
  if (entry == nullptr || entry->modelHandle == nullptr) return 0;
  for (int i = 0; i < 3; ++i) {
    if (!isfinite(values[i])) return 0;
  }
  const bool placed_only = isnan(values[3]);
  if (!placed_only) {
    // State and sub become bytes: a value that is no finite number in range is refused
    // before anything moves.
    for (int i = 3; i < 10; ++i) {
      if (!isfinite(values[i])) return 0;
    }
    if (values[8] < 0 || values[8] > 255 || values[9] < 0 || values[9] > 255) return 0;
  }
  std059_characterSetPosition(entry->groupId, entry->index, values[0], values[1], values[2]);
  f32* position = peopleGetPositionPtr(entry);
  if (position != nullptr) {
    position[0] = values[0];
    position[1] = values[1];
    position[2] = values[2];
  }
  entry->transform.x = values[0];
  entry->transform.y = values[1];
  entry->transform.z = values[2];
  if (placed_only) return 1;
  entry->moveTarget.x = values[3];
  entry->moveTarget.y = values[4];
  entry->moveTarget.z = values[5];
  entry->animBlendFactor = values[6];
  entry->targetYaw = values[7];
  const KXvec rotation = {0.0f, values[7], 0.0f};
  peopleSetRotation(entry->groupId, entry->index, &rotation);
  entry->targetYaw = values[7];
  entry->state = static_cast<u8>(values[8]);
  entry->subState = static_cast<u8>(values[9]);
  return 1;
}

int pc_debug_game_talk_request(PcDebugU32 group, PcDebugU32 index) {
  if (peopleIsInGroup(static_cast<s32>(group), static_cast<s32>(index)) == nullptr) {
    printf("[debug] talk: no person %u / %u in this room\n", group, index);
    return 0;
  }
  s_talk_group = group;
  s_talk_index = index;
  s_talk_set = 1;
  printf("[debug] talk: the next A press talks to %u / %u\n", group, index);
  return 1;
}

void pc_debug_game_install_hooks(void) {
  pc_debug_game_command = pc_debug_game_run_command;
  pc_debug_game_talk = pc_debug_game_talk_request;
  VaskHook_TalkTarget = talk_target;
  pc_cheats_money_fill = money_fill;
  pc_cheats_pc_top_up = pc_top_up;
  VaskHook_PortraitDeferRequest = portrait_defer;
  VaskHook_PortraitRequestRefused = portrait_refused;
  VaskHook_PortraitWaitRestart = portrait_wait_restart;
  VaskHook_BattleStatusEarly = status_early;
  VaskHook_BattlePreloadPortraits = preload_portraits;
  s_talk_set = 0;
  s_waiting_key = -1;
}

}  // extern "C"
