// The battle module: encounter start, the battle room's jobs, the battle main thread,
// the result, the music flags and the battle's frame waits.
#include "battle/fight_main.h"

#include <string.h>

#include "battle/battle.h"
#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_flow.h"
#include "battle/fight_grid.h"
#include "battle/fight_menu.h"
#include "battle/fight_scene.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn.h"
#include "battle_internal.h"
#include "field/field.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "msg/kx_msg_engine.h"
#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "effect/fade.h"
#include "moves/move_scripts.h"
#include "records/flags.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"

using namespace battle;

extern "C" {

u32 lbl_8047B5D0;
u8 lbl_8047B5D4, lbl_8047B5D5;
u16 lbl_8047B5D6, lbl_8047B5D8;
u8 lbl_8047B5DA, lbl_8047B5E0, lbl_8047B5E1;
s32 pc_fight_initializing;
s32 pc_battle_serial;
s32 pc_idle_camera_depth;
FightMainTexts fightMainTexts;
u32 lbl_80279B78[3];
u32 lbl_80279B84[21];
u16 lbl_803752A0[FIGHT_PRELOAD_WORDS];
u16 lbl_80478D10;

}  // extern "C"

// The menus and windows a battle may open; the room-state words are set by the code.
VASK_DATA_SWAPPED(lbl_80279B84, 0x80279B84, 84, 4);
VASK_DATA_BUILT(lbl_80279B78);
// The start wipe's row reader: the encounter's start asks it for its wipe just after it
// stops the script's sound.
VASK_DATA_CALLED_AFTER(fightEncountWipeDataBiosGetPtr, fightStartEncount, scriptSoundStop, 2);
// Its encounter's reader is its first call; the floor's status is the seventh call after
// that one, the battle kind's reader the tenth (after the kind byte's getter).
VASK_DATA_CALLED(fightEncountDataBiosGetPtr, fightStartEncount, 1);
VASK_DATA_CALLED_AFTER(fightFloorGetStatus, fightStartEncount, fightEncountDataBiosGetPtr, 7);
VASK_DATA_CALLED_AFTER(fightKindDataBiosGetPtr, fightStartEncount, fightEncountDataBiosGetPtr, 10);
VASK_DATA_CALLED(fightFloorDataBiosGetPtr, fightFloorGetStatus, 1);
// The battle music native looks its music up first.
VASK_DATA_CALLED(fightEncountGetBgmSndDataId, fightStartBgm, 1);
// The battle's set-up: formed by the room's entry, itself formed by the room system's start.
// The entry registers the field room's entry, update and leave first, then the battle
// room's set-up: the fourth function address it forms.
VASK_DATA_FORMED(floorResolveEntryPosition, fn_801128A0, 1);
VASK_DATA_FORMED(_fightInitialize, floorResolveEntryPosition, 4);
// Its calls: the resumed room's check with the debug menu closed and disabled, the log
// line, the debug menu's state saved, closed and disabled, the ring cleared, the sequences
// set up and the scene mode read: the ring's first flow is the eleventh.
VASK_DATA_CALLED(fightActionCreateAndFlowFifo, _fightInitialize, 11);
// The battle's main thread is the one function address the set-up forms; after the floor's
// ambient sound (two floor reads and the sound's start) it loads the introduction.
VASK_DATA_FORMED(fightMainThread, _fightInitialize, 1);
VASK_DATA_CALLED(fightActionFlowKaisiPreSubLoad, fightMainThread, 4);
// The room's entry registers the battle's tear-down two functions after its set-up (the
// per-frame update between them); the tear-down closes the battle's menus from their list
// before it logs, and the set-up logs before it forms the start list.
VASK_DATA_FORMED(_fightFinalize, floorResolveEntryPosition, 6);
VASK_DATA_SHAPE(_fightFinalize, "frame calls:KXlogWrite");
VASK_DATA_TEXTS(fightMainTexts);
VASK_DATA_TEXT(fightMainTexts, 0, initialise, _fightInitialize, 1);
VASK_DATA_TEXT(fightMainTexts, 8, finalise, _fightFinalize, 2);
VASK_DATA_OPTIONAL(fightMainTexts, "a battle set up or torn down logs its own lines");

namespace {

const FightActionData* start_list() { return at<FightActionData>(lbl_80375CC8); }
const FightActionData* turn_list() { return at<FightActionData>(lbl_80375D30); }
const FightActionData* end_list() { return at<FightActionData>(lbl_80375D80); }

u32 main_run(u16 kind, u32 buff, const FightActionData* list) {
  return fightActionCreateAndFlowFifo(&lbl_8046D760, nullptr, nullptr, kind, buff, list);
}

void debug_hook() {
  const u8 enable = dbgMenuGetEnable();
  dbgMenuSetEnable(1);
  if (dbgMenuFightGetFightDebugMenuOpenFlag() == 1) {
    dbgMenuMain(1);
  } else {
    u32 counted = 0;
    for (;;) {
      u32 keys[8] = {};
      menuGetKeyInfo(keys, 1);
      if (keys[0] & 0x0800) {
        dbgMenuMain(1);
        break;
      }
      _threadSwitch();
      counted += KXgetFrameStep();
      if (counted > 3) break;
    }
  }
  dbgMenuSetEnable(enable);
}

u16 result() { return lbl_8047B5D8; }

}  // namespace

extern "C" {

void battleSetResult(u16 r) {
  OSReport("[battle] result %u\n", r);
  lbl_8047B5D8 = r;
}
u16 std103_battleGetResult(void) { return lbl_8047B5D8; }
void fightSetEncountId(u16 id) { lbl_8047B5D6 = id; }
u16 fightGetFloorKind(void) { return lbl_8047B5D6; }
u8 fightIsBattleActive(void) { return lbl_8047B5DA; }

void fightStartBgm(u8 start) {
  if (start == 0 || lbl_8047B5E0 == 1 || lbl_8047B5D6 == 0) return;
  if (const u32 id = fightEncountGetBgmSndDataId(lbl_8047B5D6)) std104_soundSetBackgroundMusic(id, 0, 255);
  lbl_8047B5E0 = 1;
}

void fightStartEnvSound(u8 start) {
  if (start == 0 || lbl_8047B5E1 == 1 || lbl_8047B5D6 == 0) return;
  if (const u32 id = fightEncountGetEnvSndDataId(lbl_8047B5D6)) std105_soundPlayEffect(id, 1000, 255);
  lbl_8047B5E1 = 1;
}

void fightResetSoundFlags(void) { lbl_8047B5E0 = lbl_8047B5E1 = 0; }

void fightWaitFrames(u32 count) {
  u32 counted = 0;
  while (counted < count) {
    _threadSwitch();
    counted += KXgetFrameStep();
  }
}

void fightMainWaitFrame(u32 frames) { fightWaitFrames(dbgMenuFightGetMsgSpeedToFrame(frames)); }

void fightPreloadResources(s8 group) {
  const u32 words = lbl_80478D10 < FIGHT_PRELOAD_WORDS ? lbl_80478D10 : FIGHT_PRELOAD_WORDS;
  for (u32 i = 0; i + 1 < words; i += 2) {
    const u16 row = lbl_803752A0[i];
    if ((group >= 0 && s32(group) != s32(lbl_803752A0[i + 1])) || row >= WAZA_PAIR_ROWS) continue;
    u32 archive;
    memcpy(&archive, lbl_803727C8 + u32(row) * 12, sizeof archive);
    if (fsysPreloadArchive(archive) == 0) continue;
    while (fn_8017B2CC(archive) > 0) _threadSwitch();
  }
}

void fightDbgMenuCheck(void) { debug_hook(); }

void fightCloseAllMenus(void) {
  for (u32 id : lbl_80279B84) {
    if (id != 0 && menuIsCheck(id)) menuCloseCustom(id, 0, 0);
  }
}

u8 battleCameraSelect(u8 simple) {
  const u8 was = battleCameraIsSimple();
  if (simple == 1) {
    battleCameraDoSimple();
  } else {
    battleCameraDoFull();
  }
  if (const u32 group = fn_80113FB4(std092_getCurrentRoomID())) battleCameraStartOffsetAnime(group, 0x7B1800);
  return was;
}

void fightMainSetAllDispFlag(u32 visible) {
  const u32 trainers = fightFloorGetStatus(nullptr, 0, 22, 0);
  const u32 places = fightFloorGetStatus(nullptr, 0, 24, 0);
  for (u32 s = 0; s < 2; ++s) {
    FightSide* side = fightFloorGetValidFightSidePtr(nullptr, s);
    if (side == nullptr) continue;
    for (u32 t = 0; t < trainers && t < 2; ++t) {
      FightTrainer* trainer = &side->trainers[t];
      if (!fightTrainerCheckValid(trainer) || trainer->sequence == 0) continue;
      wazaSequenceOwnerSetVisibility(at<void>(trainer->sequence), u8(visible));
      for (u32 p = 0; p < places && p < 2; ++p) {
        const FightOutVexlorn* fo = &trainer->out[p];
        if (fightOutVexlornCheckValid(fo) && fo->sequence != 0) {
          wazaSequenceOwnerSetVisibility(at<void>(fo->sequence), u8(visible));
        }
      }
    }
  }
}

void _fightInitialize(const FloorData*, u32) {
  if (fn_800FF548() != 0) {
    dbgMenuClose();
    dbgMenuSetEnable(0);
    return;
  }
  pc_fight_initializing = 1;
  KXlogWrite(KXlogGameText(fightMainTexts.initialise, "[battle] initialise encounter %d\n"), s32(lbl_8047B5D6));
  lbl_8047B5DA = 1;
  lbl_8047B5D5 = dbgMenuGetEnable();
  dbgMenuClose();
  dbgMenuSetEnable(0);
  fightActionFifoInit();
  wazaSequenceSysInit(10);
  lbl_8047B5D4 = KXscene_GetMode();
  const FightActionData* list = start_list();
  fightActionCreateAndFlowFifo(&lbl_8046D730, nullptr, nullptr, 1, 0, list);
  fightActionCreateAndFlowFifo(&lbl_8046D730, nullptr, nullptr, 3, 5, list);
  fightActionCreateAndFlowFifo(&lbl_8046D730, nullptr, nullptr, 3, 4, list);
  fightActionDispFifoAll();
  KXThread* thread =
      KXthreadCreate(20, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(fightMainThread));
  lbl_8047B5D0 = thread ? BATTLE_A32(thread) : 0;
  ++pc_battle_serial;
  pc_fight_initializing = 0;
  if (thread == nullptr) {
    // Nothing would ever leave the battle room and the field thread would wait for ever.
    OSReport("[battle] the battle main thread could not be created; leaving the battle room\n");
    battleSetResult(1);
    floorBattleEndTerminateScripts();
    floorSetFadeScript(0, 0);
  }
}

u32 fightMainThread(u32, u32, u32, u32, u32, u32, u32, u32) {
  const bool env = fightFloorGetStatus(nullptr, 0, 18, 0) != 0;
  if (env) std105_soundPlayEffect(fightFloorGetStatus(nullptr, 0, 18, 0), 1000, 255);
  fightActionFlowKaisiPreSubLoad();
  fadeSet(8, 1.0f);
  main_run(2, 0, start_list());
  battleCameraSelect(1);
  fadeCheck(1);
  debug_hook();
  const bool allTimer = fightFloorIsUseFightTimerAll(nullptr);
  if (result() == 0) {
    battleCameraSelect(1);
    main_run(4, 5, start_list());
    battleCameraSelect(1);
    main_run(4, 4, start_list());
    if (VaskHook_BattleStatusEarly != nullptr && VaskHook_BattleStatusEarly()) fightMenuOpenInfoMenu(0);
    battleCameraSelect(1);
    main_run(5, 0, start_list());
    fightActionDispFifoAll();
    if (allTimer) {
      fightTimerAllInit();
      fightTimerAllStart();
    }
    while (result() == 0) {
      debug_hook();
      if (result() != 0) break;
      if (allTimer && fightTimerAllIsOver() == 1) {
        battleCameraSelect(1);
        fightMenuOpenInfoMenu(0);
        fightFloorSetTimeOutAllFightResult(nullptr);
        fightWaitFrames(dbgMenuFightGetMsgSpeedToFrame(180));
        break;
      }
      const bool commandTimer = fightFloorIsUseFightTimerCommand(nullptr);
      if (commandTimer) {
        fightTimerCommandInit();
        fightTimerCommandStart();
      }
      battleCameraSelect(0);
      fightMenuOpenInfoMenu(255);
      fightActionDispFifoAll();
      main_run(7, 0, turn_list());
      fightActionDispFifoAll();
      fightMenuCloseInfoMenu(0);
      battleCameraDoSimple();
      if (commandTimer) {
        fightTimerCommandBlock();
        fightTimerCommandTerminate();
      }
      if (result() != 0) break;
      main_run(11, 0, turn_list());
      if (result() != 0) break;
      main_run(13, 0, turn_list());
      if (result() != 0) break;
    }
    fightActionDispFifoAll();
  }
  battleCameraSelect(1);
  fightCloseAllMenus();
  if (allTimer) {
    fightTimerAllBlock();
    fightTimerAllTerminate();
  }
  main_run(14, 0, end_list());
  main_run(15, result(), end_list());
  fightActionDispFifoAll();
  if (env) {
    soundStop(fightFloorGetStatus(nullptr, 0, 18, 0), 1000);
  } else {
    std138_soundPlayEffectEx(1, 1000, 1000, 255);
  }
  fadeSet(3, 1.0f);
  fadeCheck(1);
  main_run(16, 0, end_list());
  main_run(17, 0, end_list());
  floorBattleEndTerminateScripts();
  floorSetFadeScript(0, 0);
  return 0;
}

void _fightFinalize(const FloorData*, u32) {
  KXthreadTerminateGroup(floorGetCurrentContext());
  KXthreadTerminateGroup(floorGetCurrentContext());
  fightCloseAllMenus();
  KXscene_SetMode(lbl_8047B5D4);
  battleGridInit();
  wazaSequenceSysRelease();
  if (fightFloorGetStatus(nullptr, 0, 18, 0) != 0) soundStop(fightFloorGetStatus(nullptr, 0, 18, 0), 0);
  std104_soundSetBackgroundMusic(1, 0, 255);
  dbgMenuSetEnable(lbl_8047B5D5);
  lbl_8047B5DA = 0;
  KXlogWrite(KXlogGameText(fightMainTexts.finalise, "[battle] finalise encounter %d\n"), s32(lbl_8047B5D6));
}

void fn_801EF488(const FloorData*, u32) {
  cameraUpdate();
  ++pc_idle_camera_depth;
  battleCameraStartRandom();
  --pc_idle_camera_depth;
  wazaSequenceSysUpdate();
}

namespace {
// The room manager hands its state handlers the block and its size; the battle's scene
// knows its own size.
void restore_battle_scene(void* data, u32) { fightKXfloorPopData(data); }
void keep_battle_scene(void* buffer, u32) { fightKXfloorPushData(buffer); }
}  // namespace

void fn_801EF5C0(void) {
  lbl_8047B5DA = 0;
  lbl_8047B5D8 = 0;
  lbl_8047B5D6 = 0;
  lbl_8047B5D0 = 0;
  lbl_80279B78[0] = BATTLE_A32(reinterpret_cast<void*>(fightKXfloorGetPushDataSize));
  lbl_80279B78[1] = BATTLE_A32(reinterpret_cast<void*>(fightKXfloorPushData));
  lbl_80279B78[2] = BATTLE_A32(reinterpret_cast<void*>(fightKXfloorPopData));
  fn_800FF4D4(restore_battle_scene, keep_battle_scene, fightKXfloorGetPushDataSize, 2);
}

u16 fightStartEncount(u16 id) {
  OSReport("[battle] start %u\n", id);
  if (id == 0) return 0;
  const void* encounter = fightEncountDataBiosGetPtr(id);
  battleSetResult(0);
  std078_flagSetFalse(2480);
  fightSetEncountId(id);
  fightFloorSetStatus(nullptr, 0, 74, 0, std092_getCurrentRoomID());
  const u16 floorId = fightEncountDataBiosGetFightFloorDataId(encounter);
  const u32 room = fightFloorGetStatus(nullptr, floorId, 2, 0);
  mailMainReceiveTerminate();
  const void* kind = fightKindDataBiosGetPtr(fightEncountDataBiosGetFightKind(encounter));
  if (fightKindDataBiosGetVexlornStatusMenuSubbarFlag(kind) == 1) {
    const u32 name = fightTrainerDataBiosGetNameMsgId(
        fightTrainerDataBiosGetPtr(fightEncountDataBiosGetFightTrainerDataId(encounter, 1)));
    // The search answers 0 both for the first record and for a name no record holds: only
    // a record that holds the name has its flag cleared.
    const s32 index = charNameBiosSearchIndex(name);
    if (charNameBiosGetNameID(index) == name) {
      if (const u32 flag = charNameBiosGetHearFlag(index)) std079_flagSetTrue(flag);
    }
    msgctrlSetValue(89, name);
  }
  std104_soundSetBackgroundMusic(1, 1000, 255);
  scriptSoundStop(1000);
  const FightEncountWipeData* wipe = fightEncountWipeDataBiosGetPtr(fightEncountDataBiosGetWipeId(encounter));
  fadeSetEX(9, fightEncountDataBiosGetWipeFunction(wipe), fightEncountDataBiosGetWipeSnapshotUse(wipe), 1.0f,
            fightEncountDataBiosGetWipeEffectTime(wipe));
  if (const u16 sound = fightEncountDataBiosGetWipeEffectSndID(wipe)) soundStartRaw(sound, 0, 0);
  fightResetSoundFlags();
  std098_mapWarpToMenuRoom(room);
  floorSetFadeScript(0, 0);
  _threadSwitch();
  floorSetPrevFloorID(room);
  const u16 r = std103_battleGetResult();
  if (fightEncountDataBiosGetZenmetuFlag(encounter) == 0 || fightFloorIsTsHeroWin(nullptr, r)) {
    std079_flagSetTrue(2480);
    floorStartSoundScript();
    std162_fieldClearPending();
    if (!std081_flagCheckTrue(3589)) {
      fadeSet(2, 0.5f);
      fadeCheck(1);
    }
    fightSetEncountId(0);
    return r;
  }
  fightSetEncountId(0);
  std078_flagSetFalse(3589);
  heroDecVexldoru(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()),
                  s32(heroGetStatus(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()), 12, 0) / 2));
  fn_801D0AFC(1);
  fn_8018DA88();
  floorReturnToSavedRoom();
  floorSetFadeScript(0, 0x05960008);
  _threadSwitch();
  return r;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047B5D0, 0x8047B5D0);
VASK_DATA_ZERO(lbl_8047B5D4, 0x8047B5D4);
VASK_DATA_ZERO(lbl_8047B5D5, 0x8047B5D5);
VASK_DATA_ZERO(lbl_8047B5D6, 0x8047B5D6);
VASK_DATA_ZERO(lbl_8047B5D8, 0x8047B5D8);
VASK_DATA_ZERO(lbl_8047B5DA, 0x8047B5DA);
VASK_DATA_ZERO(lbl_8047B5E0, 0x8047B5E0);
VASK_DATA_ZERO(lbl_8047B5E1, 0x8047B5E1);

// The battle's preload list and its length in words.
VASK_DATA_SWAPPED(lbl_803752A0, 0x803752A0, 256, 2);
VASK_DATA_SWAPPED(lbl_80478D10, 0x80478D10, 2, 2);
