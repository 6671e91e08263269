// The recorders and answers of mirto_room_fakes.h, reached through the link's --wrap
// options of the link tests' program.
#include "mirto_room_fakes.h"

#include <string.h>

#include "menu/window.h"
#include "pelorin/types.h"

namespace mirtoroomfake {

// Holds the one set of recordings and scripted answers that the wrappers below and the tests
// share. It is built on the first call. The reference stays good across arm() and disarm(), which
// assign new contents to the same object.
Fakes& fakes() {
  static Fakes f;
  return f;
}
// Starts a test from empty recordings. The flag is set after the assignment because Fakes{}
// carries armed = false. Answers and callbacks scripted before this call are dropped, so a test
// scripts them after it.
void arm() {
  fakes() = Fakes{};
  fakes().armed = true;
}
// Besides turning the recording off, this destroys the onMenu and onBattle callbacks, which may
// hold references to a test's locals.
void disarm() { fakes() = Fakes{}; }

}  // namespace mirtoroomfake

using mirtoroomfake::fakes;

extern "C" {

u32 __real_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause);
// Keeps just the message key. It shares its list with std054_characterTalk, so a test sees both
// kinds of message in the order they came.
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause) {
  if (!fakes().armed) return __real_winMsgOpen(kind, key, wait, pause);
  fakes().messages.push_back(key);
  return 1;
}
void __real_winMsgClose(u8 wait);
void __wrap_winMsgClose(u8 wait) {
  if (!fakes().armed) __real_winMsgClose(wait);
}
// Answers a waiting menu. The menu is recorded and onMenu runs before the queue is read, so the
// callback can still push the answer for this same menu. With menuAnswers = {2} the first menu
// gets 2 and the next gets 0.
static s32 next_answer(u32 menu) {
  fakes().menus.push_back(menu);
  if (fakes().onMenu) fakes().onMenu(menu);
  if (fakes().menuAnswers.empty()) return 0;
  const s32 a = fakes().menuAnswers.front();
  fakes().menuAnswers.pop_front();
  return a;
}
s32 __real_menuOpen(u32 menuId, u8 wait);
s32 __wrap_menuOpen(u32 menuId, u8 wait) {
  if (!fakes().armed) return __real_menuOpen(menuId, wait);
  // Just a menu that waits takes an answer from the queue. One opened without waiting is recorded
  // and returns 0, which leaves the script for the menu that does wait.
  return wait != 0 ? next_answer(menuId) : (fakes().menus.push_back(menuId), 0);
}
u32 __real_menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 flags, u32 wait, u32 argCount, ...);
u32 __wrap_menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 flags, u32 wait, u32 argCount, ...) {
  // The room's own calls pass at most one argument; disarmed, none of them is reached.
  if (!fakes().armed) return __real_menuOpenCustom(menuId, parentId, cursor, flags, wait, 0);
  // The same split as in menuOpen. A negative answer comes back in unsigned form, so -1 is
  // returned as 0xFFFFFFFF.
  return wait != 0 ? u32(next_answer(menuId)) : (fakes().menus.push_back(menuId), 0u);
}
u32 __real_menuIsCheck(u32 menuId);
u32 __wrap_menuIsCheck(u32 menuId) { return fakes().armed ? 0 : __real_menuIsCheck(menuId); }
u32 __real_soundStartSE(u32 id);
u32 __wrap_soundStartSE(u32 id) {
  if (!fakes().armed) return __real_soundStartSE(id);
  fakes().sounds.push_back(id);
  return 1;
}
u32 __real_soundPlayFanfare(u32 id, u32 start, u32 volume);
u32 __wrap_soundPlayFanfare(u32 id, u32 start, u32 volume) {
  if (!fakes().armed) return __real_soundPlayFanfare(id, start, volume);
  fakes().fanfares.push_back(id);
  return 1;
}
void __real_fadeSet(u16 type, f32 seconds);
void __wrap_fadeSet(u16 type, f32 seconds) {
  if (!fakes().armed) __real_fadeSet(type, seconds);
}
u8 __real_fadeCheck(u8 wait);
// While armed no fade is started by fadeSet, so this returns 0 at once, even when asked to wait.
u8 __wrap_fadeCheck(u8 wait) { return fakes().armed ? 0 : __real_fadeCheck(wait); }
void __real_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop);
void __wrap_cameraPlayAnime(u32 group, u32 id, u32 frame, u32 loop) {
  if (!fakes().armed) __real_cameraPlayAnime(group, id, frame, loop);
}
void __real_std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop);
void __wrap_std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop) {
  if (!fakes().armed) return __real_std115_mapObjectPlayAnimation(id, animation, frame, loop);
  // Other objects' animations are dropped. For this one the loop flag is folded into the number:
  // animation 3 is recorded as 3 when played once and as 103 when looped.
  if (id == 0x104F1000u) fakes().shrineAnimations.push_back(u32(animation) + (loop != 0 ? 100u : 0u));
}
void __real_floorLink(u32 roomId, u32 entryIndex);
void __wrap_floorLink(u32 roomId, u32 entryIndex) {
  if (!fakes().armed) return __real_floorLink(roomId, entryIndex);
  fakes().links.push_back(roomId);
}
u32 __real_fieldStartEncount(u32 encounterId, u32 fadeFlag, u32 noFadeFlag);
// Stands in for a whole battle. onBattle runs inside the call, before a result is taken, so a test
// can copy the trainer tables as they stand when the battle starts, or still push the result.
u32 __wrap_fieldStartEncount(u32 encounterId, u32 fadeFlag, u32 noFadeFlag) {
  if (!fakes().armed) return __real_fieldStartEncount(encounterId, fadeFlag, noFadeFlag);
  fakes().encounters.push_back(encounterId);
  if (fakes().onBattle) fakes().onBattle(encounterId);
  if (fakes().battleResults.empty()) return 1;
  const u32 r = fakes().battleResults.front();
  fakes().battleResults.pop_front();
  return r;
}
void __real_std054_characterTalk(u32 group, u32 index, u32 messageId);
void __wrap_std054_characterTalk(u32 group, u32 index, u32 messageId) {
  if (!fakes().armed) return __real_std054_characterTalk(group, index, messageId);
  fakes().messages.push_back(messageId);
}
s32 __real_std011_dialogDisplayYesNoMenu(void);
// Recorded as menu 0, which is how this question appears in the menus list.
s32 __wrap_std011_dialogDisplayYesNoMenu(void) {
  return fakes().armed ? next_answer(0) : __real_std011_dialogDisplayYesNoMenu();
}
u32 __real_peopleSetVisible(u32 group, u32 index, u32 shown);
u32 __wrap_peopleSetVisible(u32 group, u32 index, u32 shown) {
  return fakes().armed ? 1 : __real_peopleSetVisible(group, index, shown);
}
s32 __real_menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 initial);
// Recorded as menu 17 whatever its type and position, and answered from the same queue as the
// other menus.
s32 __wrap_menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 initial) {
  return fakes().armed ? next_answer(17) : __real_menuSubOpenYesNo(type, x, y, initial);
}
void __real_menuCloseCustom(u32 menuId, u32 closeMode, u32 wait);
void __wrap_menuCloseCustom(u32 menuId, u32 closeMode, u32 wait) {
  if (!fakes().armed) __real_menuCloseCustom(menuId, closeMode, wait);
}
MenuKeyInfo* __real_windowGetPortKeyInfo(u8 portMask);
MenuKeyInfo* __wrap_windowGetPortKeyInfo(u8 portMask) {
  if (!fakes().armed) return __real_windowGetPortKeyInfo(portMask);
  // Static because the caller keeps a pointer to it after the return. It is cleared on each call,
  // so nothing a caller wrote there carries over, and a pointer from an earlier call sees the new
  // contents.
  static MenuKeyInfo keys;
  memset(&keys, 0, sizeof keys);
  keys.pressedKeys = fakes().pressedKeys;
  ++fakes().keyReads;
  return &keys;
}
s32 __real_winMsgCheck(void);
// Gives the same value on each call until the test changes it, so a caller that loops until 0
// needs messageCheck set first or changed from a callback.
s32 __wrap_winMsgCheck(void) { return fakes().armed ? fakes().messageCheck : __real_winMsgCheck(); }
s32 __real_memcardExecTask(s32 kind, s32 windowKind, s32 channel);
s32 __wrap_memcardExecTask(s32 kind, s32 windowKind, s32 channel) {
  if (!fakes().armed) return __real_memcardExecTask(kind, windowKind, channel);
  // Counted before the result is chosen, so a save scripted to fail counts too.
  ++fakes().saves;
  if (fakes().saveResults.empty()) return 4;
  const s32 r = fakes().saveResults.front();
  fakes().saveResults.pop_front();
  return r;
}
u32 __real_fn_801D0AFC(u32 mode);
u32 __wrap_fn_801D0AFC(u32 mode) { return fakes().armed ? 0 : __real_fn_801D0AFC(mode); }

}  // extern "C"
