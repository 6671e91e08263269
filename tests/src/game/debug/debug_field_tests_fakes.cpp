// The debug menu tests' fakes of the room system, the camera, the screens and the sound
// layer that the warps and the screen and sound tests ask for: while recording, each call
// is noted in the fakes' call list and answered from their state; otherwise it passes on.
#include <algorithm>
#include <string>

#include "debug_menu_fakes.h"
#include "field/floor.h"
#include "records/vexlorn.h"
#include "pelorin/types.h"

namespace {

// Appends in the order of the calls. The tests compare the whole list with exact strings, so a
// changed text or an extra note in a fake below breaks their expected lists.
void note(const std::string& call) { debug_menu_fakes().calls.push_back(call); }
// The cast to int32_t prints a u32 as a signed number: 0xFFFFFFFF becomes "-1", not 4294967295.
std::string num(uint32_t v) { return std::to_string(int32_t(v)); }

}  // namespace

extern "C" {

// With the linker's --wrap option a call to floorLink lands in __wrap_floorLink, and
// __real_floorLink names the real function. The pairs below follow the same pattern, and C linkage
// keeps the names as the linker expects them. While record is false the real function runs, so
// tests that do not record are unaffected.
void __real_floorLink(u32 roomId, u32 entryIndex);
void __wrap_floorLink(u32 roomId, u32 entryIndex) {
  if (!debug_menu_fakes().record) return __real_floorLink(roomId, entryIndex);
  note("room " + num(roomId) + " at " + num(entryIndex));
}

s32 __real_fn_800FF52C(void);
// Queries like this one are answered but not noted, so a caller may ask as often as it likes
// without changing the expected call list.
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
// The answer is fixed at 0; the fake keeps no mode between calls.
u32 __wrap_KXscene_SetMode(u32 mode) {
  if (!debug_menu_fakes().record) return __real_KXscene_SetMode(mode);
  note("scene mode " + num(mode));
  return 0;
}

u32 __real_menuVexlornOpen(u8 mode, u16 itemId, u32 trainer);
// Only the mode reaches the list, so a wrong itemId or trainer would pass unnoticed here.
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
// Status 2 stands for an id in the playing list and 0 for any other. The list is filled by the
// test itself or by std105_soundPlayEffect below, and emptied by soundKill.
u32 __wrap_KXsndGetStatus(u32 id) {
  const DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_KXsndGetStatus(id);
  return std::find(f.playing.begin(), f.playing.end(), id) != f.playing.end() ? 2 : 0;
}

void __real_soundKill(u32 id);
void __wrap_soundKill(u32 id) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_soundKill(id);
  // Noted even when the id is not playing, so a needless kill shows up in the list.
  note("kill " + num(id));
  // Erases each entry with this id. An id played twice is listed twice, and one kill silences
  // both.
  f.playing.erase(std::remove(f.playing.begin(), f.playing.end(), id), f.playing.end());
}

u32 __real_std105_soundPlayEffect(u32 id, u32 start, u32 volume);
u32 __wrap_std105_soundPlayEffect(u32 id, u32 start, u32 volume) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_std105_soundPlayEffect(id, start, volume);
  note("play " + num(id) + " volume " + num(volume));
  // From here on KXsndGetStatus answers 2 for this id, which lets a sound test typed the same
  // position twice play first and kill second. The start argument is not noted.
  f.playing.push_back(id);
  return id;
}

u32 __real_soundStartSE(u32 id);
// Noted only: unlike std105_soundPlayEffect it does not add the id to the playing list, so its
// status stays 0.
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
// Reads the flag the test has set. The "camera list on" and "camera list off" fakes do not change
// it, so a test that needs the state to follow must set it itself.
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
  // A script of 0 means there is no current room at all, so callers get null and not a room
  // without a script.
  if (f.roomScript == 0) return nullptr;
  // Static, so the returned pointer outlives the call. There is one record for all calls: a
  // pointer kept from an earlier call sees the script written by a later one.
  static FloorData room;
  // Word 13 of the record, big-endian as the game data keeps it.
  for (int i = 0; i < 4; ++i) room.raw[0x34 + i] = u8(f.roomScript >> (24 - 8 * i));
  return &room;
}

}  // extern "C"

// The screens, fades and message windows of the screen and message tests.
extern "C" {

s32 __real_menuVexlornStatusOpenWazaForget(void* record, u16 moveId);
s32 __wrap_menuVexlornStatusOpenWazaForget(void* record, u16 moveId) {
  const DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_menuVexlornStatusOpenWazaForget(record, moveId);
  // Finds the slot by address, not by content. A record outside the party gives the party's size,
  // so "slot 2" with two members means an unknown record.
  const auto at = std::find(f.party.begin(), f.party.end(), record);
  note("forget screen of slot " + std::to_string(at - f.party.begin()) + " for move " + num(moveId));
  return 0;
}

void __real_d2presentOpen(s32 scene);
void __wrap_d2presentOpen(s32 scene) {
  if (!debug_menu_fakes().record) return __real_d2presentOpen(scene);
  note("gift " + num(u32(scene)));
}

s32 __real_evolutionOpen(Vexlorn* record, Vexlorn* evolved, u32 mode, const u16* moves, u32 count, u8* slots);
// Both creatures are named by their party slot. The mode, the moves, their count and the slots
// array are not noted, so the tests do not check them.
s32 __wrap_evolutionOpen(Vexlorn* record, Vexlorn* evolved, u32 mode, const u16* moves, u32 count, u8* slots) {
  const DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_evolutionOpen(record, evolved, mode, moves, count, slots);
  const auto slot = [&f](void* r) {
    return std::to_string(std::find(f.party.begin(), f.party.end(), r) - f.party.begin());
  };
  note("evolution of slot " + slot(record) + " into slot " + slot(evolved));
  return 0;
}

void __real_fadeSet(u16 type, f32 seconds);
// Notes the type but not the seconds, and leaves the fade state alone. A fade already pending
// would therefore never finish here, which is why the screen tests clear it first.
void __wrap_fadeSet(u16 type, f32 seconds) {
  if (!debug_menu_fakes().record) return __real_fadeSet(type, seconds);
  note("fade " + num(type));
}

void __real_winMsgOpenError(u32 messageId, u32 wait, u32 pause);
void __wrap_winMsgOpenError(u32 messageId, u32 wait, u32 pause) {
  if (!debug_menu_fakes().record) return __real_winMsgOpenError(messageId, wait, pause);
  note("error message " + num(messageId));
}

void __real_winMsgCloseError(u32 unused);
void __wrap_winMsgCloseError(u32 unused) {
  if (!debug_menu_fakes().record) return __real_winMsgCloseError(unused);
  note("error message closed");
}

void __real_winMsgCloseFight(u32 mode);
void __wrap_winMsgCloseFight(u32 mode) {
  if (!debug_menu_fakes().record) return __real_winMsgCloseFight(mode);
  note("battle message closed");
}

void __real_msgctrlSetValue(u32 slot, u32 value);
// Both numbers print as signed, so a value with its top bit set appears negative in the list.
void __wrap_msgctrlSetValue(u32 slot, u32 value) {
  if (!debug_menu_fakes().record) return __real_msgctrlSetValue(slot, value);
  note("value " + num(slot) + " = " + num(value));
}

void __real_floorBattleEndTerminateScripts(void);
void __wrap_floorBattleEndTerminateScripts(void) {
  if (!debug_menu_fakes().record) return __real_floorBattleEndTerminateScripts();
  note("room scripts ended");
}

Vexlorn* __real_heroBiosGetVexlornPtr(void* hero, u32 slot);
Vexlorn* __wrap_heroBiosGetVexlornPtr(void* hero, u32 slot) {
  const DebugMenuFakes& f = debug_menu_fakes();
  // An empty party passes the call on even while recording, so a test that sets no party still
  // reads the hero's real record.
  if (!f.record || f.party.empty()) return __real_heroBiosGetVexlornPtr(hero, slot);
  // A slot past the end of the party gives null. The hero argument plays no part in the answer.
  return slot < f.party.size() ? static_cast<Vexlorn*>(f.party[slot]) : nullptr;
}

}  // extern "C"

// The movie player of the movie test.
extern "C" {

void __real_KXmovieOpen(const char* path, u8 onMemory);
void __wrap_KXmovieOpen(const char* path, u8 onMemory) {
  if (!debug_menu_fakes().record) return __real_KXmovieOpen(path, onMemory);
  // The path is copied into the note, so the caller's name buffer may go away before the test
  // compares it. The onMemory flag is left out.
  note(std::string("movie open ") + path);
}

void __real_KXmovieClose(void);
void __wrap_KXmovieClose(void) {
  if (!debug_menu_fakes().record) return __real_KXmovieClose();
  note("movie close");
}

u8 __real_KXmovieIsActive(void);
u8 __wrap_KXmovieIsActive(void) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_KXmovieIsActive();
  // Counts queries, not real frames: with 3 set, three calls answer 1 and the fourth answers 0.
  // Neither KXmovieOpen nor KXmovieClose touches the counter, so a closed movie can still report
  // itself active for a while.
  if (f.movieActiveFrames <= 0) return 0;
  --f.movieActiveFrames;
  return 1;
}

}  // extern "C"
