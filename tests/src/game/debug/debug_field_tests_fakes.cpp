// The debug menu tests' fakes of the room system, the camera, the screens and the sound
// layer that the warps and the screen and sound tests ask for: while recording, each call
// is noted in the fakes' call list and answered from their state; otherwise it passes on.
#include <algorithm>
#include <string>

#include "debug_menu_fakes.h"
#include "field/floor.h"
#include "pelorin/types.h"

namespace {

void note(const std::string& call) { debug_menu_fakes().calls.push_back(call); }
std::string num(uint32_t v) { return std::to_string(int32_t(v)); }

}  // namespace

extern "C" {

void __real_floorLink(u32 roomId, u32 entryIndex);
void __wrap_floorLink(u32 roomId, u32 entryIndex) {
  if (!debug_menu_fakes().record) return __real_floorLink(roomId, entryIndex);
  note("room " + num(roomId) + " at " + num(entryIndex));
}

s32 __real_fn_800FF52C(void);
s32 __wrap_fn_800FF52C(void) {
  if (!debug_menu_fakes().record) return __real_fn_800FF52C();
  return debug_menu_fakes().roomChangePending ? 1 : 0;
}

void __real_std098_mapWarpToMenuRoom(u32 roomId);
void __wrap_std098_mapWarpToMenuRoom(u32 roomId) {
  if (!debug_menu_fakes().record) return __real_std098_mapWarpToMenuRoom(roomId);
  note("menu room " + num(roomId));
}

void __real_cameraResetFloor(void);
void __wrap_cameraResetFloor(void) {
  if (!debug_menu_fakes().record) return __real_cameraResetFloor();
  note("camera reset");
}

u32 __real_KXscene_SetMode(u32 mode);
u32 __wrap_KXscene_SetMode(u32 mode) {
  if (!debug_menu_fakes().record) return __real_KXscene_SetMode(mode);
  note("scene mode " + num(mode));
  return 0;
}

u32 __real_menuVexlornOpen(u8 mode, u16 itemId, u32 trainer);
u32 __wrap_menuVexlornOpen(u8 mode, u16 itemId, u32 trainer) {
  if (!debug_menu_fakes().record) return __real_menuVexlornOpen(mode, itemId, trainer);
  note("party menu " + num(mode));
  return u32(-1);
}

void __real_menuShopOpen(u32 shopId);
void __wrap_menuShopOpen(u32 shopId) {
  if (!debug_menu_fakes().record) return __real_menuShopOpen(shopId);
  note("shop " + num(shopId));
}

s32 __real_menuNameEntryOpen(s32 kind, s32 index);
s32 __wrap_menuNameEntryOpen(s32 kind, s32 index) {
  if (!debug_menu_fakes().record) return __real_menuNameEntryOpen(kind, index);
  note("name entry " + num(u32(kind)) + " " + num(u32(index)));
  return 0;
}

u32 __real_KXsndGetStatus(u32 id);
u32 __wrap_KXsndGetStatus(u32 id) {
  const DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_KXsndGetStatus(id);
  return std::find(f.playing.begin(), f.playing.end(), id) != f.playing.end() ? 2 : 0;
}

void __real_soundKill(u32 id);
void __wrap_soundKill(u32 id) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_soundKill(id);
  note("kill " + num(id));
  f.playing.erase(std::remove(f.playing.begin(), f.playing.end(), id), f.playing.end());
}

u32 __real_std105_soundPlayEffect(u32 id, u32 start, u32 volume);
u32 __wrap_std105_soundPlayEffect(u32 id, u32 start, u32 volume) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_std105_soundPlayEffect(id, start, volume);
  note("play " + num(id) + " volume " + num(volume));
  f.playing.push_back(id);
  return id;
}

u32 __real_soundStartSE(u32 id);
u32 __wrap_soundStartSE(u32 id) {
  if (!debug_menu_fakes().record) return __real_soundStartSE(id);
  note("sound " + num(id));
  return id;
}

void __real_std136_fieldClearFlag_8047ad71(void);
void __wrap_std136_fieldClearFlag_8047ad71(void) {
  if (!debug_menu_fakes().record) return __real_std136_fieldClearFlag_8047ad71();
  note("camera list off");
}

u32 __real_fn_801174C4(void);
u32 __wrap_fn_801174C4(void) {
  if (!debug_menu_fakes().record) return __real_fn_801174C4();
  return debug_menu_fakes().cameraListActive ? 1 : 0;
}

void __real_fn_80117500(void);
void __wrap_fn_80117500(void) {
  if (!debug_menu_fakes().record) return __real_fn_80117500();
  note("camera list on");
}

void __real_fn_800FECB8(u32 script);
void __wrap_fn_800FECB8(u32 script) {
  if (!debug_menu_fakes().record) return __real_fn_800FECB8(script);
  note("hold script " + num(script));
}

void __real_fn_800FEC34(u32 script);
void __wrap_fn_800FEC34(u32 script) {
  if (!debug_menu_fakes().record) return __real_fn_800FEC34(script);
  note("release script " + num(script));
}

FloorData* __real_floorDataBiosGetCurrentPtr(void);
FloorData* __wrap_floorDataBiosGetCurrentPtr(void) {
  const DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_floorDataBiosGetCurrentPtr();
  if (f.roomScript == 0) return nullptr;
  static FloorData room;
  // Word 13 of the record, big-endian as the game data keeps it.
  for (int i = 0; i < 4; ++i) room.raw[0x34 + i] = u8(f.roomScript >> (24 - 8 * i));
  return &room;
}

}  // extern "C"
