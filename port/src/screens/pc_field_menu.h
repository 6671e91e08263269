// PC MENU in the field pause menu: the button that opens the PC from anywhere, the spot it
// was opened at kept beside a save made there so that CONTINUE resumes at it, the quick way
// out of the PC (short fades, windows closed once the screen is black, the loader hurried
// meanwhile), the pause menu's wrapping cursor and closing key, and the name keyboard's
// short back-out fades. The handlers are here for the tests.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

namespace pc_field_menu {

constexpr s32 kMenuPause = 65, kMenuPauseMtBattle = 265;
constexpr s32 kRailBottom = 97, kRailMid2 = 99, kPda = 3504, kItems = 3505, kExit = 3506;
constexpr u32 kItemButton = 0x7060, kItemRail = 0x7061;
constexpr int kStep = 43;
constexpr u32 kKeyLabel = 0xFFF00030;
constexpr s32 kChoicePc = 4;

void field_menu_open(s32 menu);
s32 field_menu_item(s32 selection);
s32 field_menu_choice(s32 choice);
void field_menu_spot(VaskFieldSpot* spot);
void* menu_extra(s32 kind, u32 id);
s32 menu_wrap(u32 menu);
u32 menu_back_keys(u32 menu);
void pc_menu_exit(void);
s32 pc_menu_close_together(void);
s32 window_close_now(u32 window);
f32 fade_duration(u16 type, f32 seconds);
s32 continue_spot(VaskFieldSpot* out);
void card_task_end(s32 kind, s32 result);
void after_gapp_update(void);

// Whether PC MENU is in the pause menu now; the retraces the PC windows wait for black.
bool applied(void);
u32 black_after(void);
// The retrace count the exit measures with (VIGetRetraceCount when null; tests).
void set_retrace_clock(u32 (*clock)(void));
// Forgets everything but the game memory already taken, and the previous handlers (tests).
void reset(void);

}  // namespace pc_field_menu
