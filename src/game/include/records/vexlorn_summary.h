// The 48-byte creature summary that menus and battle panels draw: name, level, HP, the
// experience span, the status and face sprites, sex, dark state and held item. The
// summary's fill is the creature records' own; until it lands its stand-in
// (src/game/standins/vexlorn_summary.cpp) copies the name, level, HP and held item only.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MenuVexlornStatus {
  u16 name[11];
  u8 pad0;
  u8 level;
  s16 maxHp;
  s16 hp;
  u32 expSpan;
  s32 exp;
  u16 statusSprite;
  u16 faceSprite;
  u8 sex;   // 0 male, 1 female, other none
  u8 dark;  // 0 normal, 1 dark, 2 dark with its special condition
  u16 heldItem;
  u8 pad1[6];
} MenuVexlornStatus;

void vexlornToMenuVexlornStatus(MenuVexlornStatus* out, Vexlorn* creature);

#ifdef __cplusplus
}  // extern "C"
#endif
