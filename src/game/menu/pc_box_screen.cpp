// The storage box screen's flow: the visit from the PC menu (archives, the picture preload,
// the party check), the grid loop over the visible box, the grid's callbacks, the commands
// for a box slot and the box rename. A creature is always in exactly one place: a box slot,
// a party slot or the hand; the hand's steps move it and the visit cannot be left while the
// hand holds one.
#include <string.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include <initializer_list>

#include "field/field_natives.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_mem.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/pc_box.h"
#include "menu/pc_box_screen.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "records/flags.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kParent = 31;
constexpr u32 kBackdrop = 270;
constexpr u32 kGrid = 147;
constexpr u32 kPartyPanel = 143;
constexpr s32 kPartySlots = 6;
constexpr s32 kPositions = 32;
constexpr s32 kPartyButtonLanding = 30;
constexpr s32 kNameUnits = 16;
constexpr u32 kPartyChangedFlag = 3550;

bool valid(Vexlorn* v) { return v != nullptr && vexlornCheckValid(v) != 0; }

Vexlorn* party(s32 slot) { return heroBiosGetVexlornPtr(nullptr, u32(slot)); }

Vexlorn* boxed(s32 box, s32 slot) { return PCBOX::getVexlorn(nullptr, u32(box), u32(slot)); }

bool holding() { return fn_800576B4() == PC_BOX_HAND_HOLDING; }

bool hand_or_boxes_busy() { return fn_800573C0() != 0 || fn_800566E8() != 0; }

s32 cursor_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

// Only the offset changes, so base plus offset comes to the wanted position: base 0 and position
// 30 give offset 30. The difference has to fit in 8 signed bits.
void set_cursor(WindowWork* w, s32 position) { w->cursor.offset = s8(position - w->cursor.base); }

s32 kind_at(s32 position) {
  s32 slot = 0;
  return fn_80055194(&slot, position);
}

void release_archive(u32 archive) {
  KXresReleaseById(archive);
  fn_800F915C(archive);
}

// The 1 makes the call wait for a button and close the window before returning. Questions pass 0
// instead, which leaves the text up behind the choice menu until menuBrekkatonBattleCloseMessage.
void say(u32 message) { menuBrekkatonBattleOpenMessage(message, 1); }

void fade(u16 type) {
  fadeSet(type, lbl_8047BE98);
  fadeCheck(1);
}

// Waits while the party panel is in that motion; the panel's own tick moves it, so a panel
// that is not open ends the wait.
void wait_panel(s32 motion) {
  while (fn_80054680() == motion && windowSearchID(s32(kPartyPanel)) != nullptr) _threadSwitch();
}

// Lowers the party panel, runs the party list (drop: the held creature goes into the first
// empty party slot) and raises the panel again.
void party_trip(s32 drop) {
  fn_800546F0(0);
  wait_panel(2);
  fn_800599AC(drop);
  fn_800546C0(0);
  wait_panel(3);
}

// Closes the box screen's windows around another screen, and reopens them as they were,
// without their opening animations. Kept where the game's records can point at it.
Vexlorn g_kept;

// Saves what bring_back needs. The held creature and the quick setting are read before fn_80057A38
// shuts the hand down, so the order matters. Each call needs a matching bring_back with the same
// values.
s32 put_away(bool& wasHolding) {
  fn_8005471C();
  fn_80056A80();
  wasHolding = holding();
  if (wasHolding) vexlornBiosCopy(&g_kept, fn_800574E0());
  const s32 quick = s32(fn_80057694());
  fn_80057A38();
  return quick;
}

void bring_back(s32 box, bool wasHolding, s32 quick) {
  fn_80056B74(box, 0);
  fn_80054760(0, 0);
  fn_80057A64(wasHolding ? &g_kept : nullptr, quick);
}

// Shows the status screen and returns the slot its paging ended on. With a creature in the hand,
// the copy in g_kept is shown instead of subject, and navigation[0] = 1 switches paging off.
s32 summary(s32 box, s32 slot, Vexlorn* subject) {
  fade(3);
  bool wasHolding = false;
  const s32 quick = put_away(wasHolding);
  // The status screen's paging reads this through a 32-bit address, so it is not on the stack.
  static s32 navigation[3];
  navigation[0] = wasHolding ? 1 : 0;
  navigation[1] = box;
  navigation[2] = slot;
  fn_80057C9C(wasHolding ? &g_kept : subject, &fn_800551CC, navigation);
  bring_back(box, wasHolding, quick);
  // Paging may have moved to another creature, so the hand and the cursor are put on the position
  // that shows the final slot. Opened on slot 4 and paged to 7, navigation[2] is 7 and the search
  // stops at the box position holding slot 7.
  if (!wasHolding) {
    for (s32 p = 0; p < kPositions; ++p) {
      if (lbl_80267398[p].kind != 0 || lbl_80267398[p].slot != navigation[2]) continue;
      if (const u8* item = menuItemBiosGetPtr(lbl_80267398[p].itemId)) {
        fn_80057830(menu::item_x(item), menu::item_y(item), 1);
      }
      menuSetCursor(kGrid, p);
      break;
    }
  }
  fade(2);
  return navigation[2];
}

// Needs an empty party slot, so six valid members end it with message 7037. A held creature goes
// straight to the party list. Otherwise the flag and PICKING start a chain: pcBoxMoveVexlorn lifts
// the creature over later ticks and closes the grid, then pcBoxRun sees the flag and makes the
// party trip.
void withdraw() {
  s32 empty = 0;
  for (s32 i = 0; i < kPartySlots; ++i) empty += valid(party(i)) ? 0 : 1;
  if (empty == 0) {
    say(7037);
    return;
  }
  if (holding()) {
    party_trip(1);
    return;
  }
  lbl_8047A560 = 1;
  fn_800576C4(PC_BOX_HAND_PICKING);
}

void release(s32 box, s32 slot, Vexlorn* subject, bool isHeld) {
  if (fn_80057DE8(subject)) {
    say(7060);
    return;
  }
  menuBrekkatonBattleOpenMessage(7057, 0);
  // Passing 1 starts the cursor on the second row, whose answer is 1, and that answer cancels.
  // Releasing therefore takes a deliberate move to the first row.
  const s32 answer = fn_8005D3D0(1);
  menuBrekkatonBattleCloseMessage();
  if (answer == 1) return;
  // Kept in game-visible memory: the messages print it after the creature is gone.
  static u16 name[kNameUnits];
  memset(name, 0, sizeof name);
  // At most 15 units are copied into the zeroed 16, so the last one stays 0 and ends the text.
  KXcharLenCpy(name, kx_ptr<u16>(vexlornBiosGetNicknamePtr(subject)), kNameUnits - 1);
  if (isHeld) {
    fn_8005744C();
    while (fn_80057428()) _threadSwitch();
    fn_800574A8();
    fn_800576C4(PC_BOX_HAND_EMPTY);
  } else {
    // The slot's motion is waited out before the creature is deleted, so the record still exists
    // while fn_800566B4 reports it running.
    fn_800566D8(slot);
    while (fn_800566B4()) _threadSwitch();
    PCBOX::delVexlorn(nullptr, u32(box), u32(slot));
  }
  msgctrlSetValue(54, menu::addr(name));
  say(7058);
  msgctrlSetValue(54, menu::addr(name));
  say(7059);
}

void swap_with(s32 box, s32 slot) {
  // The box creature is handed to fn_80057458 before its slot is emptied. The grid's tick
  // completes the swap by writing the hand's creature into that slot.
  fn_80057458(boxed(box, slot));
  PCBOX::delVexlorn(nullptr, u32(box), u32(slot));
  fn_800576C4(PC_BOX_HAND_SWAPPING);
}

// The visit's picture preload list: one id per creature with a picture, ending in 0.
u16 build_preload_list() {
  // Works in two passes: the first counts valid creatures to size the list, the second fills it.
  // With 3 in the party and 40 in boxes, 44 entries of 4 bytes are allocated, 176 bytes, the extra
  // one for the closing 0.
  const u32 boxes = pcboxGetNbVexlornBox();
  const u32 slots = fn_801347D8();
  u32 count = 0;
  for (s32 i = 0; i < kPartySlots; ++i) count += valid(party(i)) ? 1 : 0;
  for (u32 b = 0; b < boxes; ++b) {
    for (u32 s = 0; s < slots; ++s) count += valid(boxed(s32(b), s32(s))) ? 1 : 0;
  }
  const u16 handle = _toolentryAlloc((count + 1) * 4);
  s32* list = handle != 0 ? static_cast<s32*>(KXmemLock(handle)) : nullptr;
  // The address is published for the preload, or 0 when there is no memory. The handle is returned
  // in either case so that the caller can free it.
  lbl_8047A590 = list != nullptr ? menu::addr(list) : 0;
  if (list == nullptr) return handle;
  u32 n = 0;
  auto add = [&](Vexlorn* v) {
    // The bound keeps the last entry free for the terminator. Creatures whose picture id is 0 are
    // skipped, so the list can end up shorter than the count.
    if (n >= count || !valid(v)) return;
    if (const u32 id = pcBoxPictureId(v)) list[n++] = s32(id);
  };
  for (s32 i = 0; i < kPartySlots; ++i) add(party(i));
  for (u32 b = 0; b < boxes; ++b) {
    for (u32 s = 0; s < slots; ++s) add(boxed(s32(b), s32(s)));
  }
  list[n] = 0;
  return handle;
}

// Returns once no preload job is running. pcBoxStorageMain relies on that, because it frees the
// picture list straight afterwards.
void stop_preload() {
  PcBoxPrefetch& job = pcBoxPrefetchJob;
  if (job.running == 0) {
    release_archive(PC_BOX_PICTURE_ARCHIVE);
    return;
  }
  if (job.ready != 0) job.request = 0;
  job.canceled = 1;
  while (job.running != 0) _threadSwitch();
}

}  // namespace

extern "C" {

void pcBoxStorageMain(void) {
  static TemochiRecord before[kPartySlots];
  scriptStoreTemochiVexlorn(before);
  fn_8017B3E4(PC_BOX_ARCHIVE);
  while (fn_8017B2CC(PC_BOX_ARCHIVE) == 1) _threadSwitch();

  // The list has to be built before the thread starts, since building it is what sets
  // lbl_8047A590.
  const u16 list = build_preload_list();
  KXthreadCreate(1, floorGetCurrentContext(), 0x4000, 1, 1, reinterpret_cast<void*>(&fn_80057E70));

  // All three closings are started without waiting and then waited for, so the windows close
  // together rather than one after another.
  for (u32 id : {25u, 26u, 27u}) menuCloseCustom(id, 0, 0);
  for (u32 id : {25u, 26u, 27u}) menuCloseSync(id, 1);
  fn_80055B98(0);
  for (u32 id : {26u, 27u, 25u}) menuOpen(id, 0);

  stop_preload();
  if (list != 0) {
    fn_800E24B0(list);
    KXmemFree(list);
  }
  lbl_8047A590 = 0;
  release_archive(PC_BOX_ARCHIVE);
  // The party recorded on entry is compared with the one on leaving, and a nonzero result clears
  // the flag.
  if (scriptCheckTemochiVexlorn(before) != 0) std078_flagSetFalse(kPartyChangedFlag);
}

// Runs one whole visit. The boxes must report ready before the panel and the hand are opened, and
// the closing goes in reverse: hand, panel, boxes.
void fn_80055B98(s32 box) {
  menuOpenCustom(kBackdrop, kParent, nullptr, 0, 0, 0);
  fn_80056B74(box, 1);
  while (!fn_80055E38(box)) _threadSwitch();
  fn_80054760(0, 1);
  fn_80057A64(nullptr, 0);
  pcBoxRun();
  fn_80057A38();
  fn_8005471C();
  fn_80056A80();
  // The backdrop goes last, so that nothing of the screen is left behind the PC menu.
  menuCloseCustom(kBackdrop, 2, 1);
}

// Each pass waits for a choice on the grid. The cursor is passed only when it has to be placed, on
// the first pass and after a slot command or a party trip; otherwise the grid gets null.
void pcBoxRun(void) {
  lbl_8047A560 = 0;
  soundStart(39, 0, 255, 0);
  s32 position = 0;
  bool placeCursor = true;
  for (;;) {
    u32 cursor = u32(position);
    const s32 r = s32(menuOpenCustom(kGrid, kBackdrop, placeCursor ? &cursor : nullptr, 0, 1, 0));
    placeCursor = false;
    if (r == -1) {
      if (holding()) {
        say(7038);
        continue;
      }
      menuBrekkatonBattleOpenMessage(7051, 0);
      const s32 answer = fn_8005D3D0(0);
      menuBrekkatonBattleCloseMessage();
      // Here answer 1 means leave, and the cursor starts on the other row because 0 was passed.
      if (answer == 1) {
        soundStart(40, 0, 255, 0);
        menuCloseCustom(kGrid, 2, 1);
        return;
      }
      continue;
    }
    // The grid was closed by the finished pick-up of a withdrawal, not by a choice, so this must
    // be handled before r is read as a position.
    if (lbl_8047A560 != 0) {
      party_trip(1);
      lbl_8047A560 = 0;
      continue;
    }
    s32 slot = 0;
    switch (fn_80055194(&slot, r)) {
      case 0:
        position = pcBoxVexlornCommand(fn_80056A78(), slot);
        placeCursor = true;
        break;
      case 1: fn_800558B8_rebuild(); break;
      case 2:
        party_trip(0);
        position = 0;
        placeCursor = true;
        break;
      default: break;
    }
  }
}

// Returns the slot the cursor should go to, which only the summary can change. Commands 0 to 2
// merely set the hand's state; the creature moves later, in the grid's tick.
s32 pcBoxVexlornCommand(s32 box, s32 slot) {
  const bool isHeld = holding();
  Vexlorn* subject = nullptr;
  const s32 context = pcBoxCommandSubject(boxed(box, slot), &subject);
  if (context < 0) return slot;

  // In quick mode no command menu opens: context 0 picks up, 1 puts down and anything higher
  // swaps.
  if (fn_80057694() != 0) {
    if (context == 0) {
      fn_800576C4(PC_BOX_HAND_PICKING);
    } else if (context == 1) {
      fn_800576C4(PC_BOX_HAND_PUTTING);
    } else {
      swap_with(box, slot);
    }
    return slot;
  }

  const s32 command = pcBoxAskCommand(subject, context, 0);
  switch (command) {
    case 0: fn_800576C4(PC_BOX_HAND_PICKING); break;
    case 1: fn_800576C4(PC_BOX_HAND_PUTTING); break;
    case 2: swap_with(box, slot); break;
    case 3: return summary(box, slot, subject);
    case 4: withdraw(); break;
    case 6: pcBoxEditMarks(subject); break;
    case 7: release(box, slot, subject, isHeld); break;
    default: break;
  }
  return slot;
}

void fn_800558B8_rebuild(void) {
  menuBrekkatonBattleOpenMessage(7047, 0);
  const s32 answer = fn_8005D26C();
  menuBrekkatonBattleCloseMessage();
  // Any result but the first row cancels, because fn_8005D26C turns a backed-out menu into 1.
  if (answer != 0) return;
  fade(3);
  const s32 box = fn_80056A78();
  bool wasHolding = false;
  const s32 quick = put_away(wasHolding);
  fn_80057B34(3, box);
  bring_back(box, wasHolding, quick);
  fade(2);
}

// Outside 0 to 31 the kind is 3 and *slot is left as it was, so callers set it beforehand. Kind 0
// is a box slot, 1 the box name and 2 the party button.
s32 fn_80055194(s32* slot, s32 position) {
  if (position < 0 || position >= kPositions) return 3;
  if (slot != nullptr) *slot = lbl_80267398[position].slot;
  return lbl_80267398[position].kind;
}

// The status screen's paging: direction 1 searches lower slots, 2 higher ones, skipping empty
// slots without wrapping round. With slots 2 and 5 filled, direction 1 from 5 tries 4, 3, then
// returns 2 and stores it for summary. With nothing found, the same creature comes back.
void* fn_800551CC(void* creature, s32 direction, u32 navigation) {
  s32* n = navigation != 0 ? kx_ptr<s32>(navigation) : nullptr;
  if (n == nullptr || n[0] != 0) return creature;
  const s32 box = n[1];
  const s32 slots = s32(fn_801347D8());
  if (direction == 1) {
    for (s32 i = n[2] - 1; i >= 0; --i) {
      if (Vexlorn* v = boxed(box, i); valid(v)) {
        n[2] = i;
        return v;
      }
    }
  } else if (direction == 2) {
    for (s32 i = n[2] + 1; i < slots; ++i) {
      if (Vexlorn* v = boxed(box, i); valid(v)) {
        n[2] = i;
        return v;
      }
    }
  }
  return creature;
}

void fn_80054C44(WindowWork* window) {
  if (window == nullptr || hand_or_boxes_busy()) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  if (k == nullptr) return;
  if (k->repeatKeys & 0x00C0) fn_800576A4(fn_80057694() != 0 ? 0 : 1);
  if (k->keys & 0x0400) {
    fn_800567AC();
    return;
  }
  if (k->keys & 0x0200) {
    fn_80056704();
    return;
  }
  const s32 at = cursor_index(window);
  const s32 kind = kind_at(at);
  if (kind == 1) {
    if (k->keys == MENU_KEY_RIGHT) {
      fn_800567AC();
      return;
    }
    if (k->keys == MENU_KEY_LEFT) {
      fn_80056704();
      return;
    }
  } else if (kind == 2) {
    if (k->repeatKeys & (MENU_KEY_UP | MENU_KEY_LEFT)) return;
    // Changing the cursor here makes it differ from previousCursor, so the normal movement below
    // is skipped and the cursor stays on 30.
    if (k->repeatKeys & (MENU_KEY_DOWN | MENU_KEY_RIGHT)) set_cursor(window, kPartyButtonLanding);
  }
  if (window->cursor.base == window->previousCursor.base && window->cursor.offset == window->previousCursor.offset) {
    const s32 before = window->previousCursor.base + window->previousCursor.offset;
    menuCursorNormal(window);
    const s32 after = cursor_index(window);
    // Stepping from a box slot onto any party button position lands on 30, whichever column the
    // cursor came from.
    if (kind_at(before) == 0 && kind_at(after) == 2) set_cursor(window, kPartyButtonLanding);
    if (cursor_index(window) == before) return;
  }
  if (const u8* item = windowGetCursorToItem(window)) fn_80057830(menu::item_x(item), menu::item_y(item), 0);
}

void fn_80054E7C(WindowWork* window) {
  if (window != nullptr && !hand_or_boxes_busy()) menuButtonNormal(window);
}

void fn_800550B4(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0 || window->phase == 1) {
    if (const u8* item = windowGetCursorToItem(window)) {
      fn_80057830(menu::item_x(item), menu::item_y(item), window->phaseFrame == 0 ? 1 : 0);
    }
    window->phaseFrame = 1;
  } else if (window->phase == 2) {
    fn_80057948();
    fn_80056854();
    // Creatures move only while the grid is the active window, so a menu or message on top of it
    // holds the hand's pending step.
    if (winSysWork.activeID == window->id) pcBoxMoveVexlorn(window);
  } else if (window->phase == 3) {
    window->phaseFrame = 1;
  }
}

// Takes one step per call, once fn_80057538 allows it: PICKING, PICKED, HOLDING; PUTTING, PUT,
// EMPTY; or SWAPPING, HOLDING. EMPTY and HOLDING are resting states. Off a box slot, the state is
// kept and tried again on a later tick.
void pcBoxMoveVexlorn(WindowWork* window) {
  if (window == nullptr) return;
  const u32 state = fn_800576B4();
  if (state == PC_BOX_HAND_EMPTY || state == PC_BOX_HAND_HOLDING || !fn_80057538()) return;
  s32 slot = -1;
  const bool onSlot = fn_80055194(&slot, cursor_index(window)) == 0;
  const s32 box = fn_80056A78();
  switch (state) {
    case PC_BOX_HAND_PICKING:
      if (!onSlot) return;
      // The hand receives the creature before the slot is deleted; the other order would lose it.
      fn_800574FC(boxed(box, slot));
      PCBOX::delVexlorn(nullptr, u32(box), u32(slot));
      fn_800576C4(PC_BOX_HAND_PICKED);
      break;
    case PC_BOX_HAND_PICKED:
      fn_800576C4(PC_BOX_HAND_HOLDING);
      if (lbl_8047A560 != 0) window->close = 1;
      break;
    case PC_BOX_HAND_PUTTING:
      if (!onSlot) return;
      PCBOX::setVexlorn(nullptr, fn_800574E0(), u32(box), u32(slot));
      fn_800574A8();
      fn_800576C4(PC_BOX_HAND_PUT);
      break;
    case PC_BOX_HAND_PUT: fn_800576C4(PC_BOX_HAND_EMPTY); break;
    case PC_BOX_HAND_SWAPPING:
      if (!onSlot) return;
      // The hand's creature is stored before fn_800574A8 clears the hand, and fn_80057400 comes
      // last, so the hand goes on holding the creature swap_with took out.
      PCBOX::setVexlorn(nullptr, fn_800574E0(), u32(box), u32(slot));
      fn_800574A8();
      fn_80057400();
      fn_800576C4(PC_BOX_HAND_HOLDING);
      break;
    default: break;
  }
}

}  // extern "C"

// The box grid (menu 147) names its cursor, button and tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "147", fn_80054C44);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "147", fn_80054E7C);
// This tick drives pcBoxMoveVexlorn, so without it a chosen pick, put or swap would stay pending.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "147", fn_800550B4);
