// Drawing the battle's creature panels (windows 69-74): one item callback draws every part
// (name, level, HP numbers and bar, experience bar or dark gauge, condition icon) from the
// summary record and the bar counters the panel window keeps.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;

// value x 100 / max, 0 when max <= 0.
f32 kxGaugeGetPercent(f32 value, f32 max);
// The HP a panel shows while its bar moves from start to hp (time of duration frames):
// truncated, but 1 rather than 0 while the exact value is above 0.
s32 menuFightPanelShownHp(s32 start, s32 hp, s32 duration, s32 time);
// The HP bar's sprite (red 429 up to a fifth, yellow 432 up to half, green 433) and the
// width of a bar of `width` pixels for cur of max, rounded up.
u16 menuFightHpBarSprite(f32 cur, f32 max);
s32 menuFightBarWidth(s32 width, f32 cur, f32 max);

// The panel items' draw callback.
void fn_80011EA4(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
