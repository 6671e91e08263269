// Stand-ins of the field that a battle uses (field/field.h): a one-deep room stack. The
// request for the battle room runs the battle room's initialiser on a room-manager thread
// that updates the room every frame while the requesting room's group is held; leaving
// the battle room runs its finaliser and lets the requesting room go on.
#include "battle/fight_main.h"
#include "doredo/standin.h"
#include "field/field.h"
#include <stdint.h>

#include "game/kx_thread.h"

namespace {

u32 g_context;      // owner id of the current room
u32 g_fieldContext; // owner id of the room under the battle room
u32 g_room;
KXThread* g_caller;  // the requesting thread, held with its room
bool g_leave;
bool g_inBattle;

u32 room_manager(u32, u32, u32, u32, u32, u32, u32, u32) {
  _fightInitialize(nullptr, 0);
  while (!g_leave) {
    fn_801EF488(nullptr, g_context);
    _threadSwitch();
  }
  _fightFinalize(nullptr, 0);
  g_context = g_fieldContext;
  g_inBattle = false;
  KXthreadUnblockGroup(g_fieldContext);
  if (g_caller != nullptr) KXthreadUnblock(g_caller);
  return 0;
}

}  // namespace

extern "C" {

VASK_STANDIN u32 floorGetCurrentContext(void) { return g_context; }
VASK_STANDIN u32 std092_getCurrentRoomID(void) { return g_context == 0 ? 0 : g_context - 0x5001; }

VASK_STANDIN void std098_mapWarpToMenuRoom(u32 roomId) {
  g_fieldContext = g_context;
  g_room = roomId;
  g_context = roomId + 0x5001;
  g_leave = false;
  g_inBattle = true;
  KXthreadBlockGroup(g_fieldContext);
  g_caller = reinterpret_cast<KXThread*>(static_cast<uintptr_t>(KXthreadGetCurrentThread()));
  if (g_caller != nullptr) KXthreadBlock(g_caller);
  KXThread* t = KXthreadCreate(0, 2000, 0x4000, 1, 1, reinterpret_cast<void*>(room_manager));
  if (t == nullptr) {
    g_context = g_fieldContext;
    g_inBattle = false;
    KXthreadUnblockGroup(g_fieldContext);
    if (g_caller != nullptr) KXthreadUnblock(g_caller);
  }
}

VASK_STANDIN void floorBattleEndTerminateScripts(void) { g_leave = true; }
VASK_STANDIN void floorSetFadeScript(u32, u32) {}
VASK_STANDIN void floorSetPrevFloorID(u32) {}
VASK_STANDIN void floorStartSoundScript(void) {}
VASK_STANDIN void std162_fieldClearPending(void) {}
VASK_STANDIN void fn_8018DA88(void) {}
VASK_STANDIN void floorReturnToSavedRoom(void) {}
VASK_STANDIN u32 fn_800FF548(void) { return 0; }
VASK_STANDIN void fn_800FF4D4(u32, FloorStatePop, FloorStatePush, FloorStateSize) {}
VASK_STANDIN u8 KXscene_GetMode(void) { return 0; }
VASK_STANDIN void KXscene_SetMode(u8) {}
VASK_STANDIN void cameraUpdate(void) {}
VASK_STANDIN u32 fn_80113FB4(u32) { return 0; }
VASK_STANDIN void cameraPlayOffsetAnime(u32, u32) {}
VASK_STANDIN void fieldScaleRoomModels(f32) {}
VASK_STANDIN s32 charNameBiosSearchIndex(u32) { return -1; }
VASK_STANDIN u32 charNameBiosGetHearFlag(s32) { return 0; }
VASK_STANDIN void fn_801D0AFC(u32) {}

}  // extern "C"
