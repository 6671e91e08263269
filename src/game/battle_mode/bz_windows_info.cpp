// The battle-mode windows that explain: the rule information, the course selection's
// buttons, frame 190's title, hint, header and help lines, and the small windows.
#include "battle_mode/bz_windows.h"
#include "kx/data_decl.h"

#include "battle_mode/bz_draw.h"
#include "battle_mode/bz_rules.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/menu_stack.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"

extern "C" {
// Turns the state behind each battle-mode window into item changes: message ids put into drawArg,
// items shown or hidden, slides started and colours set. The window functions take a WindowWork
// and look up their items by id, while the item-drawing ones receive the WinSprite itself. Texts
// are chosen from the battle record, the cursor, or a menu id passed in the window's first
// parameter. In the item tables below an id of 0 means no item, so that entry is skipped. The
// course under the cursor is kept in s_course, and the last frame title in s_lastTitle and
// s_lastStyle, across calls.
s16 menu_bz_rule_mark_items[8];
// Indexed by help_row's result and then by the menu's cursor, 0 to 7. Row 8 holds the course
// texts. A zero entry hides the help line.
u32 menu_bz_help_lines[9][8];
u32 menu_bz_help_fixed;
u32 menu_bz_background_colours[2];
MenuBZCourseItems menu_bz_course_items;
u32 menu_bz_side_window_labels[5][2];
}

namespace {

constexpr u16 kA = 0x10;

void set_label(WindowWork* w, s16 item, u32 text) {
  if (WinSprite* s = windowSearchItemID(w, item)) s->drawArg = text;
}

void show(WindowWork* w, s16 item, bool on) {
  if (WinSprite* s = windowSearchItemID(w, item)) winSpriteSetDisp(s, on ? 1 : 0);
}

void item_sequences(WindowWork* w, s32 count, u16 sequence) {
  u32 a = w->itemSprites;
  for (s32 n = 0; a != 0 && n < count; ++n) {
    WinSprite* s = kx_ptr<WinSprite>(a);
    // The next link is read before the sequence is started, so the walk does not depend on what
    // that call does to the sprite.
    a = s->next;
    fn_801081F8(w, s->itemId, sequence);
  }
}

// True the first time a window's callback runs in its opening or closing phase, so that
// their slides start once and run over the following frames.
bool first_in_phase(WindowWork* w) {
  // This byte of freeWork belongs to first_in_phase. It stores the phase plus one, so opening (0)
  // leaves 1 and closing (3) leaves 4, and a zero byte means neither has been marked. Writing
  // anything else here would restart or suppress the slides.
  constexpr u32 kPhaseByte = 13;
  if (w->phase != 0 && w->phase != 3) return false;
  const u8 mark = u8(w->phase + 1);
  if (w->freeWork[kPhaseByte] == mark) return false;
  w->freeWork[kPhaseByte] = mark;
  return true;
}

bool story_hero_leads(const MenuBZBattle* s) { return fn_8006AC6C(s->trainers[0].trainerId) == 0; }

// Kept for the menu whose title is -1: fn_800706C4 then repeats the title and style it drew last.
s32 s_lastTitle = 0, s_lastStyle = 0;
// Written only with rows 0 to 5, so it can index the six-course tables unchecked. A cursor outside
// that range leaves the previous course selected.
s32 s_course = 0;

WinSprite* find(WindowWork* w, s16 item) { return item != 0 ? windowSearchItemID(w, item) : nullptr; }

// The help table row of a menu under the frame; -1 for none.
s32 help_row(s32 menuId) {
  switch (menuId) {
    case 168: return 0;
    case 170: return 1;
    case 172: return 2;
    // Menu 175 has two sets of help lines, and the second applies while menuIsCheck(188) holds.
    case 175: return menuIsCheck(188) ? 4 : 3;
    case 176: return 5;
    case 179: return 6;
    case 185: return 7;
    case 174: return 8;
    default: return -1;
  }
}

}  // namespace

extern "C" {

void menuBattleModeRefreshRules(WindowWork* w) {
  MenuBZBattle* s = fn_8006B5A8();
  // Leaving before first_in_phase matters: with no battle record the phase is not marked as seen,
  // so the slide can still start on a later call.
  if (w == nullptr || s == nullptr) return;
  if (first_in_phase(w)) item_sequences(w, 7, w->phase == 0 ? 327 : 333);
  static const u8 kMarks[4][8] = {
      {0, 0, 1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, 0, 0, 1, 0}, {0, 1, 1, 1, 1, 0, 0, 1}, {1, 1, 1, 1, 0, 0, 0, 1}};
  // The battle type picks the pair of rows and the leading trainer the row within it. Type 2
  // without the story hero in front gives 2 + 1 = 3, the last row of kMarks.
  const s32 row = (s->m_eBattleType == 2 ? 2 : 0) + (story_hero_leads(s) ? 0 : 1);
  for (s32 i = 0; i < 8; ++i) {
    if (menu_bz_rule_mark_items[i] != 0) show(w, menu_bz_rule_mark_items[i], kMarks[row][i] != 0);
  }
  set_label(w, 2471, 15660);
  set_label(w, 2473, 15654);
  // The six rule texts have consecutive ids, so rule 3 shows 15801. A rule outside 0 to 5 leaves
  // the label as it was.
  if (s->ruleType >= 0 && s->ruleType <= 5) set_label(w, 2470, u32(15798 + s->ruleType));
  static const u32 kTypes[3] = {15655, 15656, 15659};
  if (s->m_eBattleType >= 0 && s->m_eBattleType <= 2) set_label(w, 2472, kTypes[s->m_eBattleType]);
}

void menuBattleModeCourseSelectCtrl(WindowWork* w) {
  if (w == nullptr) return;
  const MenuBZCourseItems& c = menu_bz_course_items;
  const s32 row = w->cursor.base + w->cursor.offset;
  if (row >= 0 && row <= 5) s_course = row;
  const bool open = savedataBattleIsCourseUnlocked(s_course) != 0;
  if (WinSprite* picture = find(w, c.picture)) {
    // A locked course gets sprite 620 in place of its own picture. A zero entry in the table keeps
    // the picture already shown.
    const u16 sprite = open ? c.pictures[s_course] : 620;
    if (sprite != 0) fn_80071318(picture, menuSpriteBiosGetPtr(sprite));
  }
  static const u32 kNames[6] = {15766, 15779, 15781, 15783, 15784, 15785};
  for (s32 k = 0; k < 6; ++k) {
    // Each label tests its own course k, not the selected one, so locked rows show 15786 wherever
    // the cursor is.
    if (WinSprite* l = find(w, c.labels[k])) l->drawArg = savedataBattleIsCourseUnlocked(k) ? kNames[k] : 15786;
  }
  for (s16 id : c.lockedHides) {
    if (WinSprite* s = find(w, id)) winSpriteSetDisp(s, open ? 1 : 0);
  }
  if (first_in_phase(w)) {
    // Courses share sequences in pairs through k / 2: courses 0 and 1 open with 316, 2 and 3 with
    // 338, 4 and 5 with 364. Testing for phase 0 is enough, since first_in_phase is true only in
    // phases 0 and 3.
    static const u16 kOpening[3] = {316, 338, 364}, kClosing[3] = {322, 345, 371};
    for (s32 k = 0; k < 6; ++k) {
      for (s16 id : c.slides[k]) {
        if (id != 0) fn_801081F8(w, id, w->phase == 0 ? kOpening[k / 2] : kClosing[k / 2]);
      }
    }
  }
  for (s32 kind = 0; kind < 2; ++kind) {
    const bool cleared = savedataBattleGetCourseCleared(s_course, kind) != 0;
    if (WinSprite* mark = find(w, c.cleared[kind])) winSpriteSetDisp(mark, cleared ? 1 : 0);
    if (WinSprite* l = find(w, c.clearedLabels[kind])) {
      const u32 rgb = cleared ? 0xFFFFFFu : 0x606060u;
      // Only red, green and blue are replaced. The fourth byte, the alpha, is left alone so that a
      // running fade is not disturbed.
      l->color[0] = u8(rgb >> 16), l->color[1] = u8(rgb >> 8), l->color[2] = u8(rgb);
    }
  }
  // One degree and a full circle in radians, so an arrow needs 360 calls for a turn. The first two
  // arrows turn one way and the last two the other. The angle wraps at either end: 6.28 plus a
  // step is about 6.297, stored as about 0.014.
  constexpr f32 kTurn = 0.017453292f, kFull = 6.2831855f;
  for (s32 i = 0; i < 4; ++i) {
    WinSprite* arrow = find(w, c.arrows[i]);
    if (arrow == nullptr) continue;
    f32 r = arrow->rotation + (i < 2 ? kTurn : -kTurn);
    if (r >= kFull) r -= kFull;
    if (r < 0) r += kFull;
    arrow->rotation = r;
  }
}

s32 menuBattleModeCourseSelectCurrent(void) { return s_course; }

void menuBattleModeCourseSelectButtonCB(WindowWork* w) {
  if (w == nullptr) return;
  const s32 course = w->cursor.base + w->cursor.offset;
  // A press of A on a locked course ends here with a sound, so menuButtonNormal does not see it.
  // Other input, and A on an open course, goes on to the normal handling.
  if ((windowGetKeyInfo()->pressedKeys & kA) && course >= 0 && course <= 5 && !savedataBattleIsCourseUnlocked(course)) {
    soundStartSE(38);
    return;
  }
  menuButtonNormal(w);
}

// Returns the title's message id and, through style, which hint set goes with it: 1, 2, or 0 for
// neither. A title of 0 means no title, and -1 asks the caller to keep the previous one. The style
// pointer may be null.
s32 menuBZFrameTitle(s32 menuId, s32* style) {
  s32 title = 0, hint = 0;
  switch (menuId) {
    case 168: title = 15333, hint = 1; break;
    case 173: title = 15751, hint = 2; break;
    case 175: title = 15402, hint = 1; break;
    case 176: title = 15442, hint = 1; break;
    case 177: {
      MenuBZBattle* s = fn_8006B5A8();
      MenuBZPlayer* t = s != nullptr ? savedataBattleGetSavedHero(s) : nullptr;
      // Menu 177 has a title only when a saved hero exists and its rental data passes the check
      // against the current rule. Otherwise both title and hint stay 0.
      if (t != nullptr && menuRuleCheckPartyByRule(t->rental, savedataBattleGetRulePtr())) title = 15356, hint = 2;
      break;
    }
    case 178: title = 15450, hint = 2; break;
    case 181: title = 15388, hint = 1; break;
    case 185: title = 15666, hint = 1; break;
    case 188: title = -1; break;
    case 191: title = 15384, hint = 2; break;
    case 194: title = 15386, hint = 2; break;
    case 204: title = 15356, hint = 2; break;
    case 215: title = 17607, hint = 2; break;
    case 235: title = 17410, hint = 2; break;
    default: break;
  }
  if (style != nullptr) *style = hint;
  return title;
}

void menuBZFrameHeader(s32 menuId, u32* first, u32* second) {
  const MenuBZBattle* s = fn_8006B5A8();
  // Without a battle record the mode counts as 0, so menu 175, for example, still gets 15674 and
  // 15787.
  const s32 mode = s != nullptr ? s->m_eBattleMode : 0;
  u32 a = 0, b = 0;
  switch (menuId) {
    case 168: a = 15674; break;
    case 172: a = 15674, b = 16190; break;
    case 173: a = 15674, b = 15782; break;
    case 174:
    case 175:
    case 177:
    case 181:
    case 191:
    case 194:
    case 196:
    case 198:
    case 215:
      // Mode 3 replaces the first line and leaves the second empty. The other modes keep 15674 and
      // differ only in the second line.
      if (mode == 3) {
        a = 15726;
      } else {
        a = 15674;
        b = mode == 0 ? 15787 : mode == 1 ? 16956 : mode == 2 ? 15661 : 0;
      }
      break;
    case 204: a = 15726; break;
    case 176:
    case 178:
    case 235: a = 15674, b = 15696; break;
    case 179: a = 15674, b = 15661; break;
    case 185: a = 15674, b = 15682; break;
    case 192:
    case 193:
      if (mode == 0) {
        a = 16951;
      } else if (s != nullptr && s->ruleType >= 0 && s->ruleType <= 5) {
        a = u32(15740 + s->ruleType);
      }
      break;
    case 245: a = 17012; break;
    default: break;
  }
  if (first != nullptr) *first = a;
  if (second != nullptr) *second = b;
}

void fn_800704AC(WindowWork* w, WinSprite* item) {
  if (w == nullptr || item == nullptr || item->itemId != 2365) return;
  // The frame's first parameter is the id of the menu it lies around, and the help text follows
  // that menu's cursor, not the frame's own.
  const s32 under = s32(w->params[0]);
  u32 text = 0;
  if (under == 182) {
    // Unlike the other menus, 182 has its help shown only while it is itself the active window.
    text = s32(windowGetActiveID()) == under ? menu_bz_help_fixed : 0;
  } else if (under == 174) {
    const s32 course = menuGetCursor(174);
    // A locked course explains the lock with 17406 in place of its own help, so this test must
    // come before the table lookup.
    if (course >= 0 && course <= 5 && !savedataBattleIsCourseUnlocked(course)) {
      text = 17406;
    } else if (course >= 0 && course < 8) {
      text = menu_bz_help_lines[8][course];
    }
  } else if (const s32 row = help_row(under); row >= 0) {
    const s32 cursor = menuGetCursor(u32(under));
    text = cursor >= 0 && cursor < 8 ? menu_bz_help_lines[row][cursor] : 0;
  }
  item->drawArg = text;
  winSpriteSetDisp(item, text != 0 ? 1 : 0);
}

void fn_800706C4(WindowWork* w, WinSprite* item) {
  if (w == nullptr || item == nullptr) return;
  s32 style = 0;
  s32 title = menuBZFrameTitle(s32(w->params[0]), &style);
  // Replacing the negative title before it is stored lets menu 188 stay open for many calls
  // without losing the remembered title. A title of 0 is stored like any other and clears it.
  if (title < 0) {
    title = s_lastTitle;
    style = s_lastStyle;
  }
  s_lastTitle = title;
  s_lastStyle = style;
  item->drawArg = u32(title);
  // The hint is placed from the upper 16 bits of the message's rectangle, less 32: a value of 200
  // puts it 168 to the right of the title item's x.
  const s32 x = title != 0 ? s32(KXmsgGetRect(u32(title)) >> 16) - 32 : 0;
  for (s16 id = 0; id < 3; ++id) {
    // Two sets of three items draw the hint: 2359 to 2361 for style 2 and 3830 to 3832 for style
    // 1. Both are visited on each call so that the set not in use is hidden, and only the visible
    // one is moved.
    WinSprite* two = windowSearchItemID(w, s16(2359 + id));
    WinSprite* one = windowSearchItemID(w, s16(3830 + id));
    if (two != nullptr) {
      winSpriteSetDisp(two, style == 2 ? 1 : 0);
      if (style == 2) two->x = s16(item->x + x);
    }
    if (one != nullptr) {
      winSpriteSetDisp(one, style == 1 ? 1 : 0);
      if (style == 1) one->x = s16(item->x + x);
    }
  }
}

void fn_80070A9C(WindowWork* w) {
  if (w == nullptr) return;
  u32 a = 0, b = 0;
  menuBZFrameHeader(s32(w->params[0]), &a, &b);
  set_label(w, 2203, a);
  set_label(w, 2366, b);
}

void fn_8006D940(WindowWork* w) {
  if (w != nullptr) set_label(w, 3726, w->params[0]);
}

void fn_8006D98C(WindowWork* w) {
  if (w == nullptr) return;
  // A nonzero first parameter selects the position at x 338, and zero the one at the left edge.
  w->x = w->params[0] != 0 ? 338 : 0;
  for (const auto& l : menu_bz_side_window_labels) {
    if (l[0] != 0) set_label(w, s16(l[0]), l[1]);
  }
}

void fn_8006DAE4(WindowWork* w) {
  if (w == nullptr) return;
  set_label(w, 3724, w->params[0]);
  set_label(w, 3725, w->params[1]);
  set_label(w, 3722, w->params[2]);
  // The texts above are refreshed in every phase, but the place and layout are set only while the
  // window opens.
  if (w->phase != 0) return;
  // The casts carry a negative position through the parameter word: 0xFFFFFFF6 becomes -10.
  w->y = s16(s32(w->params[3]));
  const u32 question = w->params[2];
  WinSprite* mark = windowSearchItemID(w, 3719);
  if (question == 0) {
    if (mark != nullptr) winSpriteSetDisp(mark, 0);
    return;
  }
  if (s32(KXmsgGetRect(question) >> 16) > 50) {
    if (WinSprite* text = windowSearchItemID(w, 3722)) text->y = s16(text->y - 20);
    if (mark != nullptr) mark->y = s16(mark->y - 10);
  }
}

void fn_80070428(WindowWork* w, WinSprite* item) {
  if (item == nullptr || item->itemId < 2589 || item->itemId > 2599 || item->drawArg == 0) return;
  const u16* text = KXmsgGetKXchar(item->drawArg);
  // The row's text is handed over as message value 55, which has to be set before message 231 is
  // printed. The value is a 32-bit address, or 0 when the message has no text.
  msgctrlSetValue(55, text != nullptr ? kx_addr32(text, "src/game/menu", __LINE__) : 0);
  // White, with the window's alpha in the lowest byte so the row fades with its window. Without a
  // window it is fully opaque.
  KXmsgPrintColor(0, 0, s32(0xFFFFFF00u | (w != nullptr ? w->color[3] : 255)), 231);
  // Clearing the text means each one is drawn once. Whoever fills the row must set drawArg again
  // before the next draw.
  item->drawArg = 0;
}

void fn_8006C5D8(WindowWork*, WinSprite* item) {
  if (item == nullptr) return;
  const u8 alpha = item->color[3];
  u8 top[4], bottom[4];
  for (s32 i = 0; i < 4; ++i) {
    // The colours are packed with red in the top byte and alpha in the lowest: 0x11223344 unpacks
    // to 0x11, 0x22, 0x33, 0x44.
    top[i] = u8(menu_bz_background_colours[0] >> (24 - 8 * i));
    bottom[i] = u8(menu_bz_background_colours[1] >> (24 - 8 * i));
  }
  // The table's alpha is scaled by the item's, so the background fades with its item: 128 and 128
  // give 128 * 128 / 255 = 64. The scan lines follow the same rule from a full strength of 56,
  // which makes 28 at alpha 128.
  top[3] = u8(u32(top[3]) * alpha / 255);
  bottom[3] = u8(u32(bottom[3]) * alpha / 255);
  menuDrawGradient(0, 0, f32(item->width), f32(item->height), top, bottom);
  menuDrawScanLines(item->width, item->height, u8(56u * alpha / 255));
}

}  // extern "C"

// The course selection follows its cursor and refuses a locked course through its record's
// functions.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "174", menuBattleModeCourseSelectButtonCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "174", menuBattleModeCourseSelectCtrl);
// Frame 190's help line and the small windows' text rows are items that name their
// drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2365", fn_800704AC);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "2589-2599", fn_80070428);
// Frame 190 sets its header lines, and the yes/no dialog 214 its place and texts, each
// frame through their records' tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "190", fn_80070A9C);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "214", fn_8006DAE4);

// Read by the code, placed by no declaration: they stay zero, and the build's report names
// them with the step that fails.
VASK_DATA_NOT_PLACED(
    menu_bz_help_fixed,
    "step 2 fails: menu 182's fixed help text has no given message id and fn_800704AC may hold it as a constant of its code and not as data");
VASK_DATA_NOT_PLACED(
    menu_bz_help_lines,
    "step 2 fails: fn_800704AC reads the help tables of menus 168 170 172 175 176 179 185 and the course help in an order and with lengths not known; step 4 fails: message ids of no given range");
VASK_DATA_NOT_PLACED(
    menu_bz_course_items,
    "step 2 fails: the course selection's callbacks are bound but what is known of the console's game names what its picture and label and lock and slide and mark and arrow items show and not their ids nor a table of them; step 4 fails: no id is given");
VASK_DATA_NOT_PLACED(
    menu_bz_rule_mark_items,
    "the rule information's eight marks come from a chain of items: step 2 fails: its callback menuBattleModeRefreshRules has no console address and neither the menu whose record names it nor an item of the chain is given so no chain of the menu data can be followed to them and the window's own chain at run time gives no place where the marks begin; step 4 fails: no table of them is known");

// The backgrounds' two colours and the side window's five labels (item, text) lie where
// their drawing and its tick form their address, the one table each reads: words turned
// into the machine's order.
VASK_DATA_SWAPPED(menu_bz_background_colours, 0, 8, 4);
VASK_DATA_AT_CODE(menu_bz_background_colours, fn_8006C5D8, "address", 0);
// The 40 bytes are five rows of two 4-byte words, so this length must change along with the
// array's size.
VASK_DATA_SWAPPED(menu_bz_side_window_labels, 0, 40, 4);
VASK_DATA_AT_CODE(menu_bz_side_window_labels, fn_8006D98C, "address", 0);
