// The PC screen's added rows (the Main Menu row and up to one more of a mod's) and the way
// back from the field to the game's main menu. The game draws the rows from menu records
// chained into its own PC screen chains, rebuilt from saved originals at every opening;
// the hooks below steer its cursor, wheel and choices. The handlers are here for the tests.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "pc_pc_screen_ini.h"
#include "pelorin/types.h"

namespace pc_pc_screen {

// The game's PC screen records.
constexpr s32 kButton0 = 848, kLit = 852, kLabel0 = 853, kIconVexlorn = 861;
constexpr u32 kSpriteVexlornIcon = 159;
constexpr int kPicW = 150, kPicH = 170, kTexW = 152, kTexH = 172, kUp = 4;
constexpr u32 kGroupVK = 0x564B;
constexpr u32 kTopMenu = 929;
constexpr u32 kStallFrames = 300;

enum Leave : int32_t { kNone = 0, kArmed = 1, kIssued = 2 };

// The module's state, shared by the rows and the way back.
struct ScreenState {
  MenuData data = built_in();
  bool dataRead = false;
  int32_t count = 4;
  int32_t choiceAt[6] = {0, 1, 2, 3, 0, 0};
  int32_t posOf[6] = {0, 1, 2, 3, 0, 0};
  int32_t slotShift = 0;
  bool applied = false;
  bool saved = false;
  u8 origItems[10 * 28] = {};
  f32 origSlideB[24] = {}, origSlideL[24] = {}, origLit[8] = {}, origTarget[4] = {}, origBase[4] = {};
  u8* items = nullptr;  // 3 records of 28 bytes per live row, in game memory
  u8* sprites = nullptr;  // 1 record of 24 bytes per live row
  Leave leave = kNone;
  u32 yesAt = 0;
  bool musicHeld = false;
  bool quietRead = false;
  u32 spotLogRoom = 0, spotLogFrames = 0;
  int spotLogOn = -1;
};
ScreenState& screen();

// The rows that have their picture, in row order (k counts these).
std::vector<const Row*> live_rows();
// The row with this choice among the live ones, or null.
const Row* live_row_of(int32_t choice);
float place_x(int32_t place);
float place_y(int32_t place);
float slot_angle(int32_t place);
float base_angle(int32_t place);
float wrap(float a);

// The game's hooks (pc_pc_screen.cpp).
void menu_open(void);
void* menu_extra(s32 kind, u32 id);
s32 menu_cursor(s8* choice, u16 keys);
void menu_wheel(s32 choice, f32* target, f32* stepScale, f32* angleScale);
void menu_row_place(s32 choice, f32* x, f32* y);
// The wheel picture of a row in the language: its texture made; false when the icon can't be read.
bool make_picture(Row& row, const char* lang);
// The draw callbacks' work for live row k (window and draw record of the game).
void row_button(int k, const u8* window, u8* draw);
void row_label(int k, const u8* window, u8* draw);
void row_icon(int k, const u8* window, u8* draw);

void install_row_hooks(void);

// The way back to the main menu (pc_pc_screen_main.cpp).
s32 menu_choice(s32 choice);
s32 fade_hold(u16 type);
int32_t room_leave(uint32_t room, uint32_t depth, uint32_t settled, uint32_t pauseOpen);
s32 field_menu_reopen(void);
s32 field_menu_unduck_music(void);
void top_menu_open(void);
s32 card_message_skip(s32 type, s32 kind);
void install_main_menu_hooks(void);

// The retrace count the way back measures with (VIGetRetraceCount when null; tests).
void set_retrace_clock(u32 (*clock)(void));
u32 retraces(void);
// Forgets everything but the game memory already taken, and the previous hook handlers (tests).
void reset(void);

}  // namespace pc_pc_screen
