// Name entry drawing: the item handlers of the letter grid (menu 110) — the letters, the
// pulsing cursor and buttons, the typed name with the letter under the cursor as a
// preview, the pieces of the 7-, 8- and 10-letter name layouts, labels and colours — and of
// the backdrop (menu 111): the title and the floating balls. The port's name keyboard may
// take over each piece through the VaskHook_NameEntry* drawing hooks.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

enum { NAME_ENTRY_BALLS = 30 };

// One ball floating behind the screen: it grows from nothing to its end scale and fades out
// over its lifetime (frames).
typedef struct NameEntryBall {
  s32 active;
  f32 x, y;
  f32 scale, endScale;
  u32 color;
  u8 alpha;
  f32 time, lifetime;
} NameEntryBall;

extern NameEntryBall nameEntryBalls[NAME_ENTRY_BALLS];

// Menu 110, the letter grid: the letters (1039), the cursor box over a letter (1022), the
// command buttons set switch (1034), delete (1035) and OK (1036).
void menuNameEntryDraw50Text(WindowWork* window, WinSprite* sprite);
void menuNameEntryDraw50Cursor(WindowWork* window, WinSprite* sprite);
void fn_8002730C(WindowWork* window, WinSprite* sprite);
void fn_8002717C(WindowWork* window, WinSprite* sprite);
void fn_80026FEC(WindowWork* window, WinSprite* sprite);

// The typed name in a field of `length` letters (7, 8 or 10), shown only when that is the
// kind's length; the hook's answer when it drew the field, else 0. Items 1040 (7), 1059 (8)
// and 4817 (10).
s32 menuNameEntryDrawName(WindowWork* window, WinSprite* sprite, s32 length);
void fn_800268F0(WindowWork* window, WinSprite* sprite);
void fn_80026B44(WindowWork* window, WinSprite* sprite);
void fn_80026D98(WindowWork* window, WinSprite* sprite);

// The underline under the next letter: items 1033 (7), 1058 (8), 4816 (10).
void fn_80026740(WindowWork* window, WinSprite* sprite);
void fn_800267D0(WindowWork* window, WinSprite* sprite);
void fn_80026860(WindowWork* window, WinSprite* sprite);
// The frame pieces of the 7-, 8- and 10-letter layouts and their letter slots.
void fn_80026680(WindowWork* window, WinSprite* sprite);
void fn_800266C0(WindowWork* window, WinSprite* sprite);
void fn_80026700(WindowWork* window, WinSprite* sprite);
void fn_800265C0(WindowWork* window, WinSprite* sprite);
void fn_80026600(WindowWork* window, WinSprite* sprite);
void fn_80026640(WindowWork* window, WinSprite* sprite);

// The sex marks of a nickname's creature: 1037 (sex 0), 1038 (sex 1).
void fn_8002651C(WindowWork* window, WinSprite* sprite);
void fn_80026478(WindowWork* window, WinSprite* sprite);

// Labels: the X button's (1041), messages 12020 (1042), 12019 (1043) and 12021 (1044).
void menuNameEntryDrawXButtonText(WindowWork* window, WinSprite* sprite);
void fn_800277B8(WindowWork* window, WinSprite* sprite);
void fn_8002777C(WindowWork* window, WinSprite* sprite);
void fn_80027740(WindowWork* window, WinSprite* sprite);

// Colours: the current letter set's (1007), the other set's (1008), the fixed one (1009,
// 1010).
void fn_8002641C(WindowWork* window, WinSprite* sprite);
void fn_800263B0(WindowWork* window, WinSprite* sprite);
void fn_80026390(WindowWork* window, WinSprite* sprite);
void fn_80026370(WindowWork* window, WinSprite* sprite);

// Menu 111, the backdrop (parameter {kind, index}): the title (1006), the per-frame handler
// that lets the balls float and the balls themselves (3387).
void menuNameEntryDrawTitle(WindowWork* window, WinSprite* sprite);
void menuNameEntryBackCtrl(WindowWork* window);
void menuNameEntryBackDrawBall(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
