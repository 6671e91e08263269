// The battle's command menus chosen at the console's controller: the top menu (75), the
// move menu (76) and the target menu (255), the give-up confirmation (251), the check that
// refuses an illegal switch-in and the reason a move cannot be used. The open and close
// calls and the switch-in check are declared with the menu core (menu/menu.h); these are
// the handlers bound to the menus through the menu data, and the move check.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;
typedef struct FightOutVexlorn FightOutVexlorn;
typedef struct FightTrainer FightTrainer;

// The record of the top menu (24 bytes, filled by the engine).
typedef struct MenuFightCommand {
  u16 nickname[11];
  u8 fourCommands;  // bag and run offered (else give up)
  u8 secret;  // the secret layout
} MenuFightCommand;

// One move row of the move menu's record.
typedef struct MenuFightWazaRow {
  u32 name;  // console address of the move's name text, 0 for none
  u32 typeName;
  u16 typeSprite;
  u8 maxPp;
  u8 pp;
} MenuFightWazaRow;

// The move menu's record (72 bytes).
typedef struct MenuFightWazaStatus {
  u32 nickname;
  MenuFightWazaRow rows[4];
  u8 unused[12];
  u32 fightOut;  // console address of the creature on the field
  u8 secret;
  u8 pad[3];
} MenuFightWazaStatus;

// The target menu's record (36 bytes): per entry a position id 69-72, 0 for none.
typedef struct MenuFightTarget {
  struct {
    u32 reserved;
    s32 position;
  } entries[4];
  u8 count;
  u8 secret;
  u8 pad[2];
} MenuFightTarget;

enum {
  MENU_FIGHT_TOP = 75,
  MENU_FIGHT_WAZA = 76,
  MENU_FIGHT_KOUSAN = 251,
  MENU_FIGHT_TARGET = 255,
  MENU_FIGHT_KOUSAN_YES = 4615,
};

// 0 when the move in the slot can be used now, else the message that says why not.
u32 _menuFightIsUse(MenuFightWazaStatus* status, s32 slot);

// The target menu's items: the item of a position id, the position of an item, the item
// the cursor starts on, and the entry index of a chosen item (-1 none).
s16 menuFightTargetItem(s32 position);
s32 menuFightTargetPosition(s32 item);
s16 menuFightTargetStartItem(void);
s32 menuFightTargetIndex(const MenuFightTarget* record, s32 item);
// Fills a target record with the creatures that the target ids (up to four) name from
// `creature`: each entry holds the status window of the creature there while it is on the
// field, else 0.
void menuFightTargetSetEntries(MenuFightTarget* record, FightOutVexlorn* creature, u32 fightType, const u32* ids,
                               u32 count, u8 secret);

// Handlers bound through the menu data.
void menuFightMainCtrl(WindowWork* window);
void menuFightDrawCmdMsg(WindowWork* window, WinSprite* sprite);
void menuFightWazaCtrl(WindowWork* window);
void menuFightWazaButton(WindowWork* window);
void menuFightDrawWaza(WindowWork* window, WinSprite* sprite);
void menuFightDrawPP(WindowWork* window, WinSprite* sprite);
// Draws the type sprite of the row under the cursor; a sprite id past the table is logged
// once per run with the window's copy.
void menuFightDrawType(WindowWork* window, WinSprite* sprite);
void menuFightButtonSecretKousan(WindowWork* window);
void menuFightCtrlTarget(WindowWork* window);
void menuFightDrawTargetCursor(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(MenuFightCommand) == 24, "top menu record");
static_assert(sizeof(MenuFightWazaStatus) == 72, "move menu record");
static_assert(sizeof(MenuFightTarget) == 36, "target menu record");
#endif
