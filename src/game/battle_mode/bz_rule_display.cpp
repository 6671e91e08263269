// What the rule pages, the digit cells and the rule choice show each frame.
#include <stdio.h>

#include "battle_mode/bz_rule_screens.h"
#include "battle_mode/bz_rules.h"
#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"

extern "C" {
u32 menu_bz_rule_label_data, menu_bz_rule_label_data_number;
u32 menu_bz_rule_label2_data, menu_bz_rule_label2_data_number;
u8 kx_gamedata_bz_rule_labels1[BZ_RULE_LABEL_ROOM * 8], kx_gamedata_bz_rule_labels2[BZ_RULE_LABEL_ROOM * 8];
u32 menu_bz_rule_choice_labels[8][2];
s16 menu_bz_rule_page1_highlights[8], menu_bz_rule_page2_highlights[6];
s16 menu_bz_rule_list_items[11][4];
}

namespace {

constexpr u16 kA = 0x10, kR = 0x400;
constexpr u16 kHighlight = 401;
constexpr u32 kMaxLabels = BZ_RULE_LABEL_ROOM;

struct Label {
  s32 item;
  u32 message;
};

// Each table's native copy, made the first time its window shows.
struct LabelTable {
  bool made = false;
  u32 count = 0;
  Label rows[kMaxLabels];
};
LabelTable s_labels[2];

MenuRuleCopy* rule_of(WindowWork* w) { return w->params[0] != 0 ? kx_ptr<MenuRuleCopy>(w->params[0]) : nullptr; }

WinSprite* item_of(WindowWork* w, s32 id) { return windowSearchItemID(w, s16(id)); }

void show(WindowWork* w, s32 id, bool on) {
  if (WinSprite* s = item_of(w, id)) winSpriteSetDisp(s, on ? 1 : 0);
}

void label(WindowWork* w, s32 id, u32 text) {
  if (WinSprite* s = item_of(w, id)) s->drawArg = text;
}

void apply_labels(WindowWork* w, s32 table) {
  LabelTable& t = s_labels[table];
  const u32 data = table == 0 ? menu_bz_rule_label_data : menu_bz_rule_label2_data;
  if (!t.made && data != 0) {
    const u8* b = kx_ptr<u8>(data);
    const u32 n = table == 0 ? menu_bz_rule_label_data_number : menu_bz_rule_label2_data_number;
    t.count = n < kMaxLabels ? n : kMaxLabels;
    for (u32 i = 0; i < t.count; ++i) {
      t.rows[i] = {s32(doredo::load_be32(b + i * 8)), doredo::load_be32(b + i * 8 + 4)};
    }
    t.made = true;
  }
  for (u32 i = 0; i < t.count; ++i) label(w, t.rows[i].item, t.rows[i].message);
}

// Only the highlight of `row` shows (with its sequence); none for a fixed rule.
void highlights(WindowWork* w, const s16* items, s32 count, s32 row, bool fixed) {
  for (s32 i = 0; i < count; ++i) {
    WinSprite* s = items[i] != 0 ? item_of(w, items[i]) : nullptr;
    if (s == nullptr) continue;
    const bool on = !fixed && i == row;
    if (on && !winSpriteGetDisp(s)) fn_801081F8(w, items[i], kHighlight);
    winSpriteSetDisp(s, on ? 1 : 0);
  }
}

s32 page1_row(s32 item) {
  if (item == 2506 || (item >= 2530 && item <= 2535)) return 0;
  if (item == 2507 || (item >= 2536 && item <= 2538)) return 1;
  if (item >= 2508 && item <= 2513) return item - 2506;
  return -1;
}

s32 page2_row(s32 item) {
  if (item >= 2551 && item <= 2553) return item - 2551;
  if (item == 2554 || item == 2572 || item == 2573) return 3;
  if (item == 2555 || item == 3635 || item == 3636) return 4;
  if (item > 2573) return 5;
  return -1;
}

void move_to(WindowWork* w, s16 item) {
  const s32 index = menuGetCursorFromItemID(u32(w->id), item);
  if (index >= 0) w->cursor.offset = s8(index);
}

s16 time_of(const u8* field) { return s16(doredo::load_be16(field)); }

void print_digit(WindowWork* w, WinSprite* item, s32 digit) {
  msgctrlSetValue(52, u32(digit));
  const u8 a = u8(u32(item->color[3]) * (w != nullptr ? w->color[3] : 255) / 255);
  const u32 c = (u32(item->color[0]) << 24) | (u32(item->color[1]) << 16) | (u32(item->color[2]) << 8) | a;
  KXmsgPrintColor(0, 0, s32(c), 201);
}

}  // namespace

extern "C" {

void fn_8006F720(WindowWork* w) {
  if (w == nullptr) return;
  const MenuRuleCopy* r = rule_of(w);
  const bool fixed = fn_80077BD0() != 0;
  const s32 item = menuGetCursorItemID(u32(w->id));
  apply_labels(w, 0);
  highlights(w, menu_bz_rule_page1_highlights, 8, page1_row(item), fixed);
  if (r != nullptr) {
    const s32 mode = menuRuleGetItemMode(r);
    label(w, 2508, r->allowSameSpecies ? 3456 : 2539);
    if (mode >= 0 && mode <= 2) label(w, 2509, u32(2540 + mode));
    static const u32 kOptions[4][2] = {{2543, 2544}, {2545, 2546}, {2547, 2548}, {2549, 2210}};
    const u8* options = &r->allowSameItem;
    for (s32 i = 0; i < 4; ++i) label(w, 2510 + i, kOptions[i][options[i] != 0 ? 0 : 1]);
    show(w, 2516, s32(menuRuleGetLevelTotal(r)) >= 6 * s32(menuRuleGetMaxLevel(r)));
    show(w, 4016, !fixed && item == 2509 && mode == 2);
  }
  const MenuBZBattle* s = fn_8006B5A8();
  if (s != nullptr && s->m_eBattleMode == 0) {
    // The arena's courses fix their levels: a text instead of the numbers.
    for (s32 id = 2530; id <= 2538; ++id) show(w, id, false);
    for (s32 id = 3469; id <= 3477; ++id) show(w, id, false);
    label(w, 3483, 16952);
    label(w, 2515, 16952);
    label(w, 3484, 0);
    label(w, 3482, 0);
    label(w, 2516, 0);
  }
  if (w->phase != 2) return;
  if (item == 2514) {
    w->close = 1;
    return;
  }
  if (windowGetKeyInfo()->pressedKeys & kA) {
    if (fixed) {
      move_to(w, 2514);
    } else if (r != nullptr && item == 2509 && menuRuleGetItemMode(r) == 2) {
      w->close = 1;
    }
  }
}

void fn_8006F284(WindowWork* w) {
  if (w == nullptr) return;
  const MenuRuleCopy* r = rule_of(w);
  const bool fixed = fn_80077BD0() != 0;
  if (w->phase == 0) {
    apply_labels(w, 1);
    menuItemBiosSetSelectFlag(2556, fixed ? 0 : 1);
    if (fixed) move_to(w, 2557);
  }
  const s32 item = menuGetCursorItemID(u32(w->id));
  if (w->phase == 2 && item == 3637) w->close = 1;
  highlights(w, menu_bz_rule_page2_highlights, 6, page2_row(item), fixed);
  if (r != nullptr) {
    static const u32 kOptions[3][2] = {{2566, 2567}, {2568, 2569}, {2570, 2571}};
    const u8* options = &r->prohibitionSuicide;
    for (s32 i = 0; i < 3; ++i) label(w, 2551 + i, kOptions[i][options[i] != 0 ? 0 : 1]);
    const s16 battle = time_of(r->battleTimeLimit), command = time_of(r->commandTimeLimit);
    show(w, 4514, battle >= 0 && item != 2572 && item != 2573);
    show(w, 4515, battle < 0);
    show(w, 4516, command >= 0 && item != 3635 && item != 3636);
    show(w, 4517, command < 0);
    show(w, 4518, !fixed && item == 2554 && battle > 0);
    show(w, 4519, !fixed && item == 2555 && command > 0);
  }
  show(w, 2582, !fixed);
  show(w, 3487, !fixed);
  label(w, 2581, fixed ? 15737 : 15738);
}

void fn_8006E9A4_ShowNumber(WindowWork* w, WinSprite* item, s32 digit) {
  if (item != nullptr) print_digit(w, item, digit);
}

void fn_8006E9A4(WindowWork* w, WinSprite* item) {
  if (item == nullptr) return;
  const s32 id = item->itemId;
  if (id >= 2404 && id <= 2409) {
    static const s32 kLevels[6] = {100, 100, 50, 50, 50, 50};
    const bool unknown =
        (id == 2404 && !savedataBattleIsCourseUnlocked(5)) || (id == 2406 && !savedataBattleIsCourseUnlocked(3));
    char text[16];
    if (unknown) {
      snprintf(text, sizeof text, "Lv???");
    } else {
      snprintf(text, sizeof text, "Lv%d", kLevels[id - 2404]);
    }
    static u16 s_text[16];
    KXcharMakeFromSJIS(s_text, text);
    msgctrlSetValue(55, kx_addr32(s_text, "src/game/menu", __LINE__));
    KXmsgPrintColor(10, 0, s32(0xFFFFFF00u | (w != nullptr ? w->color[3] : 255)), 207);
    return;
  }
  const MenuRuleCopy* r = w != nullptr ? rule_of(w) : nullptr;
  if (r == nullptr) return;
  s32 value, place;
  if (id >= 3469 && id <= 3477) {
    const s32 which = (id - 3469) / 3;
    value = which == 0 ? menuRuleGetMinLevel(r) : which == 1 ? menuRuleGetMaxLevel(r) : menuRuleGetLevelTotal(r);
    place = 2 - (id - 3469) % 3;  // hundreds, tens, ones
  } else if (id == 2574 || id == 2575 || id == 3488 || id == 3489) {
    const s16 t = time_of(id <= 2575 ? r->battleTimeLimit : r->commandTimeLimit);
    value = t < 0 ? -t : t;
    place = id == 2574 || id == 3488 ? 0 : 1;
  } else {
    return;
  }
  s32 digit = value;
  for (s32 i = 0; i < place; ++i) digit /= 10;
  fn_8006E9A4_ShowNumber(w, item, digit % 10);
}

void fn_8006FBFC(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0) {
    for (const auto& l : menu_bz_rule_choice_labels) {
      if (l[0] != 0) label(w, s32(l[0]), l[1]);
    }
  }
  const s32 row = w->cursor.base + w->cursor.offset;
  label(w, 2491, row >= 0 && row <= 2 ? 15808 : 15809);
  if ((windowGetKeyInfo()->pressedKeys & kR) && row >= 0 && row <= 5) w->close = 1;
}

}  // extern "C"

// The rule pages (menus 192 and 193) and the rule choice (menu 191) show themselves through
// their records' tick, and the digit cells and the course selection's level labels through
// their items'.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "192", fn_8006F720);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "193", fn_8006F284);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "191", fn_8006FBFC);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2404-2409 2574-2575 3469-3477 3488-3489", fn_8006E9A4);

// The rule choice's eight labels (item, text) lie where its tick forms their address, the
// one table it reads: words turned into the machine's order.
VASK_DATA_SWAPPED(menu_bz_rule_choice_labels, 0, 64, 4);
VASK_DATA_AT_CODE(menu_bz_rule_choice_labels, fn_8006FBFC, "address", 0);

// Each page sets its labels from its own game-data table first: the rows lie where the
// first word its display loads that holds a data address points, their count where the
// second points, as the start-up publishes every game-data table; kept as stored (the page
// turns them into its copy).
VASK_DATA_PLAIN_COUNTED(kx_gamedata_bz_rule_labels1, 0, 8, 0, 64);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_bz_rule_labels1, fn_8006F720, "pointers", 1, 2);
VASK_DATA_HOLDER(menu_bz_rule_label_data, kx_gamedata_bz_rule_labels1);
VASK_DATA_COUNT(menu_bz_rule_label_data_number, kx_gamedata_bz_rule_labels1);
VASK_DATA_OPTIONAL(kx_gamedata_bz_rule_labels1, "the rule screen's first page keeps its items' own labels");
VASK_DATA_PLAIN_COUNTED(kx_gamedata_bz_rule_labels2, 0, 8, 0, 64);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_bz_rule_labels2, fn_8006F284, "pointers", 1, 2);
VASK_DATA_HOLDER(menu_bz_rule_label2_data, kx_gamedata_bz_rule_labels2);
VASK_DATA_COUNT(menu_bz_rule_label2_data_number, kx_gamedata_bz_rule_labels2);
VASK_DATA_OPTIONAL(kx_gamedata_bz_rule_labels2, "the rule screen's second page keeps its items' own labels");
// Then each page shows its cursor row's highlight: the first address of the initialised
// data its display forms (its native copy lies in the zero-initialised data; the labels of
// the rows' values come after), the items' ids as 16-bit words turned into the machine's
// order, eight rows on page 1 and six on page 2.
VASK_DATA_SWAPPED(menu_bz_rule_page1_highlights, 0, 16, 2);
VASK_DATA_AT_CODE(menu_bz_rule_page1_highlights, fn_8006F720, "data", 1);
VASK_DATA_SWAPPED(menu_bz_rule_page2_highlights, 0, 12, 2);
VASK_DATA_AT_CODE(menu_bz_rule_page2_highlights, fn_8006F284, "data", 1);

// The regulation list's eleven rows of (name, state, icon, cursor marker) items lie where its
// display forms the one address of the initialised data it reads (the ids come through the
// list's lookup, the names through the item records', the scroll is its own): 16-bit ids
// turned into the machine's order.
VASK_DATA_SWAPPED(menu_bz_rule_list_items, 0, 88, 2);
VASK_DATA_AT_CODE(menu_bz_rule_list_items, menuRuleItemListCtrl, "data", 0);
