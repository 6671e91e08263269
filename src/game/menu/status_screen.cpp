// The creature status screen's entries, its run (fades, the forget check, the page menus),
// the tab, move and ribbon cursors, the buttons by state, the ribbon grid and the original
// trainer test.
#include "menu/status_screen.h"
#include "menu/menu_data.h"

#include <string.h>

#include <initializer_list>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle_mode/bz_section.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/data_decl.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_face.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

extern "C" {

// One record carries the whole run: prepare fills it, the tab window's callbacks change it, and
// menuVexlornStatusOpen reads the selection and state back out. States 1, 2 and 5 stand on tabs 0,
// 1 and 2; 3 walks the moves, 4 holds a marked move for a swap, 6 walks the ribbons, 7 is the move
// choice of a run without tabs, and 8 means cancelled.
VexlornStatusMenuWork vexlornStatusMenuWork;
// For each group, the grid's builder reads the creature field named by selector and places that
// many consecutive numbers from first, but no more than maximum.
RibbonGroupDescriptor statusRibbonGroups[10];
RibbonGroupDescriptor statusExtraRibbonGroups[7];
MenuModel vexlornStatusMenuModel;

}  // extern "C"

namespace {

// The tab window opens the pages and stays up under them. Tab 0 shows 84, or 85 when dark() holds;
// tab 1 shows 87, or 86 when there is an extra move; tab 2 shows 88.
constexpr u32 kTabs = 83;
constexpr u32 kPages[5] = {84, 85, 86, 87, 88};

VexlornStatusMenuWork& W() { return vexlornStatusMenuWork; }

Vexlorn* creature() { return kx_ptr<Vexlorn>(W().creature); }

// Slot 4 is the extra move and needs no creature. The others give 0 for a missing creature, a slot
// out of range or an invalid move, and the cursor code takes 0 as a slot it may not enter.
u16 move_at(s32 slot) {
  if (slot == 4) return W().extraMove;
  Vexlorn* v = creature();
  if (v == nullptr || slot < 0 || slot > 3 || vexlornWazaCheckValid(v, u32(slot)) == 0) return 0;
  return u16(vexlornGetStatus(v, 0, 127, u32(slot)));
}

bool dark() { return creature() != nullptr && vexlornGetStatus(creature(), 0, 194, 0) != 0; }

f32 fade_seconds() { return (W().flags & 0x80) != 0 ? 0.25f : 0.5f; }

void fade(u16 type, f32 seconds, bool wait) {
  fadeCheck(1);
  fadeSet(type, seconds);
  if (wait) fadeCheck(1);
}

// A window in phase 3 or later counts as not open, so the page switch neither closes it a second
// time nor lets it stand in for a page that has to be opened.
bool open(u32 id) {
  const WindowWork* w = windowSearchID(s32(id));
  return w != nullptr && w->phase < 3;
}

// Runs an entry directly: the work cleared after its flags, the given fields set.
s32 run(u8 flags, u32 trainer, void* c, u16 extra, MenuStatusPaging browse, u32 argument) {
  while (fn_8010B560() != 0) _threadSwitch();
  return menuVexlornStatusOpen(flags, trainer, c, extra, browse, argument);
}

void prepare(u8 flags, u32 trainer, void* c, u16 extra, MenuStatusPaging browse, u32 argument) {
  VexlornStatusMenuWork& w = W();
  // Every field not assigned below starts at zero. For state that matters: 0 is the value in which
  // the button handler ignores a cancel, until the first tick chooses a real state.
  memset(reinterpret_cast<u8*>(&w) + 1, 0, sizeof w - 1);
  w.flags = flags;
  w.trainer = trainer;
  // Only a record the game can see (below 4 GB) is shown; any other shows nothing.
  w.creature = uintptr_t(c) <= 0xFFFFFFFFu ? u32(uintptr_t(c)) : 0;
  w.extraMove = extra;
  w.browse = browse != nullptr ? menu::addr(reinterpret_cast<const void*>(browse)) : 0;
  w.browseArg = s32(argument);
  // The result stays -1 until a choice is made. Slot 0 and cell 0 are real positions, so "nothing
  // marked" is 255 and "no ribbon cursor" is -1, not 0.
  w.result = -1;
  w.marked = 255;
  w.ribbonCursor = -1;
}

// An entry through the menu room: its script runs the stored entry.
s32 in_menu_room(u8 flags, void* c, u16 extra) {
  while (fn_8010B560() != 0) _threadSwitch();
  // The fields must be stored before the warp, because menuVexlornStatus takes its arguments from
  // them. The value returned at the end is what that run left in the same record.
  prepare(flags, 0, c, extra, nullptr, 0);
  std098_mapWarpToMenuRoom(925);
  if ((flags & 0x08) != 0) floorSetFadeScript(0, 0);
  _threadSwitch();
  return W().result;
}

void set_tab(WindowWork* w, s32 tab) {
  w->cursor.base = 0;
  w->cursor.offset = s8(tab);
}

// The range test comes before the read, so a cell outside the grid counts as empty and callers may
// probe a neighbour without checking it first.
bool filled(s32 cell) { return cell >= 0 && cell < 36 && W().grid.cells[cell] >= 0; }

// Ribbon cursor moves: the nearest row above or below with a filled cell at or left of the
// column, taking its rightmost such cell.
s32 ribbon_vertical(s32 cell, s32 step) {
  // From cell 20 (row 2, column 2) going up, row 1 is tried as cells 11, 10, 9, then row 0 as 2,
  // 1, 0; the first filled one wins.
  const s32 col = cell % 9;
  for (s32 row = cell / 9 + step; row >= 0 && row <= 3; row += step) {
    for (s32 c = col; c >= 0; --c) {
      if (filled(row * 9 + c)) return row * 9 + c;
    }
  }
  // With no filled cell that way the cursor's own cell comes back, which the caller reads as no
  // move and no sound.
  return cell;
}

}  // namespace

extern "C" {

// 0x59 is 0x40, 0x10, 0x08 and 0x01: repeat the menu while the chosen move fails the forget check,
// let the decide key close it, fade, and end the floor's scripts afterwards. Without 0x04 the run
// starts on the moves page in state 7.
s32 menuVexlornStatusOpenWazaForget(void* record, u16 moveId) { return in_menu_room(0x59, record, moveId); }

s32 fn_80097B04(void* c, u16 extraMove) { return run(0x58, 0, c, extraMove, nullptr, 0); }

// The slot is unsigned, so a negative number passed in fails the range test as well. 0x11 lets the
// decide key pick a move but has no forget check.
s32 fn_80097BBC(u32 slot) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  Vexlorn* v = slot <= 5 ? heroBiosGetVexlornPtr(hero, slot) : nullptr;
  if (v == nullptr || vexlornCheckValid(v) == 0) return -1;
  return in_menu_room(0x11, v, 0);
}

// These four entries set 0x04, so they start on the first tab, and 0x08 for the fades. 0x02 adds
// move swapping, 0x20 takes the hero from a trainer in the original trainer test, and 0x80 halves
// the fade time.
s32 fn_80097CD0(void* c, MenuStatusPaging browse, u32 argument) { return run(0x0C, 0, c, 0, browse, argument); }
s32 fn_80097D94(void* c, MenuStatusPaging browse, u32 argument) { return run(0x0E, 0, c, 0, browse, argument); }
s32 fn_80097E58(u32 trainer, void* c, MenuStatusPaging browse, u32 argument) {
  return run(0xAC, trainer, c, 0, browse, argument);
}
s32 fn_80097F08(void* c, MenuStatusPaging browse, u32 argument) { return run(0x8E, 0, c, 0, browse, argument); }

void fn_80097FCC(void) {}
void* fn_80097FD0(void) { return KXresGetResource(std093_getCurrentGroupID(), 0x12670000); }
void fn_80097FF8(void) {}

void menuVexlornStatus(void) {
  // The copy is taken first because menuVexlornStatusOpen clears this record and fills it again
  // from the arguments.
  const VexlornStatusMenuWork w = W();
  W().result = menuVexlornStatusOpen(w.flags, w.trainer, kx_ptr<void>(w.creature), w.extraMove,
                                     reinterpret_cast<MenuStatusPaging>(uintptr_t(w.browse)), u32(w.browseArg));
}

s32 menuVexlornStatusOpen(u8 flags, u32 trainer, void* c, u16 extraMove, MenuStatusPaging browse, u32 argument) {
  prepare(flags, trainer, c, extraMove, browse, argument);
  VexlornStatusMenuWork& w = W();
  MenuModel* model = &vexlornStatusMenuModel;
  const bool modelMade = menuModelInit(model, 200, 180) != 0;
  if (creature() != nullptr) menuVexlornModelRequest(model, creature());
  if ((flags & 0x08) != 0) fade(2, fade_seconds(), false);
  for (;;) {
    u32 cursor = 0;
    const s32 r = s32(menuOpenCustom(kTabs, u32(winSysWork.activeID), &cursor, 0, 1, 0));
    // A cancel is recognised by either sign, the menu's own -1 or the state 8 that the button
    // handler sets. It skips the forget check.
    if (r == -1 || w.state == 8) {
      w.result = -1;
      break;
    }
    w.result = w.selection;
    if ((flags & 0x40) == 0) break;
    const u16 move = move_at(w.selection);
    // A nonzero field 25 refuses the chosen move: the message is shown and the loop opens the menu
    // again, so the caller never receives that slot as the result.
    if (wazaGetStatus(nullptr, move, 25, 0) == 0) break;
    winMsgOpen(2, 11241, 1, 0);
    winMsgClose(1);
  }
  // The fade out is waited for before any window closes. When both flags are set 0x08 decides, and
  // with it 0x80 may shorten the fade; 0x01 alone uses half a second.
  if ((flags & 0x08) != 0) {
    fade(3, fade_seconds(), true);
  } else if ((flags & 0x01) != 0) {
    fade(3, 0.5f, true);
  }
  // The pages were opened from the tab window, so they go first and the tab window last.
  for (u32 id : {84u, 85u, 87u, 86u, 88u}) {
    if (windowSearchID(s32(id)) != nullptr) menuCloseCustom(id, 0, 0);
  }
  menuCloseCustom(kTabs, 0, 1);
  if ((flags & 0x01) != 0) {
    floorBattleEndTerminateScripts();
    if ((flags & 0x08) != 0) floorSetFadeScript(0, 0);
  }
  if (modelMade) menuModelTerm(model);
  _threadSwitch();
  return w.result;
}

// Returns 1 only when every test passes: the game data value is 11, a hero is found, the hero's
// number equals the creature's field 117, and the names agree.
u8 menuStatusIsOriginalTrainer(void* c) {
  Vexlorn* v = static_cast<Vexlorn*>(c);
  if (v == nullptr) return 0;
  if (gamedataGetStatus(kx_ptr<void>(vexlornGetStatus(v, 0, 112, 0)), 2) != 11) return 0;
  void* hero = nullptr;
  // The hero to compare with depends on the run. Under 0x20 it belongs to the trainer passed in,
  // or to the floor's fight trainer when none was passed; otherwise flag 2222 chooses between
  // fn_8006AEEC and the current save.
  if ((W().flags & 0x20) != 0) {
    void* t = W().trainer != 0 ? kx_ptr<void>(W().trainer) : fightFloorGetTsHeroFightTrainerPtr(nullptr);
    hero = t != nullptr ? kx_ptr<void>(fightTrainerGetStatus(t, 0, 68, 0)) : nullptr;
  } else if (std082_flagGetValue(2222) != 0) {
    hero = fn_8006AEEC();
  } else {
    hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  }
  if (hero == nullptr) return 0;
  if (heroGetStatus(hero, 2, 0) != vexlornGetStatus(v, 0, 117, 0)) return 0;
  const void* trainer = kx_ptr<void>(vexlornGetStatus(v, 0, 118, 0));
  return KXcharNCmp(heroBiosGetNamePtr(hero), trainer, VEXLORN_NAME_UNITS) == 0 ? 1 : 0;
}

void fn_80093F64(void* c, VexlornRibbonGrid* grid) {
  if (grid == nullptr) return;
  // Filling with -1 bytes marks each cell empty, and a null creature leaves the grid that way with
  // a count of 0.
  memset(grid->cells, -1, sizeof grid->cells);
  grid->count = 0;
  Vexlorn* v = static_cast<Vexlorn*>(c);
  if (v == nullptr) return;
  const auto place = [&](const RibbonGroupDescriptor* groups, s32 n, s32 firstRow, s32 rows) {
    // The position runs on across the groups, so they are packed without gaps. If the first group
    // places 2 ribbons and the next 1, they fill cells 0, 1 and 2 of the block.
    s32 p = 0;
    for (s32 g = 0; g < n; ++g) {
      const u32 have = vexlornGetStatus(v, 0, groups[g].selector, 0);
      const s32 k = s32(have < groups[g].maximum ? have : groups[g].maximum);
      // A block takes 9 cells per row, 27 for the upper three rows and 9 for the last; ribbons
      // past that are dropped and not counted.
      for (s32 i = 0; i < k && p < 9 * rows; ++i, ++p) {
        grid->cells[(firstRow + p / 9) * 9 + p % 9] = s8(groups[g].first + i);
      }
    }
  };
  place(statusRibbonGroups, 10, 0, 3);
  place(statusExtraRibbonGroups, 7, 3, 1);
  for (s8 cell : grid->cells) grid->count += cell >= 0 ? 1 : 0;
}

void fn_800973EC(WindowWork* w) {
  if (w == nullptr) return;
  VexlornStatusMenuWork& s = W();
  // Setting phaseFrame here keeps the setup from running again on the next tick in phase 0. After
  // that, pages are switched only in phase 2.
  const bool first = w->phase == 0 && w->phaseFrame == 0;
  if (first) {
    w->phaseFrame = 1;
    s.selection = 0;
    s.marked = 255;
    s.ribbonCursor = -1;
    if ((s.flags & 0x04) != 0) {
      set_tab(w, 0);
      s.state = 1;
    } else {
      set_tab(w, 1);
      s.state = 7;
    }
  } else if (w->phase != 2) {
    return;
  }
  const s32 tab = w->cursor.offset;
  const u32 wanted = tab == 0 ? (dark() ? 85 : 84) : (tab == 1 ? (s.extraMove != 0 ? 86 : 87) : 88);
  for (u32 id : kPages) {
    // Opening is skipped while the wanted page is already up, so this can run every tick and acts
    // only when the tab, the creature or the extra move calls for another page.
    if (id == wanted) {
      if (!open(id)) menuOpenCustom(id, kTabs, nullptr, 0x04, 0, 0);
    } else if (open(id)) {
      menuCloseCustom(id, 0, 0);
    }
  }
}

// Rebuilding the grid on each step keeps it in line with the creature after paging.
void menuVexlornStatusCtrlRibbon(WindowWork*) { fn_80093F64(creature(), &W().grid); }

void menuVexlornStatusButton(WindowWork* w) {
  if (w == nullptr) return;
  VexlornStatusMenuWork& s = W();
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  if (pressed & MENU_KEY_DECIDE) {
    switch (s.state) {
      case 2:
        s.selection = 0;
        s.state = 3;
        break;
      case 3:
        // A creature for which dark() holds cannot have a move marked: the key only plays a sound.
        // Others enter the swap only when the run allows it with 0x02.
        if (dark()) {
          soundStartSE(38);
        } else if ((s.flags & 0x02) != 0) {
          s.marked = u8(s.selection);
          s.state = 4;
        }
        break;
      case 4:
        // Only slots 0 to 3 can be the marked side of a swap; a marked extra move is dropped
        // without a change.
        if (creature() != nullptr && s.marked < 4) vexlornWazaReplace(creature(), s.marked, u32(s.selection));
        s.marked = 255;
        s.state = 3;
        break;
      case 5:
        // The cursor enters at the first filled cell. With no ribbons the state stays 5, so state
        // 6 always begins on a filled cell.
        for (s32 cell = 0; cell < 36; ++cell) {
          if (filled(cell)) {
            s.ribbonCursor = s8(cell);
            s.state = 6;
            break;
          }
        }
        break;
      case 7:
        // Closing without setting back or state 8 lets the open loop take the selection as the
        // result.
        if ((s.flags & 0x10) != 0) w->close = 1;
        break;
      default: break;
    }
  } else if (pressed & MENU_KEY_CANCEL) {
    switch (s.state) {
      case 0: break;
      case 3: s.state = 2; break;
      case 4:
        s.state = 3;
        s.marked = 255;
        break;
      case 6:
        s.ribbonCursor = -1;
        s.state = 5;
        break;
      // States that are not nested inside a tab end the whole screen here, while 3, 4 and 6 only
      // step back one level.
      default:
        w->close = 1;
        w->back = 1;
        s.state = 8;
        break;
    }
  }
}

void fn_80096FA0(WindowWork* w) {
  if (w == nullptr) return;
  VexlornStatusMenuWork& s = W();
  const u16 k = winSysWork.keyInfo.repeatKeys;
  if (s.state == 3 || s.state == 4 || s.state == 7) {
    const s32 last = s.extraMove != 0 ? 4 : 3;
    s32 t = s.selection;
    if (k & MENU_KEY_UP) t = t - 1 < 0 ? 0 : t - 1;
    else if (k & MENU_KEY_DOWN) t = t + 1 > last ? last : t + 1;
    // At either end the clamp leaves the slot unchanged, and a slot without a move refuses the
    // cursor, so the sound plays only for a real step.
    if (t != s.selection && move_at(t) != 0) {
      s.selection = s8(t);
      menuPlaySe(s32(kTabs), 1);
    }
  } else if (s.state == 6) {
    const s32 cell = s.ribbonCursor;
    s32 t = cell;
    if (k & MENU_KEY_UP) {
      t = ribbon_vertical(cell, -1);
    } else if (k & MENU_KEY_DOWN) {
      t = ribbon_vertical(cell, 1);
    } else if (k & MENU_KEY_RIGHT) {
      // The column test keeps the cursor in its row: cell 8 does not run on to cell 9 even when
      // that is filled.
      if (cell % 9 < 8 && filled(cell + 1)) t = cell + 1;
    } else if (k & MENU_KEY_LEFT) {
      if (cell % 9 > 0 && filled(cell - 1)) t = cell - 1;
    }
    if (t != cell) {
      s.ribbonCursor = s8(t);
      menuPlaySe(s32(kTabs), 1);
    }
  } else if (s.state == 1 || s.state == 2 || s.state == 5) {
    s32 tab = w->cursor.offset;
    if (k & MENU_KEY_LEFT) tab = tab - 1 < 0 ? 0 : tab - 1;
    else if (k & MENU_KEY_RIGHT) tab = tab + 1 > 2 ? 2 : tab + 1;
    set_tab(w, tab);
    // The state is derived from the tab on every call, so the decide key finds 2 on the moves tab
    // and 5 on the ribbon tab.
    static const u8 kStates[3] = {1, 2, 5};
    s.state = kStates[tab];
    if ((k & (MENU_KEY_UP | MENU_KEY_DOWN)) != 0 && s.browse != 0) {
      const MenuStatusPaging browse = reinterpret_cast<MenuStatusPaging>(uintptr_t(s.browse));
      void* next = browse(creature(), (k & MENU_KEY_UP) != 0 ? 1 : 2, u32(s.browseArg));
      // The paging function may hand back the same creature, which changes nothing. A null one
      // clears the shown creature without a sound or a model request.
      if (next != kx_ptr<void>(s.creature)) {
        if (next != nullptr) {
          menuPlaySe(s32(kTabs), 1);
          menuVexlornModelRequest(&vexlornStatusMenuModel, static_cast<Vexlorn*>(next));
        }
        s.creature = next != nullptr ? menu::addr(next) : 0;
      }
    }
  }
}

}  // extern "C"

// The status screen's key handler plays the tab sound at its third call: the console
// address of the function that plays a menu's sound.
VASK_DATA_CALLED(menuPlaySe, fn_80096FA0, 3);

// The status screen's tab menu takes its buttons, and the ribbon page its per-frame step,
// from their menu records.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "83", menuVexlornStatusButton);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "88", menuVexlornStatusCtrlRibbon);

// The page tab (menu 83) names its cursor and its tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "83", fn_80096FA0);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "83", fn_800973EC);

// The ribbon grid's two tables of groups (a creature field, the first ribbon number and the
// most it places), ten for the three upper rows and seven for the row below, lie at the
// two data addresses the grid's builder forms, in the order it walks them.
VASK_DATA_RECORDS(statusRibbonGroups, 0, 4, 4, 10, "0:2 2:1 3:1");
VASK_DATA_AT_CODE(statusRibbonGroups, fn_80093F64, "address", 1);
VASK_DATA_RECORDS(statusExtraRibbonGroups, 0, 4, 4, 7, "0:2 2:1 3:1");
VASK_DATA_AT_CODE(statusExtraRibbonGroups, fn_80093F64, "address", 2);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(vexlornStatusMenuModel,
                "menuVexlornStatusOpen starts it and fn_80096FA0 requests the shown creature's model into it");
