// The battle-mode menus' own windows: what each window of the battle-mode flow shows every
// frame (the party window with its rule marks and "[partycheck]" log lines, party lists and
// trainer cards, the versus mode's player cards and ready screen, the rule information,
// the course selection, the frame window's title, hint and help lines, and the small
// windows), and the opening and closing slides they share. Layouts, items and texts are
// the game's menu data; the lists of items below that the game data names are filled with
// the rest of it.
#pragma once

#include "battle_mode/bz_section.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// An item and the number of its sequence pair (host order).
typedef struct MenuBZItemSequence {
  s16 item;
  u16 sequence;
} MenuBZItemSequence;

// Game data. The sequence pairs (console address of big-endian 16-bit opening and closing
// sequence ids, and the number of pairs); the item lists of fn_8006FCF8 (6), fn_8007029C
// (17) and fn_80070318 (16).
extern u32 menu_bz_sequence_data, menu_bz_sequence_data_number;
extern MenuBZItemSequence menu_bz_sequence_list_a[6], menu_bz_sequence_list_b[17], menu_bz_sequence_list_c[16];
// The items of the battle-mode windows that slide by a sequence pair of their own, for
// every window they appear in (console address of big-endian pairs of 16-bit item id and
// sequence-pair number, and the number of pairs).
extern u32 menu_bz_sequence_items, menu_bz_sequence_items_number;
// The party window's 12 rows: mark, state sprite, picture, error marker and held-item icon
// items of each row (host order; 0 for none).
extern s16 menu_bz_party_check_items[12][5];
// The ready screen's items of each port (host order; 0 for none): the port's 14 items,
// shown while a player takes the port and hidden otherwise, the kind picture, the port
// badge, the three items in the player's colour and the two ready marks; and the mark
// shown once every player is ready.
typedef struct MenuBZReadyPortItems {
  s16 items[14];
  s16 kindPicture, badge;
  s16 coloured[3];
  s16 readyMarks[2];
} MenuBZReadyPortItems;
extern MenuBZReadyPortItems menu_bz_ready_ports[4];
extern s16 menu_bz_ready_all_mark;
// The versus menu's two slots (host order; 0 for none): five items each, two of them the
// labels.
typedef struct MenuBZReadySlotItems {
  s16 items[5];
  s16 labels[2];
} MenuBZReadySlotItems;
extern MenuBZReadySlotItems menu_bz_ready_slots[2];
// The six items of the versus confirmation that show by its cursor, row 0 first (0 for
// none).
extern s16 menu_bz_cursor_items[6];
// The game data's format of a card's hero id (a text of the disc; null when the disc gives
// none, and the card prints five digits).
typedef struct MenuBZTexts {
  const char* idFormat;
} MenuBZTexts;
extern MenuBZTexts menu_bz_id_format;

// Gives the listed items, the window's items that slide by their own pair, and the window
// its opening slides while it opens and its closing slides while it closes (then marks it
// done); 0 once done, else 1.
s32 menuTaisenSetSequence(WindowWork* window, const MenuBZItemSequence* list, s32 count);
// Windows whose callback only slides them (the three with a list use the game's lists).
void fn_8006B908(WindowWork* window);
void fn_8006E160(WindowWork* window);
void fn_8006FD24(WindowWork* window);
void fn_8006FD4C(WindowWork* window);
void fn_8006FD74(WindowWork* window);
void fn_8006FD9C(WindowWork* window);
void fn_8006FDC4(WindowWork* window);
void fn_8006FDEC(WindowWork* window);
void fn_8006FE14(WindowWork* window);
void fn_8006FE3C(WindowWork* window);
void fn_80070274(WindowWork* window);
void fn_800702C8(WindowWork* window);
void fn_800702F0(WindowWork* window);
void fn_8006FCF8(WindowWork* window);
void fn_8007029C(WindowWork* window);
void fn_80070318(WindowWork* window);
// Callbacks that do nothing.
void fn_800704A4(WindowWork* window);
void fn_800704A8(WindowWork* window);
void fn_8006E188(WindowWork* window);

// The party window (parameters: hero, -, rule or 0): faces, rule marks, held items
// coloured by the rule, and a "[partycheck]" log line for each row that breaks the rule.
void menuTaisenPartyCheckSeq(WindowWork* window);
// The face list: the party window's creatures handed to the face service one by one, and
// the wait until all have their face pictures.
Vexlorn* fn_8006E128(u32 list);
void menuWaitFaceSprites(void);
// Party list and trainer card items (parameters: hero, rank, rule, run header).
void menuTaisenDrawPartyList(WindowWork* window, WinSprite* item);
// The versus cards of the four players, and the same by port on the ready screen.
void menuTaisenDrawTrainerCard(WindowWork* window, WinSprite* item);
void menuTaisenDrawPlayerCard(WindowWork* window, WinSprite* item);
// The ready screen and the versus menus: the players' ready toggles, player 0's
// acceptance, and the window that gives up when a handheld link is lost.
void fn_8006B9B8(WindowWork* window);
void fn_8006B930(WindowWork* window);
void fn_8006E18C(WindowWork* window);
// The ready screen's frames by port: each player's port items with its kind picture, badge,
// colour and ready marks, the all-ready mark; the window's value is 1 once all are ready.
void fn_8006E338(WindowWork* window);
// The versus menu's slot of player 0's port shown with its labels, the other one hidden.
void fn_8006E258(WindowWork* window);

#ifdef __cplusplus
}  // extern "C"
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the eight mark items of the rule information, in chain order (host order);
// the help texts of frame 190 by cursor row for menus 168, 170, 172, 175 (menu 188
// closed), 175 (188 open), 176, 179, 185 and 174 (by course), and menu 182's.
extern s16 menu_bz_rule_mark_items[8];
extern u32 menu_bz_help_lines[9][8];
extern u32 menu_bz_help_fixed;

// The rule information window: battle type, rule name and the eight marks.
void menuBattleModeRefreshRules(WindowWork* window);
// The course selection's items (game data, host order; 0 for none): the course picture,
// the six course labels, the five items hidden for a locked course, each course's five
// sliding items, the two cleared marks with their labels, the four turning arrows, and
// each course's own picture sprite.
typedef struct MenuBZCourseItems {
  s16 picture;
  s16 labels[6];
  s16 lockedHides[5];
  s16 slides[6][5];
  s16 cleared[2], clearedLabels[2];
  s16 arrows[4];
  u16 pictures[6];
} MenuBZCourseItems;
extern MenuBZCourseItems menu_bz_course_items;

// Course selection (menu 174): the course under the cursor with its picture, locks and
// cleared marks, the slides and the turning arrows; A on a locked course only sounds.
void menuBattleModeCourseSelectCtrl(WindowWork* window);
void menuBattleModeCourseSelectButtonCB(WindowWork* window);
// The course the selection shows (0 to 5).
s32 menuBattleModeCourseSelectCurrent(void);
// Frame 190's lines for the menu under it (window parameter 0): the help line (item
// 2365), the title and its hint (an item callback), the two header lines.
void fn_800704AC(WindowWork* window, WinSprite* item);
void fn_800706C4(WindowWork* window, WinSprite* item);
void fn_80070A9C(WindowWork* window);
// The title the frame shows over a menu and its hint style (1 or 2; 0 none); -1 keeps
// the previous title.
s32 menuBZFrameTitle(s32 menuId, s32* style);
// The two header lines over a menu (0 for none).
void menuBZFrameHeader(s32 menuId, u32* first, u32* second);
// Small windows: a label from parameter 0; the yes/no dialog 214 (parameters: yes, no,
// question, x); a text printed once; the gradient background with scan lines.
void fn_8006D940(WindowWork* window);
// A window placed at x 338 (parameter 0 set) or 0, with five labels from the game data's
// (item id, message) pairs (host order).
extern u32 menu_bz_side_window_labels[5][2];
void fn_8006D98C(WindowWork* window);
void fn_8006DAE4(WindowWork* window);
void fn_80070428(WindowWork* window, WinSprite* item);
void fn_8006C5D8(WindowWork* window, WinSprite* item);
// Game data: the background's two colours (top, bottom; RGBA).
extern u32 menu_bz_background_colours[2];

#ifdef __cplusplus
}  // extern "C"
#endif
