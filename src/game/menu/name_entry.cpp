// Name entry: the run (presets, letter grid, confirmation, storing by kind) and the letter
// grid's input. Names are big-endian game text of at most 12 characters with a 0 end.
#include "menu/name_entry.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle_mode/battle_mode.h"
#include "doredo/byte_order.hpp"
#include "people/people.h"
#include "field/floor.h"
#include "game/debug_tools.h"
#include "kx/kx_gfx.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/name_entry_draw.h"
#include "menu/menu_draw.h"
#include "menu/menu_model.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "name_entry_internal.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Indexed by kind. Kinds 0 and 1 start from nameEntryDefaultNames, kind 2 from a party creature's
// nickname and kind 3 from a box name.
NameEntryKind nameEntryKinds[4];
NameEntryLetterSet nameEntryLetterSets[2];
u32 nameEntryDefaultNames[2];
// Indexed by mode. A key of 0 means that the mode has no table, and table_text then reports no
// letters; the pairs come from mode 1.
u32 nameEntryExchangeTables[2] = {0, 12023};
u32 nameEntryModelIds[4];
s32 nameEntryLayoutPending = 1;

}  // extern "C"

namespace nameentry {

u16 ch(const u16* text, s32 i) { return doredo::load_be16(text + i); }

s32 text_of(u32 key, u16* out, s32 units) {
  // The buffer is zeroed first, so a missing message yields an empty text and length 0. The length
  // counts the units before the 0 and never exceeds the buffer.
  memset(out, 0, size_t(units) * 2);
  if (KXmsgGetText(reinterpret_cast<u8*>(out), units, key) == nullptr) return 0;
  s32 n = 0;
  while (n < units && ch(out, n) != 0) ++n;
  return n;
}

u16 first_char(u32 key) {
  u16 t[kTextUnits];
  return text_of(key, t, kTextUnits) > 0 ? ch(t, 0) : 0;
}

u16 empty_cell() { return first_char(12028); }

u16 letter_at(s32 set, s32 row, s32 column) {
  // A bad set or row gives 0, as does a column past the row's end, so callers can test one value
  // for "no letter here".
  if (set < 0 || set > 1 || row < 0 || row > 3 || column < 0) return 0;
  u16 t[kTextUnits];
  const s32 n = text_of(nameEntryLetterSets[set].rows[row], t, kTextUnits);
  return column < n ? ch(t, column) : 0;
}

s32 max_letters(s32 kind) {
  const s32 m = kind >= 0 && kind < 4 ? nameEntryKinds[kind].maxLetters : 0;
  // The limit stays between 1 and NAME_ENTRY_LETTERS - 1, which keeps one unit free for the
  // closing 0. A zero or oversized table entry falls back to the largest limit.
  return m > 0 && m < NAME_ENTRY_LETTERS ? m : NAME_ENTRY_LETTERS - 1;
}

Vexlorn* party_creature(s32 slot) {
  // Null covers a slot outside 0 to 5, an empty pointer and an invalid record alike, so callers
  // need just one test.
  if (slot < 0 || slot > 5) return nullptr;
  Vexlorn* v = heroBiosGetVexlornPtr(nullptr, u32(slot));
  return v != nullptr && vexlornCheckValid(v) != 0 ? v : nullptr;
}

}  // namespace nameentry

using namespace nameentry;

namespace {

constexpr u32 kGridMenu = 110;
constexpr u32 kBackMenu = 111;
constexpr u32 kPresetMenu = 112;
constexpr u32 kFadeScript = 93716488;

// State of the one run in progress. inputName publishes the addresses of the grid fields through
// g_arg, so the cursor code and readers of that argument work on the same values. The last name
// and result remain after the run for the callers to fetch.
struct Module {
  u16 lastName[NAME_ENTRY_LETTERS];
  s32 kind;
  s32 index;
  s32 result;
  u8 fade;
  u8 menuRoom;
  s32 letterSet, column, row;
  f32 phase;
  s32 length;
  s32 gridX, gridY, name10X, name8X, name7X;
  u16 presetText[3][NAME_ENTRY_LETTERS];
};
Module g;
// The figure behind the screen: the party creature (kind 2) or the kind's character.
MenuModel s_model;

constexpr s32 kHumanModelItem = 3385, kVexlornModelItem = 3386;

NAME_ENTRY_ARG g_arg;

void put(u16* p, s32 i, u16 v) { doredo::store_be16(p + i, v); }

u16 blank() { return first_char(12025); }

void copy_name(u16* dst, const void* src) { KXcharLenCpy(dst, src, NAME_ENTRY_LETTERS); }

s32 name_length(const u16* p) {
  // The bound also stops the count on a text with no closing 0.
  s32 n = 0;
  while (n < NAME_ENTRY_LETTERS && ch(p, n) != 0) ++n;
  return n;
}

bool blank_only(const u16* p) {
  // An empty name passes as well, since the loop finds no letter that differs from the blank.
  const u16 b = blank();
  for (s32 i = 0; i < NAME_ENTRY_LETTERS && ch(p, i) != 0; ++i) {
    if (ch(p, i) != b) return false;
  }
  return true;
}

bool accept(s32 kind, s32 index) {
  // The checks come before the state is touched, so a refused call leaves the previous name and
  // result in place. The index matters only for kind 2, a party slot, and kind 3, a box from 0 to
  // 2.
  if (kind < 0 || kind > 3) return false;
  if (kind == 2 && party_creature(index) == nullptr) return false;
  if (kind == 3 && (index < 0 || index > 2)) return false;
  memset(g.lastName, 0, sizeof g.lastName);
  g.kind = kind;
  g.index = index;
  g.result = 0;
  return true;
}

void default_name(u16* out) {
  // The rest of the buffer is zero as well, and a party slot that is no longer valid leaves the
  // name empty.
  memset(out, 0, NAME_ENTRY_LETTERS * 2);
  switch (g.kind) {
    case 0:
    case 1: {
      u16 t[kTextUnits];
      text_of(nameEntryDefaultNames[g.kind], t, kTextUnits);
      copy_name(out, t);
      break;
    }
    case 2:
      if (Vexlorn* v = party_creature(g.index)) copy_name(out, kx_ptr<const void>(vexlornBiosGetNicknamePtr(v)));
      break;
    case 3: copy_name(out, kx_ptr<const void>(pcboxGetVexlornBoxName(nullptr, u32(g.index)))); break;
    default: break;
  }
}

void store(const u16* name) {
  // Kind 0 has no case here and writes no record. Its name is available from g.lastName, which
  // menuNameEntryGetLastName copies out.
  switch (g.kind) {
    case 1: heroSetStatus(nullptr, 23, menu::addr(name)); break;
    case 2:
      if (Vexlorn* v = party_creature(g.index)) vexlornBiosSetNickname(v, name);
      break;
    case 3: pcboxSetVexlornBoxName(nullptr, u32(g.index), name); break;
    default: break;
  }
}

// Sound, the candidate in slot 77, the question; the row answered (0 yes).
s32 confirm(const u16* candidate) {
  soundStartSE(1088);
  // The candidate has to be in the message slot before the window that asks about it opens.
  msgctrlSetValue(77, menu::addr(candidate));
  winMsgOpen(2, 12022, 0, 0);
  const s32 answer = menuSubOpenYesNo(0, -1, -1, 0);
  winMsgClose(1);
  return answer;
}

void wait_slide_in(u32 id) {
  // The body runs before the test, so the thread yields at least once. The loop also ends if the
  // window has gone, instead of waiting forever.
  do {
    _threadSwitch();
  } while (windowSearchID(s32(id)) != nullptr && windowSearchID(s32(id))->phase < 2);
}

void fade_and_wait(u16 type) {
  fadeSet(type, 0.5f);
  fadeCheck(1);
}

void delete_last() {
  if (g.length <= 0) return;
  --g.length;
  // Moving the closing 0 back by one is what removes the letter, so the length and the text stay
  // in step.
  put(kx_ptr<u16>(g_arg.name), g.length, 0);
}

// The letters of the pairs of an exchange table (plain, marked, plain, marked ...).
s32 table_text(s32 mode, u16* out) {
  if (mode < 0 || mode > 1 || nameEntryExchangeTables[mode] == 0) return 0;
  return text_of(nameEntryExchangeTables[mode], out, kTextUnits);
}

void exchange_last() {
  if (g.length <= 0) {
    soundStartSE(36);
    return;
  }
  u16* name = kx_ptr<u16>(g_arg.name);
  const u16 letter = ch(name, g.length - 1);
  // The present mode is that of the table with the letter at an odd position, where the marked
  // forms lie. A letter found in neither is treated as plain, mode 0.
  s32 mode = 0;
  for (s32 m = 0; m < 2; ++m) {
    u16 t[kTextUnits];
    const s32 n = table_text(m, t);
    bool found = false;
    for (s32 i = 1; i < n; i += 2) found = found || ch(t, i) == letter;
    if (found) {
      mode = m;
      break;
    }
  }
  u16 r = 0;
  // The next mode is tried first, then the one after it. A plain letter with a marked form becomes
  // marked, and a marked one becomes plain. For a letter without a pair, mode 1 gives 0 and mode 0
  // then returns the letter itself, so the name does not change.
  for (int guard = 0; guard < 2 && r == 0; ++guard) {
    mode = (mode + 1) % 2;
    r = exchangeDakuon(letter, mode);
  }
  if (r != 0) put(name, g.length - 1, r);
  soundStartSE(36);
}

// The grid's and the three name fields' origins, read once from the item table: the grid
// cursor's item and the underlines of the 10-, 8- and 7-letter layouts.
void take_layout() {
  if (nameEntryLayoutPending == 0) return;
  // The flag drops before the reads, so the table is consulted only once, even if an item is
  // missing. A missing underline item gives x = 0.
  nameEntryLayoutPending = 0;
  if (const u8* item = menuItemBiosGetPtr(1022)) {
    g.gridX = menu::item_x(item);
    g.gridY = menu::item_y(item);
  }
  const u8* item = menuItemBiosGetPtr(4816);
  g.name10X = item != nullptr ? menu::item_x(item) : 0;
  item = menuItemBiosGetPtr(1058);
  g.name8X = item != nullptr ? menu::item_x(item) : 0;
  item = menuItemBiosGetPtr(1033);
  g.name7X = item != nullptr ? menu::item_x(item) : 0;
}

void open_model() {
  // The model's picture size comes from the item that will show it, so the creature and the human
  // figure may differ in size.
  const u8* item = menuItemBiosGetPtr(g.kind == 2 ? kVexlornModelItem : kHumanModelItem);
  menuModelInit(&s_model, item != nullptr ? menu::item_w(item) : 0, item != nullptr ? menu::item_h(item) : 0);
  if (g.kind == 2) {
    if (Vexlorn* v = party_creature(g.index)) menuVexlornModelRequest(&s_model, v);
  } else if (g.kind >= 0 && g.kind < 4) {
    const u32 id = nameEntryModelIds[g.kind];
    menuVexlornModelRequestById(&s_model, id);
    // Only kinds 0 and 1 look up a person's record for a motion. Kind 3 shows its model without
    // one being set here.
    const u8* info = g.kind <= 1 ? peopleInfoBiosGetPtr(id) : nullptr;
    if (info != nullptr) {
      s32 motion = 0;
      u32 loop = 0;
      fn_8018F4C8(info, 0, &motion, &loop);
      menuModelSetMotion(&s_model, motion);
    }
  }
  menuModelCheck(&s_model, 1);
}

// The rendered figure over the whole item, white, untinted.
void draw_model(WinSprite* sprite) {
  if (sprite != nullptr) menuDrawModelPicture(menuModelRender(&s_model), f32(sprite->width), f32(sprite->height));
}

}  // namespace

extern "C" {

u16 exchangeDakuon(u16 letter, s32 mode) {
  u16 t1[kTextUnits];
  const s32 n1 = table_text(1, t1);
  for (s32 m = 0; m < 2; ++m) {
    u16 t[kTextUnits];
    const s32 n = table_text(m, t);
    // The letter is first brought to its plain form. In a table holding P0 M0 P1 M1, the letter M1
    // is found at i = 3: mode 1 returns it as it is, while mode 0 takes the letter before it, P1.
    for (s32 i = 1; i < n; i += 2) {
      if (ch(t, i) != letter) continue;
      if (m == mode) return letter;
      if (m == 1) letter = ch(t, i - 1);
      // Setting m to 2 ends the outer loop too, so the replaced letter is not searched for again.
      m = 2;
      break;
    }
  }
  if (mode == 0) return letter;
  // Here the letter is plain and the marked form is wanted: with the same table P1 gives M1. A
  // result of 0 means that the letter has no marked form.
  for (s32 i = 0; i + 1 < n1; i += 2) {
    if (ch(t1, i) == letter) return ch(t1, i + 1);
  }
  return 0;
}

s32 selectLetter(NAME_ENTRY_ARG* arg) {
  if (arg == nullptr) return 0;
  // The column after the letters holds commands: row 0 swaps the letter set, rows 1 and 2 both
  // delete, and row 3 returns 1 to finish the entry.
  if (g.column == kCommandColumn) {
    switch (g.row) {
      case 0:
        g.letterSet = g.letterSet == 0 ? 1 : 0;
        soundStartSE(39);
        return 0;
      case 1:
      case 2: delete_last(); return 0;
      default: return 1;
    }
  }
  u16 letter = letter_at(g.letterSet, g.row, g.column);
  // Choosing an unused cell types a blank, so the name never receives a 0 or the filler letter.
  if (letter == 0 || letter == empty_cell()) letter = blank();
  const s32 max = max_letters(arg->kind);
  // On a full name the last letter is replaced. With a limit of 10, length 3 writes at 3 and
  // becomes 4, while length 10 writes at 9 and stays 10. The closing 0 then goes at most to index
  // 10.
  const s32 at = g.length < max - 1 ? g.length : max - 1;
  u16* name = kx_ptr<u16>(arg->name);
  put(name, at, letter);
  put(name, at + 1, 0);
  g.length = at + 1 < max ? at + 1 : max;
  soundStartSE(36);
  return 0;
}

void menuNameEntryCursor(WindowWork* window) {
  if (window == nullptr) return;
  // The hook sees the frame first, and a nonzero answer means it has dealt with the input.
  if (VaskHook_NameEntryInput != nullptr && VaskHook_NameEntryInput(window) != 0) return;
  const MenuKeyInfo& keys = winSysWork.keyInfo;
  const u16 pressed = keys.pressedKeys;
  NAME_ENTRY_ARG* arg = kx_ptr<NAME_ENTRY_ARG>(windowGetParam(window, 0));
  // The chain acts on one button a frame, with the earlier tests winning, and the cursor moves
  // only when none of these buttons was pressed.
  if (pressed & 0x0040) {
    g.letterSet = g.letterSet == 0 ? 1 : 0;
    soundStartSE(39);
  } else if (pressed & MENU_KEY_DECIDE) {
    if (selectLetter(arg) == 1) {
      window->close = 1;
    } else if (arg != nullptr && g.length >= max_letters(arg->kind)) {
      g.column = kCommandColumn;
      g.row = 3;
    }
  } else if (pressed & MENU_KEY_CANCEL) {
    if (g.length > 0) delete_last();
    soundStartSE(37);
  } else if (pressed & 0x0400) {
    exchange_last();
  } else if (pressed & 0x0800) {
    window->close = 1;
  } else {
    // Movement uses the repeating keys, so a held direction keeps moving, while the actions above
    // need a fresh press.
    const u16 r = keys.repeatKeys;
    const s32 column = g.column, row = g.row;
    if ((r & MENU_KEY_RIGHT) && g.column < kCommandColumn) ++g.column;
    if ((r & MENU_KEY_LEFT) && g.column > 0) --g.column;
    if (r & MENU_KEY_DOWN) {
      // Rows 1 and 2 of the command column act as one command. Down from row 1 therefore goes to
      // 3, and up from row 2 goes to 0.
      if (g.column == kCommandColumn && g.row == 1) {
        g.row = 3;
      } else if (g.row < 3) {
        ++g.row;
      }
    }
    if (r & MENU_KEY_UP) {
      if (g.column == kCommandColumn && g.row == 2) {
        g.row = 0;
      } else if (g.row > 0) {
        --g.row;
      }
    }
    if (column != g.column || row != g.row) soundStartSE(35);
  }
}

// The grid's buttons are already read in menuNameEntryCursor, so nothing is left to do here.
void menuNameEntryButton(WindowWork*) {}

void menuNameEntryCtrl(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 1 && window->phaseFrame == 0) {
    winSeqSetMenu(window->id, 86);
    g.phase = 0.0f;
  } else if (window->phase == 2) {
    // The phase grows by 1/30 a call and wraps below 1, so one cycle takes about 30 calls.
    g.phase += 1.0f / 30.0f;
    if (g.phase >= 1.0f) g.phase -= 1.0f;
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    winSeqSetMenu(window->id, 90);
  }
  // The count stops at 255 instead of wrapping to 0, which would start the phase's opening step
  // again.
  if (window->phaseFrame < 255) ++window->phaseFrame;
}

void menuNameEntrySelectButton(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo& keys = winSysWork.keyInfo;
  // Cancel works only while menuNameEntry allows leaving. It sets back as well as close, to tell
  // it apart from a choice.
  if (VaskHook_NameMenuCanLeave != 0 && (keys.pressedKeys & MENU_KEY_CANCEL) != 0) {
    window->close = 1;
    window->back = 1;
    if (VaskHook_NameMenuLeft != nullptr) VaskHook_NameMenuLeft();
    const u16 sound = menuSeTableLookup(menuSeBiosGetPtr(1), 3);
    if (sound != 0) soundStartSE(sound);
  } else if ((keys.pressedKeys & MENU_KEY_DECIDE) != 0 && (keys.keys & MENU_KEY_CANCEL) == 0) {
    window->close = 1;
  }
}

void menuNameEntrySelectCtrl(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phase == 1 && window->phaseFrame == 0) winSeqSetMenu(window->id, 86);
  if (window->phase == 3 && window->phaseFrame == 0) winSeqSetMenu(window->id, 90);
  if (window->phaseFrame < 255) ++window->phaseFrame;
}

void menuNameEntrySelectItem(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  // The items run opposite to the presets: 1067 shows preset 0 and 1065 shows preset 2. Other
  // items are left alone.
  const s32 preset = sprite->itemId == 1067 ? 0 : sprite->itemId == 1066 ? 1 : sprite->itemId == 1065 ? 2 : -1;
  if (preset < 0) return;
  msgctrlSetValue(55, menu::addr(g.presetText[preset]));
  sprite->drawArg = 207;
}

// Returns 1 with the name in g.lastName once it is confirmed. When it is refused, a nonzero retry
// opens the grid again, and zero returns 0 so that the caller can show its preset list.
s32 inputName(u16* name, const u16* defaultName, s32 kind, s32 index, s32 retry) {
  g_arg = NAME_ENTRY_ARG{};
  copy_name(g_arg.buffer, defaultName);
  memset(name, 0, NAME_ENTRY_LETTERS * 2);
  g_arg.name = menu::addr(name);
  g_arg.kind = kind;
  g_arg.index = index;
  g_arg.letterSet = menu::addr(&g.letterSet);
  g_arg.column = menu::addr(&g.column);
  g_arg.row = menu::addr(&g.row);
  g_arg.phase = menu::addr(&g.phase);
  g_arg.length = menu::addr(&g.length);
  g_arg.gridX = menu::addr(&g.gridX);
  g_arg.gridY = menu::addr(&g.gridY);
  g_arg.name10X = menu::addr(&g.name10X);
  g_arg.name8X = menu::addr(&g.name8X);
  g_arg.name7X = menu::addr(&g.name7X);
  // The reset lies outside the loop, so after a refusal the typed text, its length and the cursor
  // are still there to be edited.
  g.letterSet = g.column = g.row = g.length = 0;
  g.phase = 0.0f;
  dbgMenuSetEnable(0);
  u16 candidate[NAME_ENTRY_LETTERS];
  bool accepted = false;
  for (;;) {
    u32 cursor = 0;
    menuOpenCustom(kGridMenu, kBackMenu, &cursor, 0, 1, 1, menu::addr(&g_arg));
    // An empty or all-blank entry offers the default name for confirmation instead.
    if (name_length(name) == 0 || blank_only(name)) {
      copy_name(candidate, g_arg.buffer);
    } else {
      copy_name(candidate, name);
    }
    if (confirm(candidate) == 0) {
      accepted = true;
      break;
    }
    if (retry == 0) break;
  }
  // Both outcomes pass through here, so the debug menu is switched on again whether or not the
  // name was accepted.
  dbgMenuSetEnable(1);
  menuCloseCustom(kGridMenu, 0, 1);
  if (!accepted) return 0;
  copy_name(g.lastName, candidate);
  return 1;
}

u16* menuNameEntry(void) {
  take_layout();
  u16 defaults[NAME_ENTRY_LETTERS];
  // The default is taken before anything is stored, because the comparison at the end needs the
  // old name. accept must have set the kind and index by now.
  default_name(defaults);
  open_model();
  u32 c = 0;
  menuOpenCustom(kBackMenu, 0, &c, 0, 0, 2, u32(g.kind), u32(g.index));
  wait_slide_in(kBackMenu);
  if (g.menuRoom == 0) fade_and_wait(2);

  const NameEntryKind& k = nameEntryKinds[g.kind];
  // At most three presets are used, the number presetText can hold: a count of 5 gives 3. A kind
  // without a list goes straight to the letter grid.
  const s32 presets = k.presets != 0 && k.presetCount > 0 ? (k.presetCount < 3 ? k.presetCount : 3) : 0;
  bool left = false;
  u16 typed[NAME_ENTRY_LETTERS];
  if (presets == 0) {
    // Retry is 1 because there is no list to go back to, so this call returns only with a
    // confirmed name.
    inputName(typed, defaults, g.kind, g.index, 1);
  } else {
    // The list lies in the disc's data as stored: big-endian message ids.
    const u8* ids = kx_ptr<const u8>(k.presets);
    for (s32 i = 0; i < presets; ++i) {
      u16 t[kTextUnits];
      text_of(doredo::load_be32(ids + 4 * i), t, kTextUnits);
      copy_name(g.presetText[i], t);
    }
    const s32 canLeave = VaskHook_NameEntryListBack != nullptr
                             ? (VaskHook_NameEntryListBack(g.kind, g.index, VaskHook_NameEntryCaller) != 0 ? 1 : 0)
                             : 0;
    for (;;) {
      // The permission is raised just around this call and dropped right after, so it cannot carry
      // over to another menu.
      VaskHook_NameMenuCanLeave = canLeave;
      u32 cursor = 0;
      // Row 0 leads to the letter grid, rows 1 to 3 are the presets, and a negative result means
      // backing out. A refused name goes round the loop and opens the list again.
      const s32 r = s32(menuOpenCustom(kPresetMenu, kBackMenu, &cursor, 0, 1, 2, k.presets, u32(presets)));
      VaskHook_NameMenuCanLeave = 0;
      if (r == 0) {
        soundStartSE(36);
        menuCloseCustom(kPresetMenu, 0, 1);
        if (inputName(typed, defaults, g.kind, g.index, 0) == 1) break;
      } else if (r < 0) {
        // Without permission to leave, a negative result simply opens the list again.
        if (canLeave == 0) continue;
        menuCloseCustom(kPresetMenu, 0, 1);
        left = true;
        break;
      } else if (r <= presets) {
        if (confirm(g.presetText[r - 1]) == 0) {
          menuCloseCustom(kPresetMenu, 0, 1);
          copy_name(g.lastName, g.presetText[r - 1]);
          break;
        }
      }
    }
  }
  fade_and_wait(3);
  menuModelTerm(&s_model);
  menuCloseCustom(kBackMenu, 0, 1);
  if (left) {
    // Backing out stores nothing: the last name is cleared and the result is -1.
    memset(g.lastName, 0, sizeof g.lastName);
    g.result = -1;
  } else {
    // The record is updated before the hook runs, so the hook finds the new name already stored.
    store(g.lastName);
    if (VaskHook_NameEntryCommit != nullptr) {
      VaskHook_NameEntryCommit(g.kind, g.index, g.lastName, g.kind == 2 ? party_creature(g.index) : nullptr);
    }
    // The result is 1 for a changed name and 0 if it equals the default.
    g.result = KXcharCmp(g.lastName, defaults) != 0 ? 1 : 0;
  }
  // In the menu room the run also ends the room's scripts and chooses the fade script for the way
  // out.
  if (g.menuRoom != 0) {
    floorBattleEndTerminateScripts();
    floorSetFadeScript(0, g.fade != 0 ? kFadeScript : 0);
  }
  return g.lastName;
}

void menuNameEntryBackDrawHumanModel(WindowWork*, WinSprite* sprite) {
  // The two model items check opposite kinds, so one figure is drawn at a time.
  if (g.kind != 2) draw_model(sprite);
}

void menuNameEntryBackDrawVexlornModel(WindowWork*, WinSprite* sprite) {
  if (g.kind == 2) draw_model(sprite);
}

s32 menuNameEntryCall(s32 kind, s32 index) {
  // A refusal returns 0, the same value as an unchanged name, so the result alone does not tell
  // them apart.
  if (!accept(kind, index)) return 0;
  g.menuRoom = 0;
  menuNameEntry();
  return g.result;
}

s32 menuNameEntryOpen(s32 kind, s32 index) {
  if (!accept(kind, index)) return 0;
  // Both flags are set before the warp because menuNameEntry reads them, and it is not called
  // directly here. The result is read after the thread has yielded.
  g.fade = 1;
  g.menuRoom = 1;
  std098_mapWarpToMenuRoom(912);
  _threadSwitch();
  return g.result;
}

s32 menuNameEntryOpenNoFade(s32 kind, s32 index) {
  if (!accept(kind, index)) return 0;
  g.fade = 0;
  g.menuRoom = 1;
  std098_mapWarpToMenuRoom(912);
  // The fade script is set here for the way in, and with g.fade at 0 menuNameEntry sets none for
  // the way out.
  floorSetFadeScript(0, kFadeScript);
  _threadSwitch();
  return g.result;
}

void menuNameEntryGetLastName(u16* out) {
  // The caller's buffer must hold NAME_ENTRY_LETTERS units. The text is copied as stored, in
  // big-endian order.
  if (out != nullptr) memcpy(out, g.lastName, sizeof g.lastName);
}

}  // extern "C"

// The backdrop's model items (menu 111) name their handlers.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3385", menuNameEntryBackDrawHumanModel);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3386", menuNameEntryBackDrawVexlornModel);
// The letter grid (menu 110) takes the pad through its cursor function and steps its slide
// through its per-frame one.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "110", menuNameEntryCursor);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "110", menuNameEntryButton);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "110", menuNameEntryCtrl);
// The preset list (menu 112) ends on its buttons and slides through its per-frame one.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "112", menuNameEntrySelectButton);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "112", menuNameEntrySelectCtrl);
// Its three preset rows show the presets' names.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1065-1067", menuNameEntrySelectItem);
// The run takes the default names of the hero and the partner, then the model behind each
// kind, from the first and second tables it forms the address of.
VASK_DATA_SWAPPED(nameEntryDefaultNames, 0, 8, 4);
VASK_DATA_AT_CODE(nameEntryDefaultNames, menuNameEntry, "address", 1);
VASK_DATA_SWAPPED(nameEntryModelIds, 0, 16, 4);
VASK_DATA_AT_CODE(nameEntryModelIds, menuNameEntry, "address", 2);
// The kinds of name, each its title, its most letters, the address of its preset list and
// the preset count, lie where the title's drawing forms their address.
VASK_DATA_RECORDS(nameEntryKinds, 0, 16, 16, 4, "0:4 4:4 12:4");
VASK_DATA_SLOTS(nameEntryKinds, 16, 16, "8:data");
VASK_DATA_AT_CODE(nameEntryKinds, menuNameEntryDrawTitle, "address", 0);
// The two letter sets, each its colour, the label of the other set and its four rows, lie
// where the X button's label forms their address.
VASK_DATA_RECORDS(nameEntryLetterSets, 0, 24, 24, 2, "0:1 1:1 2:1 3:1 4:4 8:4 12:4 16:4 20:4");
VASK_DATA_AT_CODE(nameEntryLetterSets, menuNameEntryDrawXButtonText, "address", 0);
