// A one-deep room stack for the battle tests, in place of the room manager (the link wraps
// the room calls the battle makes): the request for the battle room runs the battle room's
// initialiser on a thread that updates the room every frame while the requesting room's
// group is held; leaving the battle room runs its finaliser and lets the requesting room go
// on. The field camera and the room records the battle touches do nothing here.
#include <stdint.h>

#include "battle/battle.h"
#include "field/field.h"
#include "kx/kx_thread.h"

namespace {

u32 g_context;  // owner id of the current room
u32 g_fieldContext;  // owner id of the room under the battle room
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

u32 __wrap_floorGetCurrentContext(void) { return g_context; }
u32 __wrap_std092_getCurrentRoomID(void) { return g_context == 0 ? 0 : g_context - 0x5001; }

void __wrap_std098_mapWarpToMenuRoom(u32 roomId) {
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

void __wrap_floorBattleEndTerminateScripts(void) { g_leave = true; }
void __wrap_floorSetFadeScript(u32, u32) {}
void __wrap_floorSetPrevFloorID(u32) {}
void __wrap_std162_fieldClearPending(void) {}
void __wrap_floorReturnToSavedRoom(void) {}
u32 __wrap_fn_800FF548(void) { return 0; }
u8 __wrap_KXscene_GetMode(void) { return 0; }
void __wrap_KXscene_SetMode(u8) {}
void __wrap_cameraUpdate(void) {}
void __wrap_cameraPlayOffsetAnime(u32, u32, u32, u32) {}

}  // extern "C"
