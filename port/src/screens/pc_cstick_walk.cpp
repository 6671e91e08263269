// Right-stick walking and its test log of the stick the hero's walk reads.
#include "pc_cstick_walk.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pc_controls.h"
#include "pc_options.h"
#include "pc_screens.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_cstick {

namespace {

constexpr int kMainRadius = 56;
constexpr int kCRadius = 44;
constexpr u32 kModeOrbitCamera = 5;
constexpr u32 kModeFreeCamera = 6;

bool s_wasCopying = false;
// Points to one of own_use's string literals, so it needs no copy and stays valid.
const char* s_lastOff = nullptr;
s32 s_lastPdaState = 0;
// -1 until walk_stick has read VASK_CSTICK_LOG, then 0 or 1 until reset.
int s_on = -1;
int s_n = 0;

// Why the right stick keeps its own use now, or null.
const char* own_use() {
  const PcGameUi& g = pc_game_ui;
  if (g.battle_mode != nullptr && g.battle_mode() != 0) return "Battle Mode";
  const s32 pda = g.pda_model_page != nullptr ? g.pda_model_page() : 0;
  if (pda != 0) {
    if (pda != s_lastPdaState) {
      fprintf(stderr, "[cstick] (P*DA state %d)\n", int(pda));
      s_lastPdaState = pda;
    }
    return "the P*DA's Vexlorn pages";
  }
  const u32 mode = g.scene_mode != nullptr ? g.scene_mode() : 0;
  if (mode == kModeOrbitCamera || mode == kModeFreeCamera) return "a debug camera";
  return nullptr;
}

}  // namespace

// Half of the divisor 4400 is added away from zero before the division cuts toward zero. At 100
// percent, 44 gives 246400 + 2200 = 248600, and so 56; at 50 percent, 10 gives 30200, and so 6.
int8_t scale_raw(int value, int percent) {
  long long a = (long long)value * percent * kMainRadius;
  a += value >= 0 ? 2200 : -2200;
  // 563199 is the largest sum that still divides to 127, as 128 * 4400 is 563200. Clamping before
  // the cast keeps the result within int8_t.
  if (a > 563199) return 127;
  if (a < -563199) return -127;
  return int8_t(a / (kCRadius * 100));
}

// Writes the scaled right stick into the main stick's values, for pad 1 and while both main axes
// are 0, so a moved main stick takes precedence. The rest check comes before the option, so
// letting go is logged even if the option was turned off meanwhile.
void pad_sticks(s32 pad, s8* x, s8* y, s8* rightX, s8* rightY) {
  if (pad != 1 || x == nullptr || y == nullptr || rightX == nullptr || rightY == nullptr) return;
  if (pc_game_ui.ready != 1 || *x != 0 || *y != 0) return;
  if (*rightX == 0 && *rightY == 0) {
    if (s_wasCopying) {
      s_wasCopying = false;
      fprintf(stderr, "[cstick] the right stick let go\n");
    }
    return;
  }
  if (!pc_option("cstick_walk")) return;
  if (const char* reason = own_use()) {
    // Logged when the reason changes, not on each read while the stick is held.
    if (s_lastOff == nullptr || strcmp(s_lastOff, reason) != 0) {
      fprintf(stderr, "[cstick] the right stick keeps its own use: %s\n", reason);
    }
    s_lastOff = reason;
    s_wasCopying = false;
    return;
  }
  s_lastOff = nullptr;
  const int percent = pc_stick_walk_held() ? pc_stick_walk_pct() : 100;
  // Copies are kept because a story battle clears the right stick below, and the log line still
  // needs the values it had.
  const s8 fromX = *rightX, fromY = *rightY;
  *x = scale_raw(fromX, percent);
  *y = scale_raw(fromY, percent);
  const char* suffix = "";
  if (pc_game_ui.battle_active != nullptr && pc_game_ui.battle_active() != 0) {
    // The battle would also take the right stick as its direct pick.
    *rightX = 0;
    *rightY = 0;
    suffix = ", a story battle: its own direct pick off";
  }
  if (!s_wasCopying) {
    s_wasCopying = true;
    const u32 room = pc_game_ui.current_room != nullptr ? pc_game_ui.current_room() : 0;
    fprintf(stderr, "[cstick] the right stick works as the left one (room 0x%X%s; %d,%d -> %d,%d)\n", unsigned(room),
            suffix, int(fromX), int(fromY), int(*x), int(*y));
  }
}

// Leaves the sticks as they are. With the log on, each thirtieth call writes a line if hero_spot
// returns 1; a failed lookup isn't made up for on the next call.
void walk_stick(s8* x, s8* y, s8*, s8*) {
  if (s_on < 0) {
    const char* v = getenv("VASK_CSTICK_LOG");
    s_on = v != nullptr && v[0] == '1' ? 1 : 0;
  }
  if (s_on != 1 || pc_game_ui.ready != 1 || pc_game_ui.hero_spot == nullptr) return;
  ++s_n;
  if (s_n % 30 != 0) return;
  u32 room = 0;
  f32 xyz[3] = {};
  s32 facing = 0;
  if (pc_game_ui.hero_spot(&room, xyz, &facing) != 1) return;
  fprintf(stderr, "[cstick] read %d: stick %d,%d; Tavin at (%.2f, %.2f, %.2f) in room 0x%X\n", s_n,
          x != nullptr ? int(*x) : 0, y != nullptr ? int(*y) : 0, double(xyz[0]), double(xyz[1]), double(xyz[2]),
          unsigned(room));
}

void reset(void) {
  s_wasCopying = false;
  s_lastOff = nullptr;
  s_lastPdaState = 0;
  s_on = -1;
  s_n = 0;
}

}  // namespace pc_cstick

extern "C" void pc_cstick_walk_start(void) {
  VaskHook_PadSticks = pc_cstick::pad_sticks;
  VaskHook_WalkStick = pc_cstick::walk_stick;
}
