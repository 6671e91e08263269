// The debug menu tests' fakes of the windows, inputs, drawing and controller (see the header).
#include "debug_menu_fakes.h"

#include <stdarg.h>
#include <stdio.h>

#include "pelorin/types.h"

DebugMenuFakes& debug_menu_fakes() {
  static DebugMenuFakes f;
  return f;
}

extern "C" {

u32 __real_menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 flags, u32 wait, u32 argCount, ...);
u32 __wrap_menuOpenCustom(u32 menuId, u32 parentId, u32* cursor, u32 flags, u32 wait, u32 argCount, ...) {
  DebugMenuFakes& f = debug_menu_fakes();
  // Arguments not passed stay 0, so the log below and the forwarding call can read all eight slots
  // whatever `argCount` is.
  u32 args[8] = {};
  va_list ap;
  va_start(ap, argCount);
  for (u32 i = 0; i < argCount && i < 8; ++i) args[i] = va_arg(ap, u32);
  va_end(ap);
  // Only the front entry is compared: a window with another id opens for real and leaves the
  // script waiting. With {221, 5}, {221, 8}, {221, -1} queued, three openings of 221 answer 5, 8
  // and -1.
  if (!f.windows.empty() && f.windows.front().first == menuId) {
    const int32_t r = f.windows.front().second;
    f.windows.pop_front();
    // The second extra argument is used as the address of a 32-bit value the caller reads back. A
    // step is spent only when that address was passed, so windows without it leave the queue
    // alone.
    if (!f.steps.empty() && argCount >= 2 && args[1] != 0) {
      *reinterpret_cast<int32_t*>(uintptr_t(args[1])) = f.steps.front();
      f.steps.pop_front();
    }
    f.calls.push_back("window " + std::to_string(menuId) + " " + std::to_string(int32_t(args[0])));
    // Runs after the script entry is popped and the call logged, so the callback sees the state as
    // it stands for the next window.
    if (f.onWindow) f.onWindow(menuId);
    return u32(r);
  }
  // A variadic call can't pass on its `va_list` here, so the eight collected values are handed
  // over one by one.
  return __real_menuOpenCustom(menuId, parentId, cursor, flags, wait, argCount, args[0], args[1], args[2], args[3],
                               args[4], args[5], args[6], args[7]);
}

// A scripted window takes the input its script answers with.
u32 __real_menuTakesInput(u32 menuId);
u32 __wrap_menuTakesInput(u32 menuId) {
  const DebugMenuFakes& f = debug_menu_fakes();
  // Looks at the front entry without popping it, since the opening that follows still needs it.
  if (!f.windows.empty() && f.windows.front().first == menuId) return 1;
  return __real_menuTakesInput(menuId);
}

void __real_menuCloseCustom(u32 menuId, u32 closeMode, u32 wait);
void __wrap_menuCloseCustom(u32 menuId, u32 closeMode, u32 wait) {
  DebugMenuFakes& f = debug_menu_fakes();
  // Closings are logged only once something else has been, so a close ahead of the first logged
  // call leaves no entry. The real close runs in either case.
  if (!f.calls.empty()) f.calls.push_back("close " + std::to_string(menuId));
  __real_menuCloseCustom(menuId, closeMode, wait);
}

s32 __real_fn_8001E224(u32 initial, u32* value, u8 mode, s16 x, s16 y, u8 close);
s32 __wrap_fn_8001E224(u32 initial, u32* value, u8 mode, s16 x, s16 y, u8 close) {
  DebugMenuFakes& f = debug_menu_fakes();
  // A queued number is enough to take over; `record` is not consulted.
  if (f.numbers.empty()) return __real_fn_8001E224(initial, value, mode, x, y, close);
  const int64_t n = f.numbers.front();
  f.numbers.pop_front();
  f.calls.push_back("number " + std::to_string(int32_t(initial)) + " mode " + std::to_string(mode));
  // Cancelling leaves `*value` untouched and returns 0, so a caller can tell it from a typed 0,
  // which returns 1.
  if (n == kDebugNumberCancel) return 0;
  *value = u32(int32_t(n));
  return 1;
}

s32 __real_menuSubOpenNumberInputSub(u32 initial, u32* value, u32 onChange);
s32 __wrap_menuSubOpenNumberInputSub(u32 initial, u32* value, u32 onChange) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (f.numbers.empty()) return __real_menuSubOpenNumberInputSub(initial, value, onChange);
  // The change routine is kept by address for the test to compare; it is not called.
  f.nameRoutines.push_back(uintptr_t(onChange));
  // Goes to the wrapper by name so that the queued number is spent and logged there, as "number N
  // mode 1".
  return __wrap_fn_8001E224(initial, value, 1, 50, 60, 1);
}

s32 __real_menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 initial);
s32 __wrap_menuSubOpenYesNo(u8 type, s16 x, s16 y, s32 initial) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (f.yesNo.empty()) return __real_menuSubOpenYesNo(type, x, y, initial);
  const int32_t r = f.yesNo.front();
  f.yesNo.pop_front();
  // The preselected answer goes to its own list, because the log line carries only the answer
  // given.
  f.yesNoInitial.push_back(initial);
  f.calls.push_back("yesno " + std::to_string(r));
  return r;
}

void __real_gfxSetPrimitive(u8 kind);
void __wrap_gfxSetPrimitive(u8 kind) {
  if (debug_menu_fakes().record) debug_menu_fakes().primitive = kind;
  __real_gfxSetPrimitive(kind);
}
void __real_gfxBegin(u16 count);
void __wrap_gfxBegin(u16 count) {
  if (debug_menu_fakes().record) debug_menu_fakes().begun = count;
  __real_gfxBegin(count);
}
void __real_gfxVtxPos(f32 x, f32 y, f32 z);
void __wrap_gfxVtxPos(f32 x, f32 y, f32 z) {
  // The colour starts as zeros and is filled in by the colour call that follows the position.
  if (debug_menu_fakes().record) debug_menu_fakes().vertices.push_back({x, y, {0, 0, 0, 0}});
  __real_gfxVtxPos(x, y, z);
}
void __real_gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a);
void __wrap_gfxVtxColor4u8(u8 channel, u8 r, u8 g, u8 b, u8 a) {
  DebugMenuFakes& f = debug_menu_fakes();
  // A colour belongs to the latest position recorded; one sent before any position is forwarded
  // but not kept.
  if (f.record && !f.vertices.empty()) {
    u8* c = f.vertices.back().rgba;
    c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  }
  __real_gfxVtxColor4u8(channel, r, g, b, a);
}

s32 __real_KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...);
s32 __wrap_KXmsgPrintf(s32 x, s32 y, u32 colour, const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  // Formatting happens here because the arguments can't be forwarded as they came; text past 511
  // characters is cut.
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (debug_menu_fakes().record) {
    char head[64];
    snprintf(head, sizeof head, "%d,%d %08X ", int(x), int(y), unsigned(colour));
    debug_menu_fakes().printed.push_back(std::string(head) + text);
    // Recorded text is not drawn. An entry reads "x,y COLOUR text", such as "30,40 FF0000FF    0
    // flag    8".
    return 0;
  }
  // Passed through "%s" so that a percent sign in the finished text is not read as a format again.
  return __real_KXmsgPrintf(x, y, colour, "%s", text);
}

void __real_menuDrawRect(s32 x0, s32 y0, s32 x1, s32 y1, s32 x2, s32 y2);
void __wrap_menuDrawRect(s32 x0, s32 y0, s32 x1, s32 y1, s32 x2, s32 y2) {
  // One entry holds the three corners as six numbers, in call order; the shape is still drawn.
  if (debug_menu_fakes().record) debug_menu_fakes().triangles.push_back({x0, y0, x1, y1, x2, y2});
  __real_menuDrawRect(x0, y0, x1, y1, x2, y2);
}

u32 __real_std082_flagGetValue(u32 id);
u32 __wrap_std082_flagGetValue(u32 id) {
  // Depends on `flagValue`, not on `record`; a negative value turns it off. Adding the id gives
  // each flag its own answer: with 100 set, flag 8 reads 108, so a printed value shows which flag
  // was asked for.
  if (debug_menu_fakes().flagValue >= 0) return u32(debug_menu_fakes().flagValue) + id;
  return __real_std082_flagGetValue(id);
}

u8 __real_mailChkReceiveMail(s32 mail);
u8 __wrap_mailChkReceiveMail(s32 mail) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_mailChkReceiveMail(mail);
  // Sees what the fake below has added, so code that skips mail already received behaves
  // consistently within a test.
  for (int32_t m : f.mailbox) {
    if (m == mail) return 1;
  }
  return 0;
}
u8 __real_mailAddMailbox(s32 mail);
u8 __wrap_mailAddMailbox(s32 mail) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_mailAddMailbox(mail);
  f.mailbox.push_back(mail);
  f.calls.push_back("mail " + std::to_string(mail));
  return 1;
}
void __real_mailMainReceiveStart(void);
void __wrap_mailMainReceiveStart(void) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_mailMainReceiveStart();
  f.calls.push_back("arrival");
}

void __real_soundMasterVolume(u32 volume, u32 time, u32 songs, u32 effects);
void __wrap_soundMasterVolume(u32 volume, u32 time, u32 songs, u32 effects) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_soundMasterVolume(volume, time, songs, effects);
  f.calls.push_back("volume " + std::to_string(volume) + " " + std::to_string(time) + " " + std::to_string(songs) +
                    " " + std::to_string(effects));
}

// Makes a wrapper for a function with no arguments and no result: while recording it logs the
// label in place of running the routine.
#define DEBUG_FAKE_VOID(name, label)        \
  void __real_##name(void);                 \
  void __wrap_##name(void) {                \
    DebugMenuFakes& f = debug_menu_fakes(); \
    if (!f.record) return __real_##name();  \
    f.calls.push_back(label);               \
  }
DEBUG_FAKE_VOID(darkVexlornSetAllFlag14, "shadows 14")
DEBUG_FAKE_VOID(darkVexlornSetAllFlag12, "shadows 12")
DEBUG_FAKE_VOID(darkVexlornSetAllFlag16, "shadows 16")
DEBUG_FAKE_VOID(memoInitDebug, "memo every species")
#undef DEBUG_FAKE_VOID

u8 __real_memoDataSetMemoFlag(void* memo);
u8 __wrap_memoDataSetMemoFlag(void* memo) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_memoDataSetMemoFlag(memo);
  // The label tells a null argument from any other, so a test can check which one the menu passed.
  f.calls.push_back(memo == nullptr ? "memo flags" : "memo flags elsewhere");
  return 0;
}

s32 __real_dnaKeyCodeCheck(u32 a, u32 b, u32 c);
s32 __wrap_dnaKeyCodeCheck(u32 a, u32 b, u32 c) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_dnaKeyCodeCheck(a, b, c);
  f.calls.push_back("key code " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  return 0;
}

void __real_std078_flagSetFalse(u32 id);
void __wrap_std078_flagSetFalse(u32 id) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_std078_flagSetFalse(id);
  f.calls.push_back("flag clear " + std::to_string(id));
}

s32 __real_menuSelectInput(u32 initial, u32* value);
s32 __wrap_menuSelectInput(u32 initial, u32* value) {
  DebugMenuFakes& f = debug_menu_fakes();
  // Takes from the same `numbers` queue as the number box, so mixed answers must be queued in the
  // order they are asked for. Unlike the number box it also needs `record`. With 7 and a cancel
  // queued, the first selection yields 7 and the second returns 0.
  if (!f.record || f.numbers.empty()) return __real_menuSelectInput(initial, value);
  const int64_t n = f.numbers.front();
  f.numbers.pop_front();
  f.calls.push_back("select " + std::to_string(initial));
  if (n == kDebugNumberCancel) return 0;
  *value = u32(int32_t(n));
  return 1;
}

void __real__flagSet(u32 id, u32 value);
void __wrap__flagSet(u32 id, u32 value) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real__flagSet(id, value);
  // The flag itself is not changed, so a later read doesn't reflect the value logged here.
  f.calls.push_back("flag set " + std::to_string(id) + " " + std::to_string(value));
}

void __real_fn_8018FE30(s32 flag);
void __wrap_fn_8018FE30(s32 flag) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_fn_8018FE30(flag);
  f.calls.push_back("story at " + std::to_string(flag));
}

s32 __real_memcardExecTask(s32 kind, s32 windowKind, s32 channel);
s32 __wrap_memcardExecTask(s32 kind, s32 windowKind, s32 channel) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_memcardExecTask(kind, windowKind, channel);
  // The channel is left out of the log, so tests can't tell calls apart by it.
  f.calls.push_back("card task " + std::to_string(kind) + " " + std::to_string(windowKind));
  return 0;
}
u32 __real_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause);
u32 __wrap_winMsgOpen(u8 kind, u32 key, u8 wait, u8 pause) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_winMsgOpen(kind, key, wait, pause);
  f.calls.push_back("message " + std::to_string(key));
  return 0;
}
void __real_winMsgClose(u8 wait);
void __wrap_winMsgClose(u8 wait) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_winMsgClose(wait);
  f.calls.push_back("message closed");
}

u32 __real_heroMoveIsMember(u32 member);
u32 __wrap_heroMoveIsMember(u32 member) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_heroMoveIsMember(member);
  // Only member 1 is tracked, through `partnerIn`, which the join and leave fakes below switch;
  // other members read as absent even after a logged join.
  return member == 1 && f.partnerIn ? 1 : 0;
}
u32 __real_fn_8012F1FC(u32 member);
u32 __wrap_fn_8012F1FC(u32 member) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_fn_8012F1FC(member);
  f.calls.push_back("member joins " + std::to_string(member));
  if (member == 1) f.partnerIn = true;
  return 1;
}
u32 __real_heroMoveDismissMember(u32 member);
u32 __wrap_heroMoveDismissMember(u32 member) {
  DebugMenuFakes& f = debug_menu_fakes();
  if (!f.record) return __real_heroMoveDismissMember(member);
  f.calls.push_back("member leaves " + std::to_string(member));
  if (member == 1) f.partnerIn = false;
  return 1;
}

s32 __real_winMsgCloseCheckFight(void);
s32 __wrap_winMsgCloseCheckFight(void) {
  // Set by the test alone: the message open and close fakes above don't alter it.
  if (debug_menu_fakes().record) return debug_menu_fakes().messageWindowOpen;
  return __real_winMsgCloseCheckFight();
}

u32 __real_KXinputButtonsChanged(s32 id);
u32 __wrap_KXinputButtonsChanged(s32 id) {
  // The A bit is reported for id 1 on each call until the test clears `aPressed`; reading doesn't
  // use the press up.
  if (debug_menu_fakes().record) return debug_menu_fakes().aPressed && id == 1 ? 0x0100 : 0;
  return __real_KXinputButtonsChanged(id);
}
u16 __real_fn_800F7BC4(s32 id);
u16 __wrap_fn_800F7BC4(s32 id) {
  const DebugMenuFakes& f = debug_menu_fakes();
  // Combines A with the test's `held` bits: 0x0100 and 0x0020 (R) together read 0x0120. Ids other
  // than 1 read 0.
  if (f.record) return id == 1 ? u16((f.aPressed ? 0x0100 : 0) | f.held) : 0;
  return __real_fn_800F7BC4(id);
}

}  // extern "C"
