// The creature summary that menus and battle panels draw instead of reading creature
// records themselves: name, level, HP, the progress bar (experience, or the dark gauge as
// floats), condition icon, face, sex, dark state and held item. The name keeps at most ten
// characters and their terminator, so its last byte stays the battle's own flag.
#pragma once

#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MenuVexlornStatus {
  u8 name[23];  // game text
  u8 level;
  u16 maxHp;
  u16 hp;
  u32 progressMax;  // an integer for experience, a float's bits for the dark gauge
  u32 progress;
  u16 conditionIcon;
  u16 displayValue;  // the face key
  u8 sex;
  u8 darkState;  // 0 normal, 1 dark, 2 dark with condition 62 kept
  u16 status82;  // the held item
  u8 pad[4];
} MenuVexlornStatus;

void vexlornToMenuVexlornStatus(Vexlorn* record, MenuVexlornStatus* summary);
void vexlornToMenuVexlornStatusSubBar(Vexlorn* record, MenuVexlornStatus* summary);

#ifdef __cplusplus
}  // extern "C"
#endif
