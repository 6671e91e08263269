// The party menu's openings, main loop, field and battle sub-menus, reordering and the
// held-item give and take. Items never vanish or multiply: a swap checks the bag's room
// for the old item before it takes the new one.
#include "menu/party_menu.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle_mode/bz_section.h"
#include "field/floor.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/bag_menu.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_face.h"
#include "menu/menu_sub.h"
#include "menu/status_screen.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "effect/fade.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Runs the party window: it lists up to six creatures, acts on the chosen one according to the
// mode, and leaves a slot or a negative number as the result. The openers choose a layout and call
// menuVexlornOpenSub, which fills the shared work record and either runs menuVexlornSub at once or
// warps to the menu room and reads the result afterwards. The sub-menus, the status screen's
// callback and the loop all share that one record, above all its cursor, so two party menus cannot
// run side by side. The list is given status records filled from the creatures, so
// menuVexlornRefresh must follow each change to the party.
MenuVexlornWork menuVexlornWork;
MenuVexlornStatus partyMenuVexlornStatus[6];
MenuVexlornPaneLayout menuVexlornLayouts[2][6];
// First index the table, second the kind from menuVexlornGetStatusSprite, which uses 0 to 6.
u16 menuVexlornStatusSprites[2][8];
s16 menuVexlornBlink = 0;

}  // extern "C"

namespace {

constexpr u32 kPartyWindow = 99;
constexpr s16 kCancelRow = 950;
// Outlives the opening call because its address is handed to the face request.
u16 g_faceCounter = 0;

MenuVexlornWork& W() { return menuVexlornWork; }

// The same flag makes fn_8001C7B8 open menu 271 in place of 107.
void* hero_record() {
  if (std082_flagGetValue(2222) != 0) return fn_8006AEEC();
  return kx_ptr<void>(savedataGetStatus(nullptr, 2));
}

// A negative slot is caught too: -1 becomes 65535, which the lookup rejects as above 5.
Vexlorn* creature(s32 slot) { return kx_ptr<Vexlorn>(menuVexlornGetVexlorn(W().source, u16(slot), W().trainer)); }

s32 open_list(u8 flags = 0, u8 wait = 1) {
  // The cursor may hold -1 or -2 from a cancelled or display-only list; such a list opens at the
  // first row.
  u32 cursor = u32(W().cursor < 0 ? 0 : W().cursor);
  return s32(menuOpenCustom(kPartyWindow, 0, &cursor, flags, wait, 1, menu::addr(partyMenuVexlornStatus)));
}

// The list again on screen behind a status screen or the bag, without input.
void reopen_shown() {
  open_list(0, 0);
  if (WindowWork* w = windowSearchID(s32(kPartyWindow))) w->close = 1;
}

void fade(u16 type) {
  fadeSet(type, 0.25f);
  fadeCheck(1);
}

s32 run_menu(u32 id) {
  u32 cursor = 0;
  const s32 r = s32(menuOpenCustom(id, u32(winSysWork.activeID), &cursor, 0, 1, 0));
  const s32 item = menuGetCursorItemID(id);
  menuCloseCustom(id, 0, 1);
  // Menus 107 and 271 answer with the id of the chosen item, so their caller compares ids such as
  // 975, and every negative result becomes -1. Other menus answer with the plain result. The item
  // is read before the menu closes.
  return id == 107 || id == 271 ? (r < 0 ? -1 : item) : r;
}

void message(u32 key, u8 pause) { winMsgOpen(2, key, 1, pause); }

// The slot is passed by reference because the player can move to another creature inside the
// status screen. fn_80019D5C records that in the cursor, and the sub-menu then goes on with the
// creature last viewed.
void summary_field(s32& s) {
  menuCloseCustom(kPartyWindow, 0, 1);
  fade(3);
  fn_80097F08(creature(s), &fn_80019D5C, 0);
  reopen_shown();
  fade(2);
  s = W().cursor;
}

void slide_pane(s32 slot, bool out) {
  if (slot < 0 || slot > 5) return;
  const MenuVexlornPaneLayout& p = menuVexlornLayouts[W().layout & 1][slot];
  s16 x = 0, y = 0;
  menuDataBiosGetXY(p.menu, &x, &y);
  // The side of the screen picks the sequence: a pane at x 120 leaves with 290 and returns with
  // 286, one at x 400 uses 282 and 278.
  const u16 seq = x <= 250 ? (out ? 290 : 286) : (out ? 282 : 278);
  winSeqSetMenu(p.menu, seq);
}

void wait_pane(s32 slot) {
  if (slot < 0 || slot > 5) return;
  const s32 id = menuVexlornLayouts[W().layout & 1][slot].menu;
  while (winSeqCheckMove(id) != 0) _threadSwitch();
}

void reorder(s32 s) {
  W().subState = 2;
  // Marks the pane being moved while the list runs again for the second choice. It goes back to
  // 255, no pane, before any return.
  W().switchSource = u8(s);
  s32 p = open_list();
  if (W().selectable == 0) p = -2;
  W().switchSource = 255;
  // Leaving by the cancel row, a negative result or a missing first creature keeps the order as it
  // was.
  if (menuGetCursorItemID(kPartyWindow) == kCancelRow || p < 0 || p > 5 || creature(s) == nullptr) return;
  slide_pane(s, true);
  slide_pane(p, true);
  // Both panes start together, so waiting for one is enough.
  wait_pane(s);
  Vexlorn* a = creature(s);
  Vexlorn* b = creature(p);
  // An empty second slot swaps nothing, but both panes still slide back.
  if (a != nullptr && b != nullptr) vexlornReplace(a, b);
  // Refreshed while the panes are away, so that they return with their new contents.
  menuVexlornRefresh();
  fn_8001D718(0.25f);
  slide_pane(s, false);
  slide_pane(p, false);
  wait_pane(s);
}

void battle_submenu(s32 s, bool& end) {
  for (;;) {
    W().subState = 1;
    // The menu without cancelling is a separate one, 264.
    const s32 c = run_menu(W().cancelAllowed != 0 ? 109 : 264);
    if (c == 0) {
      // A refused change leaves end false, and the list opens again.
      if (menuVexlornCheckVexlornChange(W().fieldCreature, W().trainer, s) != 0) end = true;
      return;
    }
    if (c != 1) return;
    menuCloseCustom(kPartyWindow, 0, 1);
    fade(3);
    fn_80097E58(W().trainer, creature(s), &fn_80019D5C, 0);
    reopen_shown();
    fade(2);
    // The status screen may have moved the cursor; the next choice applies to the creature last
    // viewed.
    s = W().cursor;
  }
}

}  // namespace

extern "C" {

// Returns an address, or 0 for a slot above 5, an unknown source, a missing owner or a creature
// that fails the validity check. Source 0 reads the hero's party, source 1 a battle trainer's,
// where trainer 0 stands for the hero's own.
u32 menuVexlornGetVexlorn(s32 source, u16 slot, u32 trainer) {
  if (slot > 5) return 0;
  Vexlorn* v = nullptr;
  if (source == 0) {
    void* hero = hero_record();
    if (hero == nullptr) return 0;
    v = heroBiosGetVexlornPtr(hero, slot);
  } else if (source == 1) {
    FightTrainer* t = trainer != 0 ? kx_ptr<FightTrainer>(trainer) : fightFloorGetTsHeroFightTrainerPtr(nullptr);
    if (t == nullptr) return 0;
    FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(t, slot);
    if (bc == nullptr) return 0;
    // The battle record is only a step on the way: its value 204 is the address of the creature
    // itself.
    v = kx_ptr<Vexlorn>(vexlornGetStatus(bc, 0, 204, 0));
  } else {
    return 0;
  }
  return v != nullptr && vexlornCheckValid(v) != 0 ? menu::addr(v) : 0;
}

u16 menuVexlornGetStatusSprite(void* c, u8 tableB) {
  Vexlorn* v = static_cast<Vexlorn*>(c);
  u32 kind = 0;
  // This condition wins over whatever sprite id the creature has. Otherwise ids 58 to 62 become
  // kinds 2 to 6, so 60 gives 4, and the rest give 0.
  if (vexlornGetStatus(v, 0, 123, 0) == 1) {
    kind = 1;
  } else {
    switch (vexlornGetJoutaiMenuSpriteId(v)) {
      case 58: kind = 2; break;
      case 59: kind = 3; break;
      case 60: kind = 4; break;
      case 61: kind = 5; break;
      case 62: kind = 6; break;
      default: kind = 0; break;
    }
  }
  return menuVexlornStatusSprites[tableB != 0 ? 1 : 0][kind];
}

void menuVexlornRefresh(void) {
  // Cleared first, so a slot that has become empty keeps nothing of its former creature.
  memset(partyMenuVexlornStatus, 0, sizeof partyMenuVexlornStatus);
  for (s32 i = 0; i < 6; ++i) {
    Vexlorn* v = creature(i);
    if (v == nullptr) continue;
    vexlornToMenuVexlornStatus(v, &partyMenuVexlornStatus[i]);
    partyMenuVexlornStatus[i].conditionIcon = menuVexlornGetStatusSprite(v, 0);
  }
}

u32 menuVexlornOpenSub(u8 mode, u8 pocketKind, u8 bagSlot, u16 itemId, u32 trainer, u8 selectable) {
  MenuVexlornWork& w = W();
  w.mode = mode;
  w.selectable = selectable;
  w.pocketKind = pocketKind;
  w.bagSlot = bagSlot;
  w.itemId = itemId;
  w.trainer = trainer;
  w.result = 0;
  w.cancelAllowed = 1;
  // Modes 2 and 4 list the battle party, the others the hero's.
  w.source = mode == 2 || mode == 4 ? 1 : 0;
  // In mode 2 the item id carries menuVexlornOpenFight's cancelAllowed, so 0 means that the player
  // must choose.
  if (mode == 2 && itemId == 0) w.cancelAllowed = 0;
  // Modes 3 to 5 run inside the caller's own screen. This path does not call menuVexlornClose.
  if (mode >= 3 && mode <= 5) {
    w.inMenuRoom = 0;
    w.fadeKind = 0;
    menuVexlornSub();
  } else {
    if (mode != 1) {
      menuCreateOffScreen(0.0f);
      w.fadeKind = 2;
    } else {
      w.fadeKind = 0;
    }
    w.inMenuRoom = 1;
    _flagSet(1, 1);
    std098_mapWarpToMenuRoom(911);
    floorSetFadeScript(0, 0);
    _threadSwitch();
    // Pairs with the creation above; mode 1 made no off-screen copy and has none to release.
    if (w.fadeKind == 2) menuReleaseOffScreen(0.0f);
  }
  // Undoes the layout 0 that a battle may have asked for. Openers must therefore set the layout
  // before each call.
  w.layout = 1;
  return u32(w.result);
}

u32 menuVexlornOpen(u8 mode, u16 itemId, u32 trainer) {
  W().layout = 1;
  return menuVexlornOpenSub(mode, 0, 0, itemId, trainer, 1);
}

u32 menuVexlornOpenFight(u8 outPerSide, u8 cancelAllowed, u32 trainer, u32 fieldCreature) {
  W().layout = outPerSide == 1 ? 0 : 1;
  // Stored here because menuVexlornOpenSub does not touch it; battle_submenu needs it to check the
  // change.
  W().fieldCreature = fieldCreature;
  return menuVexlornOpenSub(2, 0, 0, cancelAllowed, trainer, 1);
}

u32 menuVexlornOpenItemUse(u8 mode, u8 selectable, u16 itemId, u32 trainer) {
  W().layout = 1;
  return menuVexlornOpenSub(mode, 0, 0, itemId, trainer, selectable);
}

u32 menuVexlornOpenItemGive(u8 pocketKind, u8 bagSlot, u16 itemId, u32 trainer) {
  W().layout = 1;
  return menuVexlornOpenSub(5, pocketKind, bagSlot, itemId, trainer, 1);
}

// Gives the chosen slot, -1 when cancelled, or -2 when the list answers -2 or was only shown. The
// work record must be filled first.
s32 menuVexlornSub(void) {
  MenuVexlornWork& w = W();
  w.previousCursor = 0;
  w.switchSource = 255;
  w.cursor = w.selectable != 0 ? 0 : -1;
  menuVexlornRefresh();
  if (VaskHook_PartyCursorStart != nullptr && w.selectable == 1) {
    const s32 r = VaskHook_PartyCursorStart(w.mode, w.itemId);
    // The hook's suggestion counts only if it names an occupied slot.
    if (r >= 0 && r <= 5 && creature(r) != nullptr) w.cursor = s8(r);
  }
  // Must be zero before the request, since the callback counts the slots up from it.
  g_faceCounter = 0;
  menuFaceRequestVexlornFace(nullptr, fn_8001BEBC, kx_addr32(&g_faceCounter, __FILE__, __LINE__));
  if (VaskHook_PartyPortraitWait != nullptr) {
    for (s32 n = 0; VaskHook_PartyPortraitWait(w.source, n) != 0; ++n) _threadSwitch();
  }
  bool end = false;
  while (!end) {
    w.subState = 0;
    const s32 r = open_list();
    // A list that is only shown ends after one pass, whatever was pressed.
    if (w.selectable == 0) {
      w.cursor = -2;
      break;
    }
    w.cursor = s8(r);
    if (r == -2) break;
    // Choosing the cancel row is the same as pressing cancel.
    if (r == -1 || menuGetCursorItemID(kPartyWindow) == kCancelRow) {
      w.cursor = -1;
      break;
    }
    const s32 s = r;
    switch (w.mode) {
      case 1: end = fn_8001C7B8(s8(s)) < 0; break;
      case 2: battle_submenu(s, end); break;
      case 3:
      case 4:
      case 6: end = true; break;
      // fn_8001C064 returns -1 on every path, so this mode ends after one attempt, even a declined
      // one.
      case 5: end = fn_8001C064(s8(s), w.bagSlot, w.itemId, nullptr) < 0; break;
      case 7: {
        Vexlorn* v = creature(s);
        // Mode 7 accepts only a dark creature whose value from vexlornGetDp is exactly 0. Others
        // get a message, one for dark creatures and one for the rest, and the list opens again.
        if (v != nullptr && vexlornIsDarkVexlorn(v) != 0 && vexlornGetDp(v) == 0.0f) {
          end = true;
        } else {
          message(v != nullptr && vexlornIsDarkVexlorn(v) != 0 ? 17630 : 17629, 0);
          winMsgClose(1);
        }
        break;
      }
      default: break;
    }
  }
  while (fn_8010B560() != 0) _threadSwitch();
  // Taken from the cursor rather than from the list's answer, because a status screen may have
  // moved it since.
  w.result = w.cursor;
  return w.result;
}

s32 menuVexlornMain(void) {
  menuVexlornSub();
  menuVexlornClose();
  return 0;
}

void menuVexlornClose(void) {
  menuCloseCustom(kPartyWindow, 0, 1);
  // Set only on the path that warped, so the scripts are left alone when the menu ran in place.
  if (W().inMenuRoom != 0) {
    floorBattleEndTerminateScripts();
    floorSetFadeScript(0, 0);
    _threadSwitch();
  }
}

// Returns 0 to go back to the list and -1 to end the whole menu; only the hook's choice gives -1.
// A case that breaks instead shows the sub-menu again.
s32 fn_8001C7B8(s8 slot) {
  s32 s = slot;
  for (;;) {
    W().subState = 1;
    const u32 id = std082_flagGetValue(2222) != 0 ? 271 : 107;
    if (VaskHook_PartySubmenuOpen != nullptr) VaskHook_PartySubmenuOpen(s32(id), s);
    const s32 c = run_menu(id);
    switch (c) {
      case 975:
      case 1322: summary_field(s); break;
      case 976:
      case 1323: reorder(s); return 0;
      case 977: {
        W().subState = 3;
        const s32 k = run_menu(108);
        if (k == 0) {
          menuCloseCustom(kPartyWindow, 0, 1);
          const u16 item = fn_80018F54(2, 0, 0);
          const s32 row = fn_80019064();
          reopen_shown();
          // With no item picked the field sub-menu opens again; with one, the bag row goes along
          // so that it is taken from that row.
          if (item != 0) {
            fn_8001C064(s8(s), u8(row), item, nullptr);
            return 0;
          }
        } else if (k == 1) {
          // Item 0 asks for the held item to be taken back.
          fn_8001C064(s8(s), 255, 0, nullptr);
          // Answers 2 and -1 return to the field sub-menu.
          return 0;
        } else if (k != 2 && k != -1) {
          return 0;
        }
        break;
      }
      case 978:
      case 1324:
      case -1: return 0;
      default:
        if (VaskHook_PartySubmenuChoice != nullptr && VaskHook_PartySubmenuChoice(c, s) != 0) return -1;
        break;
    }
  }
}

// A nonzero item is given, or swapped for the held one after a question; item 0 puts the held item
// back in the bag. When out is given it receives the item taken off, and is left untouched on
// paths that take none off.
s32 fn_8001C064(s8 slot, u8 bagSlot, u16 item, u16* out) {
  Vexlorn* v = creature(slot);
  const s32 c = W().cursor;
  msgctrlSetValue(50, c >= 0 && c < 6 ? menu::addr(&partyMenuVexlornStatus[c]) : 0);
  void* bag = nullptr;
  if (W().source == 0) {
    bag = hero_record();
  } else if (W().source == 1) {
    void* t = W().trainer != 0 ? kx_ptr<void>(W().trainer) : fightFloorGetTsHeroFightTrainerPtr(nullptr);
    bag = t != nullptr ? kx_ptr<void>(fightTrainerGetStatus(t, 0, 68, 0)) : nullptr;
  }
  if (v == nullptr || bag == nullptr) return -1;
  const u16 held = vexlornGetSoubiItemDataId(v);
  // When the hook says so, the given item stays in the bag and the creature receives it all the
  // same.
  const bool keeps = item != 0 && VaskHook_ItemUseKeeps != nullptr && VaskHook_ItemUseKeeps(item) != 0;
  // Takes the given item out of its bag row (or not, when the port keeps it): false when
  // the bag refused.
  auto take_new = [&] { return keeps || heroItemDecItemDataId(bag, item, 1, s16(bagSlot)) == 0; };
  u32 shown = 0;
  if (item != 0 && held == 0) {
    // The bag is asked first, so a refusal leaves both the bag and the creature as they were, and
    // no message is shown.
    if (take_new()) {
      vexlornDoItemSoubi(v, item, 1);
      msgctrlSetValue(45, item);
      message(11112, 0);
      shown = 1;
    }
  } else if (item != 0) {
    msgctrlSetValue(45, held);
    message(11110, 0);
    const s32 answer = menuSubOpenYesNo(0, -1, -1, 0);
    winMsgClose(1);
    // Declining leaves before anything is changed, so no refresh is needed.
    if (answer != 0) return -1;
    // Room for the old item first: nothing is taken that would have to be put back.
    if (heroItemCheckAddItemDataId(bag, held) <= 0 || !take_new()) {
      // Nothing has moved yet: without room take_new is not called at all, and when it fails the
      // bag gave nothing out.
      message(11115, 1);
    } else {
      heroItemAddItemDataId(bag, held, 1, -1);
      const u16 old = vexlornDoItemSoubi(v, 0, 0);
      if (out != nullptr) *out = old;
      vexlornDoItemSoubi(v, item, 1);
      msgctrlSetValue(45, old);
      msgctrlSetValue(46, item);
      message(11111, 0);
    }
    shown = 1;
  } else if (held == 0) {
    message(11114, 1);
    shown = 1;
  } else if (heroItemCheckAddItemDataId(bag, held) <= 0) {
    message(11115, 1);
    shown = 1;
  } else {
    heroItemAddItemDataId(bag, held, 1, -1);
    const u16 old = vexlornDoItemSoubi(v, 0, 0);
    if (out != nullptr) *out = old;
    msgctrlSetValue(45, old);
    message(11113, 1);
    shown = 1;
  }
  if (shown != 0) winMsgClose(1);
  menuVexlornRefresh();
  return -1;
}

// Called once per face: returns the next slot's creature and advances even past an empty slot.
// Beyond slot 5 it gives null.
Vexlorn* fn_8001BEBC(u32 arg) {
  u16* counter = kx_ptr<u16>(arg);
  if (counter == nullptr) return nullptr;
  Vexlorn* v = creature(*counter);
  *counter = u16(*counter + 1);
  return v;
}

void* fn_80019D5C(void* current, s32 direction, u32) {
  if (direction != 1 && direction != 2) return current;
  s32 t = W().cursor + (direction == 1 ? -1 : 1);
  // Held at the ends without wrapping round.
  t = t < 0 ? 0 : (t > 5 ? 5 : t);
  if (t == W().cursor) return current;
  Vexlorn* v = creature(t);
  // An empty neighbour stops the move: with three creatures, going on from slot 2 stays there and
  // the cursor is unchanged.
  if (v == nullptr) return current;
  W().cursor = s8(t);
  return v;
}

}  // extern "C"

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
// The party window's two pane layouts lie at the one address of the game data its per-frame
// handler forms (the panes' status records and the party menu's work are its own): six panes
// a layout of menu, item, x and y, 16 bits each as the window reads them, in the machine's
// order.
VASK_DATA_SWAPPED(menuVexlornLayouts, 0, 96, 2);
VASK_DATA_AT_CODE(menuVexlornLayouts, menuVexlornCtrl, "data", 0);
// The status sprite lookup is learned from the party overview's drawing
// (menu_fight_secret_draw.cpp). The two tables of eight 16-bit sprite ids lie side by side,
// as the lookup reads them: A for the party, then B.
VASK_DATA_SWAPPED(menuVexlornStatusSprites, 0, 32, 2);
VASK_DATA_AT_CODE(menuVexlornStatusSprites, menuVexlornGetStatusSprite, "data", 0);

// Filled by the program through its address; the fill never touches it.
VASK_DATA_BUILT(partyMenuVexlornStatus, "menuVexlornRefresh fills it from the party with vexlornToMenuVexlornStatus");
