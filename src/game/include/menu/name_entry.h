// Name entry: the letter grid on which the player types the hero's or the partner's name,
// a party creature's nickname or a PC box name, with preset names first where the kind
// has them and a confirmation, storing the name where that kind lives. Runs in the
// caller's cooperative thread (or the menu room's script thread); every wait yields. The
// port's name keyboard reaches in through the VaskHook_NameEntry* hooks.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { NAME_ENTRY_LETTERS = 12 };

// One kind of name (game data): title message, most letters, the preset list (console
// address of message ids) and its count.
typedef struct NameEntryKind {
  s32 title;
  s32 maxLetters;
  u32 presets;
  s32 presetCount;
} NameEntryKind;

// One letter set (game data): colour, the X label, and the four row texts (at most 15
// letters each). The label names this set: the X button shows it, like this set's colour,
// while the other set is up, so the player sees which set X switches to.
typedef struct NameEntryLetterSet {
  u8 color[4];
  u32 xLabel;
  u32 rows[4];
} NameEntryLetterSet;

// The letter grid's parameter record; the cells are console addresses of the module's.
typedef struct NAME_ENTRY_ARG {
  u16 buffer[NAME_ENTRY_LETTERS];  // the default name
  u32 name;  // the typed name (big-endian game text)
  s32 kind;
  s32 index;
  u32 letterSet, column, row, phase, length;
  u32 gridX, gridY, name10X, name8X, name7X;
} NAME_ENTRY_ARG;

extern NameEntryKind nameEntryKinds[4];
extern NameEntryLetterSet nameEntryLetterSets[2];
// Game data: the default-name messages of kinds 0 and 1 and the exchange tables by mode
// (mode 0 has none).
extern u32 nameEntryDefaultNames[2];
extern u32 nameEntryExchangeTables[2];
// Game data: the character whose model stands behind the screen, by kind (kind 2 shows the
// party creature instead).
extern u32 nameEntryModelIds[4];
// Game data, set at start: the grid's and the name fields' origins are still to be read
// from the item table (the next run reads them once and clears it).
extern s32 nameEntryLayoutPending;

// Runs the screen at once in the calling thread: 1 when a name other than the default was
// stored, 0 for the default or refused arguments, -1 when the preset list was left.
s32 menuNameEntryCall(s32 kind, s32 index);
// A run in the menu room (912), with and without the closing fade script; the result
// variable when they return.
s32 menuNameEntryOpen(s32 kind, s32 index);
s32 menuNameEntryOpenNoFade(s32 kind, s32 index);
// The run itself with the module's kind and index; the last name.
u16* menuNameEntry(void);
void menuNameEntryGetLastName(u16* out);
// The letter grid with its confirmation: 1 when a name was accepted.
s32 inputName(u16* name, const u16* defaultName, s32 kind, s32 index, s32 retry);
// The A button on the cell under the cursor: 1 on the OK button.
s32 selectLetter(NAME_ENTRY_ARG* arg);
// The letter in exchange mode 0 (plain) or 1 (marked); 0 when mode 1 has no marked form.
u16 exchangeDakuon(u16 letter, s32 mode);

// The menu callbacks: the grid (menu 110) and the preset list (menu 112).
void menuNameEntryCursor(WindowWork* window);
void menuNameEntryButton(WindowWork* window);
void menuNameEntryCtrl(WindowWork* window);
void menuNameEntrySelectButton(WindowWork* window);
void menuNameEntrySelectCtrl(WindowWork* window);
void menuNameEntrySelectItem(WindowWork* window, WinSprite* sprite);
// Items 3385 (every kind but 2) and 3386 (kind 2) of menu 111: the rendered figure.
void menuNameEntryBackDrawHumanModel(WindowWork* window, WinSprite* sprite);
void menuNameEntryBackDrawVexlornModel(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
