// The storage box screen's picture prefetch job, the screens it opens with their archives
// swapped in, and the party panel: its cursor, its hand and the commands for a party slot.
// A party always keeps one creature able to fight: the commands that would take the last
// one away refuse with message 7056.
#include <string.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include "fsys/fsys_slot.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "doredo/byte_order.hpp"
#include "menu/menu.h"
#include "menu/name_entry.h"
#include "menu/pc_box.h"
#include "menu/pc_box_screen.h"
#include "menu/status_screen.h"
#include "msg/kx_msg_print.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "effect/fade.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

extern "C" {

// Loads the storage box's pictures in a job that yields to other threads, and runs the party panel
// beside the box. Before another screen takes over the box's archive, swap_in asks the job to
// pause through the flags in pcBoxPrefetchJob, and swap_out lets it go on. The panel loop in
// fn_800599AC hands a chosen slot to fn_80059034, which carries out a command directly or sets a
// hand state with fn_800576C4. The panel's tick then steps that state through fn_80058AF0, which
// moves the creature between the party and the hand's buffer.
PcBoxPrefetch pcBoxPrefetchJob;
// Console address of the list of picture ids, which ends at a 0 entry; 0 here means there is no
// list.
u32 lbl_8047A590;
BrekkatonRuniqMenuIds lbl_802676F0[28];
PcBoxRosterRow pcBoxRoster[7];
// Nonzero while the panel is open just to put down the carried creature: the cursor starts at the
// first empty slot, the drop needs no command, and the panel then closes.
s32 pcBoxPartyDrop;
// The row last visited in each column, so that left and right return to it.
s32 pcBoxColumnRow[2];
f32 lbl_8047BE98 = 0.25f;

}  // extern "C"

namespace {

constexpr u32 kPanelMenu = 148;
constexpr s32 kPartySlots = 6;
constexpr s32 kRows = 7;
constexpr u32 kFormSpecies = 201;
constexpr u32 kLastFighter = 7056;
constexpr s32 kNameUnits = 16;

void wait_archive(u32 archive) {
  while (fn_8017B2CC(archive) == 1) _threadSwitch();
}

void release_archive(u32 archive) {
  KXresReleaseById(archive);
  fn_800F915C(archive);
}

Vexlorn* party(s32 slot) { return heroBiosGetVexlornPtr(nullptr, u32(slot)); }

bool valid(Vexlorn* v) { return v != nullptr && vexlornCheckValid(v) != 0; }

bool has_hp(Vexlorn* v) { return valid(v) && vexlornBiosGetHp(v) > 0; }

// Counts party slots alone. A creature in the hand has already left the party and is not included.
s32 fighters() {
  s32 n = 0;
  for (s32 i = 0; i < kPartySlots; ++i) n += has_hp(party(i)) ? 1 : 0;
  return n;
}

// Later party creatures move up one place and the last place is cleared.
void close_gap(s32 slot) {
  // Must run upwards, so that each place is read before it is overwritten: for slot 3, 4 goes to 3
  // and 5 to 4. Clearing the last place then removes the second copy of its creature.
  for (s32 i = slot; i < kPartySlots - 1; ++i) vexlornBiosCopy(party(i), party(i + 1));
  vexlornInit(party(kPartySlots - 1));
}

s32 first_empty_slot() {
  for (s32 i = 0; i < kPartySlots; ++i) {
    if (!valid(party(i))) return i;
  }
  return -1;
}

// The panel row of a party slot (-1 when no row shows it).
s32 row_of_slot(s32 slot) {
  for (s32 r = 0; r < kRows; ++r) {
    if (pcBoxRoster[r].menuId == 0 && pcBoxRoster[r].partyIndex == slot) return r;
  }
  return -1;
}

// Rows are counted from the top of the list, so code that sets the cursor writes back row - base.
s32 selected_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

void hand_to_cursor(WindowWork* w, s32 reset) {
  const u8* item = windowGetCursorToItem(w);
  if (item != nullptr) fn_80057830(s16(doredo::load_be16(item + 2)), s16(doredo::load_be16(item + 4)), reset);
}

// Also used for plain notices. These pass 1 and are not followed by a close call, unlike the
// prompts opened with 0.
void refuse(u32 message) { menuBrekkatonBattleOpenMessage(message, 1); }

// Carrying a creature onto an occupied slot: the slot's creature goes into the other
// buffer unless that would leave the party without a fighter.
void swap_into(s32 slot) {
  Vexlorn* carried = fn_800574E0();
  Vexlorn* there = party(slot);
  // The carried creature is not among the fighters, so with a fainted one in hand and a single
  // fighter, in this slot, the swap would leave none.
  if (!has_hp(carried) && has_hp(there) && fighters() <= 1) {
    refuse(kLastFighter);
    return;
  }
  // The occupant has to be taken before its slot is cleared. State 6 fills the slot with the
  // carried creature on a later tick.
  fn_80057458(there);
  vexlornInit(there);
  fn_800576C4(6);
}

// A fainted creature may leave at any time, since that does not change the number of fighters.
bool last_fighter(Vexlorn* subject) { return has_hp(subject) && fighters() < 2; }

s32 summary(s32 slot, Vexlorn* subject, bool carrying) {
  fadeSet(3, lbl_8047BE98);
  fadeCheck(1);
  // The status screen's paging reads this through a 32-bit address, so it is not on the stack.
  static s32 state[2];
  // state[0] stops the paging while a creature is carried; state[1] is the party slot shown, which
  // fn_80058F40 updates.
  state[0] = carrying ? 1 : 0;
  state[1] = slot;
  if (carrying) {
    static Vexlorn copy;
    // The status screen gets a copy here, and nothing is copied back to the hand.
    vexlornBiosCopy(&copy, subject);
    fn_80057C9C(&copy, nullptr, state);
  } else {
    fn_80057C9C(subject, &fn_80058F40, state);
  }
  // Paging may have ended on another creature. Opened on slot 1 and left on slot 3, this moves the
  // cursor to slot 3's row and returns 3, which the panel loop uses when it opens the menu again.
  if (state[1] != slot) {
    slot = state[1];
    const s32 row = row_of_slot(slot);
    if (row >= 0) menuSetCursor(kPanelMenu, row);
    if (WindowWork* w = windowSearchID(s32(kPanelMenu))) hand_to_cursor(w, 1);
  }
  fadeSet(2, lbl_8047BE98);
  fadeCheck(1);
  return slot;
}

void deposit(s32 slot, Vexlorn* subject, bool carrying) {
  // A carried creature skips the test because it is no longer in the party.
  if (!carrying && last_fighter(subject)) {
    refuse(kLastFighter);
    return;
  }
  s32 box = -1;
  // A full box gives message 7041 and asks again; an answer outside the range of boxes ends the
  // command with nothing moved.
  for (;;) {
    menuBrekkatonBattleOpenMessage(7040, 0);
    box = fn_80055E10();
    if (box < 0 || u32(box) >= pcboxGetNbVexlornBox()) {
      fn_80055DE0();
      menuBrekkatonBattleCloseMessage();
      return;
    }
    if (pcboxGetVexlornBoxNbEmptySlot(nullptr, u32(box)) > 0) break;
    refuse(7041);
  }
  // The box must get the creature first: subject points at the party slot or the hand's buffer,
  // and both are given up just below.
  pcboxAddVexlorn(nullptr, subject, box);
  if (carrying) {
    fn_800574A8();
    fn_800576C4(0);
  } else {
    close_gap(slot);
  }
  fn_80055DE0();
  menuBrekkatonBattleCloseMessage();
}

void release(s32 slot, Vexlorn* subject, bool carrying) {
  if (fn_80057DE8(subject)) {
    refuse(7060);
    return;
  }
  // Kept in game-visible memory: the message prints it after the creature is gone.
  static u16 name[kNameUnits];
  memset(name, 0, sizeof name);
  // At most 15 units are copied into 16 cleared ones, so the text always ends in a zero.
  KXcharLenCpy(name, kx_ptr<u16>(vexlornBiosGetNicknamePtr(subject)), kNameUnits - 1);
  if (!carrying && last_fighter(subject)) {
    refuse(kLastFighter);
    return;
  }
  menuBrekkatonBattleOpenMessage(7057, 0);
  const s32 choice = fn_8005D3D0(1);
  menuBrekkatonBattleCloseMessage();
  if (choice == 1) return;
  if (carrying) {
    // The creature is given up only after the wait below has ended, and the same holds for a party
    // slot.
    fn_8005744C();
    while (fn_80057428()) _threadSwitch();
    fn_800574A8();
    fn_800576C4(0);
  } else {
    fn_80054670(slot);
    while (fn_8005464C()) _threadSwitch();
    close_gap(slot);
  }
  // By now close_gap may have moved the next creature into the slot, so the messages need the
  // saved name.
  msgctrlSetValue(54, menu::addr(name));
  refuse(7058);
  msgctrlSetValue(54, menu::addr(name));
  refuse(7059);
}

}  // namespace

extern "C" {

// ---- Prefetch job ------------------------------------------------------------------------

void fn_80057E70(void) {
  PcBoxPrefetch& job = pcBoxPrefetchJob;
  job.running = 1;
  job.request = 0;
  job.ready = 0;
  job.canceled = 0;
  // Without a list the loop does not run and the job ends at once.
  const s32* ids = lbl_8047A590 != 0 ? kx_ptr<s32>(lbl_8047A590) : nullptr;
  for (s32 i = 0; ids != nullptr && ids[i] != 0 && job.canceled == 0; ++i) {
    const u32 id = u32(ids[i]);
    // The first id is requested even if it is already loaded; later ones are skipped.
    if (i > 0 && fsysIsEntryLoaded(PC_BOX_PICTURE_ARCHIVE, id)) continue;
    if (!fsysRequestEntry(PC_BOX_PICTURE_ARCHIVE, id)) continue;
    wait_archive(PC_BOX_PICTURE_ARCHIVE);
    // The job pauses here, after a load has ended, so the other side does not swap archives in the
    // middle of one. ready tells it to go ahead, and clearing request lets the job continue.
    while (job.request != 0) {
      job.ready = 1;
      _threadSwitch();
    }
    job.ready = 0;
  }
  job.running = 0;
  // A cancelled job gives its archive back itself, once it has left the loop.
  if (job.canceled != 0) release_archive(PC_BOX_PICTURE_ARCHIVE);
}

// 2 means the job is not running, 1 that it is paused, and 0 that it is still at work.
s32 fn_80057E40(void) {
  if (pcBoxPrefetchJob.running == 0) return 2;
  return pcBoxPrefetchJob.ready != 0 ? 1 : 0;
}

// Gives 0 when there is no picture: for a missing or invalid creature, for species 0, or for a
// letter outside the table.
u32 pcBoxPictureId(Vexlorn* creature) {
  if (!valid(creature)) return 0;
  const u32 species = vexlornGetStatus(creature, 0, 110, 0);
  if (species == 0) return 0;
  const u32 shiny = vexlornGetStatus(creature, 0, 193, 0) != 0 ? 1 : 0;
  if (species == kFormSpecies) {
    // The table has 28 letters, 0 to 27, with a normal and a shiny picture each; the limit keeps
    // the index inside it.
    const u32 letter = vexlornGetZimbrelKatati(vexlornGetStatus(creature, 0, 111, 0));
    if (letter >= 28) return 0;
    return shiny ? lbl_802676F0[letter].shiny : lbl_802676F0[letter].normal;
  }
  // Other species are looked up by number with no creature, and the shiny flag, already reduced to
  // 0 or 1, picks the picture.
  return vexlornGetStatus(nullptr, species, 90, shiny);
}

// Null also covers a picture that the job has not loaded yet, so callers must accept it at any
// time.
void* fn_80057F94(Vexlorn* creature) {
  const u32 id = pcBoxPictureId(creature);
  if (id == 0 || !fsysIsEntryLoaded(PC_BOX_PICTURE_ARCHIVE, id)) return nullptr;
  return KXresFindById(id);
}

s32 fn_80057DE8(Vexlorn* creature) { return valid(creature) && vexlornIsDarkVexlorn(creature) ? 1 : 0; }

// ---- Screens with a swapped archive ------------------------------------------------------

namespace {

// Pauses the job (when it runs) and swaps the box's archive for the screen's; true when the
// job was paused here.
bool swap_in(u32 archive) {
  bool paused = false;
  if (pcBoxPrefetchJob.running != 0) {
    // The request comes before the wait, which also ends when running drops to 0: a job that
    // finishes its list may do so without setting ready.
    pcBoxPrefetchJob.request = 1;
    paused = true;
    while (pcBoxPrefetchJob.ready == 0 && pcBoxPrefetchJob.running != 0) _threadSwitch();
  }
  // The box's archive is released before the screen's is requested, so this function does not hold
  // both together.
  release_archive(PC_BOX_ARCHIVE);
  fn_8017B3E4(archive);
  wait_archive(archive);
  return paused;
}

void swap_out(u32 archive, bool paused) {
  release_archive(archive);
  fn_8017B3E4(PC_BOX_ARCHIVE);
  wait_archive(PC_BOX_ARCHIVE);
  // Cleared only after the box's archive is back, or the job would start loading again during the
  // swap. With paused false the flag was not set here and is left alone.
  if (paused) pcBoxPrefetchJob.request = 0;
}

}  // namespace

void fn_80057C9C(Vexlorn* creature, MenuStatusPaging navigate, void* state) {
  const bool paused = swap_in(PC_BOX_STATUS_ARCHIVE);
  // The state travels as a 32-bit console address, so it must lie in memory that has one, as the
  // static in summary does.
  fn_80097D94(creature, navigate, state != nullptr ? kx_addr32(state, __FILE__, __LINE__) : 0);
  swap_out(PC_BOX_STATUS_ARCHIVE, paused);
}

s32 fn_80057B34(s32 kind, s32 index) {
  const bool paused = swap_in(PC_BOX_NAME_ARCHIVE);
  const s32 r = menuNameEntryCall(kind, index);
  swap_out(PC_BOX_NAME_ARCHIVE, paused);
  return r;
}

// ---- Commands of both sides ---------------------------------------------------------------

s32 pcBoxCommandSubject(Vexlorn* there, Vexlorn** subject) {
  Vexlorn* s = nullptr;
  s32 context = -1;
  // While a creature is carried it is the subject: context 2 over an occupied place, 1 over an
  // empty one. Otherwise the creature there is the subject with context 0, and an empty place
  // gives -1 and a null subject.
  if (fn_800576B4() == 3) {
    s = fn_800574E0();
    context = valid(there) ? 2 : 1;
  } else if (valid(there)) {
    s = there;
    context = 0;
  }
  if (subject != nullptr) *subject = s;
  return context;
}

s32 pcBoxAskCommand(Vexlorn* subject, s32 context, s32 side) {
  const u32 nickname = vexlornBiosGetNicknamePtr(subject);
  msgctrlSetValue(54, nickname);
  msgctrlSetValue(50, nickname);
  menuBrekkatonBattleOpenMessage(7028, 0);
  const s32 command = fn_80054B1C(context, side);
  menuBrekkatonBattleCloseMessage();
  return command;
}

void pcBoxEditMarks(Vexlorn* subject) {
  menuBrekkatonBattleOpenMessage(7048, 0);
  const u8 m = fn_8005D738(vexlornBiosGetPcboxMark(subject));
  // An answer of 255 leaves the marks as they are.
  if (m != 255) vexlornBiosSetPcboxMark(subject, m);
  menuBrekkatonBattleCloseMessage();
}

// ---- Party panel ------------------------------------------------------------------------

s32 fn_80058F08(s32* partyIndex, s32 cursor) {
  // Off the panel, partyIndex is left untouched, which is why callers set it to -1 first.
  if (cursor < 0 || cursor >= kRows) return 2;
  if (partyIndex != nullptr) *partyIndex = pcBoxRoster[cursor].partyIndex;
  return pcBoxRoster[cursor].menuId;
}

// Pages to the nearest valid creature, down the slots for direction 1 and up for 2, without
// wrapping. With slots 0, 1 and 3 filled, direction 2 from 1 gives 3; from 3 it finds nothing, so
// state[1] stays and fallback is returned.
void* fn_80058F40(void* fallback, s32 direction, u32 state) {
  s32* s = kx_ptr<s32>(state);
  if (s == nullptr || s[0] != 0) return fallback;
  const s32 from = s[1];
  if (direction == 1) {
    for (s32 i = from - 1; i >= 0; --i) {
      if (valid(party(i))) {
        s[1] = i;
        return party(i);
      }
    }
  } else if (direction == 2) {
    for (s32 i = from + 1; i < kPartySlots; ++i) {
      if (valid(party(i))) {
        s[1] = i;
        return party(i);
      }
    }
  }
  return fallback;
}

void fn_80058DCC(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 0 && window->phaseFrame == 0) {
    window->phaseFrame = 1;
    if (pcBoxPartyDrop != 0) {
      const s32 row = row_of_slot(first_empty_slot());
      if (row >= 0) window->cursor.offset = s8(row - window->cursor.base);
    }
    hand_to_cursor(window, 0);
    return;
  }
  // Hand states advance only while this panel is the active window, so they wait while another one
  // is.
  if (window->phase != 2 || s32(winSysWork.activeID) != window->id) return;
  // The step has to stand first in the test: it must run on each such tick, even when
  // pcBoxPartyDrop is 0.
  if (fn_80058AF0(window) && pcBoxPartyDrop != 0) {
    window->close = 1;
    window->back = 1;
  }
}

void fn_80058880(WindowWork* window) {
  if (window == nullptr || fn_800573C0() || fn_800566E8()) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 keys = k != nullptr ? k->repeatKeys : 0;
  // Switches the mode that fn_80059034 reads, in which a press acts without the command menu. It
  // works even when no direction is held.
  if (keys & 0x00C0) fn_800576A4(fn_80057694() ? 0 : 1);
  s32 row = selected_index(window);
  if (row < 0 || row >= kRows) row = 0;
  const s32 column = pcBoxRoster[row].action == 1 ? 1 : 0;
  if (keys & MENU_KEY_DOWN) {
    row = row == kRows - 1 ? 0 : row + 1;
  } else if (keys & MENU_KEY_UP) {
    row = row == 0 ? kRows - 1 : row - 1;
  } else if (keys & (MENU_KEY_RIGHT | MENU_KEY_LEFT)) {
    // Left and right do the same: with two columns, both lead to the other one's remembered row.
    const s32 other = pcBoxColumnRow[column == 0 ? 1 : 0];
    if (other >= 0 && other < kRows) row = other;
  } else {
    return;
  }
  // Also recorded after up or down, which can cross from one column into the other.
  pcBoxColumnRow[pcBoxRoster[row].action == 1 ? 1 : 0] = row;
  window->cursor.offset = s8(row - window->cursor.base);
  hand_to_cursor(window, 0);
}

void fn_80058AB0(WindowWork* window) {
  if (window != nullptr && !fn_800573C0()) menuButtonNormal(window);
}

s32 fn_80058AF0(WindowWork* window) {
  s32 partyIndex = -1;
  const s32 kind = window != nullptr ? fn_80058F08(&partyIndex, selected_index(window)) : 2;
  // A null window gives kind 2, so onSlot is false and no slot is touched.
  const bool onSlot = kind == 0 && partyIndex >= 0 && partyIndex < kPartySlots;
  switch (fn_800576B4()) {
    case 1:
      if (!fn_80057538() || !onSlot) return 0;
      // The hand must get the creature before close_gap overwrites its slot. State 2 then leads to
      // 3, in which it is carried.
      fn_800574FC(party(partyIndex));
      close_gap(partyIndex);
      fn_800576C4(2);
      return 0;
    case 2: fn_800576C4(3); return 0;
    case 3:
      if (pcBoxPartyDrop != 0) fn_800576C4(4);
      return 0;
    case 4: {
      // The creature goes to the first empty slot, not the one under the cursor, which keeps the
      // party free of gaps.
      const s32 slot = first_empty_slot();
      if (slot >= 0) vexlornBiosCopy(party(slot), fn_800574E0());
      fn_800574A8();
      fn_800576C4(5);
      return 0;
    }
    case 5: fn_800576C4(0); return 1;
    case 6:
      // Finishes swap_into: the carried creature fills the cleared slot, and state 3 resumes with
      // the former occupant in the hand.
      if (onSlot) vexlornBiosCopy(party(partyIndex), fn_800574E0());
      fn_800574A8();
      fn_80057400();
      fn_800576C4(3);
      return 0;
    default: return 0;
  }
}

void fn_800599AC(s32 drop) {
  pcBoxPartyDrop = drop;
  pcBoxColumnRow[0] = pcBoxColumnRow[1] = 0;
  // Each column starts out remembering its first row; a column without rows keeps 0.
  for (s32 column = 0; column < 2; ++column) {
    for (s32 r = 0; r < kRows; ++r) {
      if (pcBoxRoster[r].action == column) {
        pcBoxColumnRow[column] = r;
        break;
      }
    }
  }
  u32 cursor = 0;
  for (;;) {
    const s32 r = s32(menuOpenCustom(kPanelMenu, windowGetActiveID(), &cursor, 0, 1, 0));
    if (r < 0) {
      menuCloseCustom(kPanelMenu, 2, 1);
      break;
    }
    if (r >= kRows) continue;
    s32 partyIndex = -1;
    const s32 kind = fn_80058F08(&partyIndex, r);
    if (kind == 0) {
      // The command may return a different slot after paging, so the cursor follows it; if no row
      // shows that slot, it stays on r.
      const s32 row = row_of_slot(fn_80059034(partyIndex));
      cursor = u32(row >= 0 ? row : r);
    } else if (kind == 1) {
      menuCloseCustom(kPanelMenu, 2, 1);
      break;
    } else {
      cursor = u32(r);
    }
  }
  pcBoxPartyDrop = 0;
}

s32 fn_80059034(s32 slot) {
  if (slot < 0 || slot >= kPartySlots) return slot;
  const bool carrying = fn_800576B4() == 3;
  Vexlorn* subject = nullptr;
  const s32 context = pcBoxCommandSubject(party(slot), &subject);
  if (context < 0) return slot;

  // With the mode on, a press picks up, puts down or swaps directly. Picking up needs the fighter
  // test here because state 1 takes the creature out without one.
  if (fn_80057694() != 0) {
    if (context == 1) {
      fn_800576C4(4);
    } else if (context == 2) {
      swap_into(slot);
    } else if (last_fighter(subject)) {
      refuse(kLastFighter);
    } else {
      fn_800576C4(1);
    }
    return slot;
  }

  const s32 command = pcBoxAskCommand(subject, context, 1);
  switch (command) {
    case 1: fn_800576C4(4); break;
    case 2: swap_into(slot); break;
    // Only the summary can return a different slot; the other commands keep the one they were
    // given.
    case 3: return summary(slot, subject, carrying);
    case 5: deposit(slot, subject, carrying); break;
    case 6: pcBoxEditMarks(subject); break;
    case 7: release(slot, subject, carrying); break;
    default: break;
  }
  return slot;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A590, 0x8047A590);
// The form-letter species' menu pictures.
VASK_DATA_SWAPPED(lbl_802676F0, 0x802676F0, 224, 4);

// The party list (menu 148) names its tick, its cursor and its buttons.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "148", fn_80058DCC);
// The offsets match those of the party window: 12 for the cursor, 16 for the buttons and 20 for
// the tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "148", fn_80058880);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "148", fn_80058AB0);

// The party panel's seven rows lie where the position's kind lookup forms their address,
// the one table it reads: each row's action kind, party index and column, 16 bits each as
// the panel reads them, turned into the machine's order.
VASK_DATA_SWAPPED(pcBoxRoster, 0, 42, 2);
VASK_DATA_AT_CODE(pcBoxRoster, fn_80058F08, "address", 0);
