// PC MENU in the field pause menu, the spot a save made there keeps, and the quick way
// out of the PC.
#include "pc_field_menu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "doredo/byte_order.hpp"
#include "pc_field_spot.h"
#include "pc_lang.h"
#include "pc_lowmem.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_saves.h"
#include "pc_screens.h"
#include "pc_text.h"
#include "pelorin/vi.h"
#include "vask/bridge/game_ui.h"

namespace pc_field_menu {

namespace {

constexpr int kRec = 28;
// The order matters: s_orig stores the records by this index, and apply addresses them as 0 to 4,
// with the PDA button at 2 and EXIT at 4.
constexpr s32 kOwn[5] = {kRailBottom, kRailMid2, kPda, kItems, kExit};
constexpr u32 kKeyVexlorn = 310;
constexpr float kPcExitFade = 0.15f;
constexpr s32 kHurryBudgetUs = 6000;
constexpr int kHurryMaxFrames = 600;

// The five records as they were before the first change. Both apply and put_back start from these
// copies, so they must never be taken from records already changed.
u8 s_orig[5 * kRec] = {};
bool s_saved = false, s_applied = false, s_told = false;
// Two records in one block, the PC MENU button first and its piece of rail kRec bytes later.
// menu_extra hands out pointers into it, so it is kept and reused once allocated.
u8* s_items = nullptr;
void* (*s_prevMenuExtra)(s32, u32) = nullptr;
void (*s_prevCardTaskEnd)(s32, s32) = nullptr;
void (*s_prevAfterGapp)(void) = nullptr;
// How many fade outs may still be shortened; above 0 it also shortens the next fade in.
int32_t s_shortFades = 0;
bool s_closeNow = false, s_exitTogether = false;
u32 s_exitAt = 0, s_blackAfter = 10;
bool s_hurry = false;
int32_t s_hurryFrames = 0, s_hurryJobs = 0;
// While set, fade_duration uses the lengths of backing out of the name screen, ahead of those for
// leaving the PC.
bool s_backout = false;
int32_t s_backoutOuts = 0;
bool s_pcOpen = false;
VaskFieldSpot s_spot{};
u32 (*s_clock)(void) = nullptr;

u32 now() { return s_clock != nullptr ? s_clock() : VIGetRetraceCount(); }

bool enabled() {
  if (pc_game_ui.ready != 1 || pc_option_tessaron_accurate()) return false;
  if (!pc_platform_automated_run()) return true;
  const char* v = getenv("VASK_FIELD_PC_MENU");
  return v != nullptr && v[0] == '1';
}

bool starts_with_1(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] == '1';
}

// A fade length from the environment: a whole number of seconds in (0, 2], else `or_else`.
float seconds_of(const char* name, float orElse) {
  // strtod has to use up the whole value, so "0.2s" falls back. The range test is written as a
  // negated condition so that a NaN falls back too.
  const char* v = getenv(name);
  if (v == nullptr || *v == 0) return orElse;
  char* end = nullptr;
  const double d = strtod(v, &end);
  if (end == v || *end != 0 || !(d > 0.0 && d <= 2.0)) return orElse;
  return float(d);
}

// Does nothing unless the menu is changed now, so field_menu_open can call it for any menu.
void put_back() {
  if (!s_saved || !s_applied) return;
  for (int i = 0; i < 5; ++i) {
    u8* r = pc_game_ui.menu_item(kOwn[i]);
    if (r != nullptr) memcpy(r, s_orig + i * kRec, kRec);
  }
  s_applied = false;
  fprintf(stderr, "[field_menu] the pause menu is the game's own again\n");
}

// Bytes 4 and 5 hold a signed big-endian number. Read as signed, 0xFFF6 is -10, and moving it by
// 24 stores 14.
void move_y(u8* r, int by) { doredo::store_be16(r + 4, uint16_t(int16_t(doredo::load_be16(r + 4)) + by)); }

// Ends the hurrying and logs its totals once; later calls return at once, so several places may
// end it.
void end_hurry(const char* why) {
  if (!s_hurry) return;
  s_hurry = false;
  fprintf(stderr, "[field_menu] leaving the PC: %d loader job(s) run sooner over %d frame(s) (%s)\n", int(s_hurryJobs),
          int(s_hurryFrames), why);
}

// Fetches all five records before writing to any, so a missing one leaves no half-changed menu.
void apply() {
  const PcGameUi& g = pc_game_ui;
  u8* rec[5];
  for (int i = 0; i < 5; ++i) {
    rec[i] = g.menu_item(kOwn[i]);
    if (rec[i] == nullptr) {
      fprintf(stderr, "[field_menu] PC MENU couldn't be added: the pause menu is the game's own\n");
      return;
    }
  }
  // Starts again from the originals on each open. Otherwise the steps added below would pile up,
  // and the items would sink further every time the menu opens.
  for (int i = 0; i < 5; ++i) memcpy(rec[i], s_orig + i * kRec, kRec);
  u8* button = s_items;
  u8* rail = s_items + kRec;
  memcpy(button, s_orig + 2 * kRec, kRec);  // the PDA button where it stood
  button[0] = u8(button[0] | 0xC0);
  doredo::store_be32(button + 16, kKeyLabel);
  doredo::store_be16(button + 24, 0);
  memcpy(rail, s_orig + 1 * kRec, kRec);
  move_y(rail, kStep);
  // The field at offset 24 takes an item id. The middle rail now names the new rail, whose copy
  // still holds the value the middle rail had there, so what followed before still follows.
  doredo::store_be16(rec[1] + 24, uint16_t(kItemRail));
  move_y(rec[0], kStep);
  for (int i = 2; i < 5; ++i) move_y(rec[i], kStep);
  rec[4][0] = u8(rec[4][0] & ~0x40);
  // EXIT names the new button, whose own field was set to 0 above; menu_extra finds the record for
  // that id.
  doredo::store_be16(rec[4] + 24, uint16_t(kItemButton));
  const char* langText = pc_game_text_language();
  const std::string lang = langText != nullptr ? langText : "en";
  const u16* kx = g.msg_kxchar != nullptr ? g.msg_kxchar(kKeyVexlorn) : nullptr;
  u32 font = 0;
  if (kx != nullptr) {
    const u8* b = reinterpret_cast<const u8*>(kx);
    // The label takes its font from the game's message 310 if that starts with FF FF 07 and a
    // number up to 7. FF FF 07 02 gives font 2 and so 0xF0000002; any other start gives font 0.
    if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0x07 && b[3] <= 7) font = b[3];
  }
  const char* word = pc_text_lang(lang.c_str(), "game.field_menu.pc");
  pc_game_text_set_own(kKeyLabel, word, 0xF0000000u + font);
  if (!s_told) {
    s_told = true;
    const int width = g.msg_rect != nullptr ? int(uint32_t(g.msg_rect(kKeyLabel)) >> 16) : 0;
    fprintf(stderr, "[field_menu] PC MENU added to the pause menu (%s, \"%s\", font %u, %d px of the button's %d)\n",
            lang.c_str(), word != nullptr ? word : "", unsigned(font), width,
            int(doredo::load_be16(s_orig + 2 * kRec + 6)));
  }
  s_applied = true;
}

}  // namespace

// Chooses at each open between the changed and the original pause menu. Leftover exit state is
// dropped first, so a PC exit that never reached its fade in can't affect later windows and fades.
void field_menu_open(s32 menu) {
  s_closeNow = false;
  s_shortFades = 0;
  const bool on = enabled();
  const PcGameUi& g = pc_game_ui;
  if (on && g.battle_mode != nullptr) {
    const s32 signal = g.battle_mode();
    if (signal != 0) {
      fprintf(stderr,
              "[field_menu] Battle Mode (signal %d): the pause menu is the game's own (menu 0x%X), no PC MENU\n",
              int(signal), unsigned(menu));
      // The changed records persist between opens, so a menu that must be the game's own has to be
      // restored, not just left alone.
      put_back();
      return;
    }
  }
  if (menu != kMenuPause || !on) {
    put_back();
    return;
  }
  // s_saved is set after all five copies succeed; a failed attempt is repeated in full at the next
  // open.
  if (!s_saved) {
    bool all = g.menu_item != nullptr;
    for (int i = 0; all && i < 5; ++i) {
      const u8* r = g.menu_item(kOwn[i]);
      if (r == nullptr) all = false;
      else memcpy(s_orig + i * kRec, r, kRec);
    }
    if (!all) {
      fprintf(stderr, "[field_menu] PC MENU couldn't be added: the pause menu is the game's own\n");
      return;
    }
    s_saved = true;
  }
  if (s_items == nullptr) s_items = static_cast<u8*>(pc_lowmem_alloc(2 * kRec));
  if (s_items == nullptr) {
    fprintf(stderr, "[field_menu] PC MENU couldn't be added: the pause menu is the game's own\n");
    return;
  }
  apply();
}

// Answers with the new button's id just while the records are changed, since otherwise no menu
// item leads to that button.
s32 field_menu_item(s32 selection) { return selection == kChoicePc && s_applied ? s32(kItemButton) : 0; }

s32 field_menu_choice(s32 choice) {
  if (choice != kChoicePc || !s_applied) return 0;
  fprintf(stderr, "[field_menu] PC MENU: the PC menu opens\n");
  return 1;
}

// A spot means the PC opened, null that it closed. Room 0 still counts as open, but it can't be
// resumed, so card_task_end drops the slot's stored spot on a save made there.
void field_menu_spot(VaskFieldSpot* spot) {
  s_pcOpen = spot != nullptr;
  if (spot == nullptr) return;
  s_spot = *spot;
  if (s_spot.room == 0) {
    fprintf(stderr,
            "[field_menu] the PC opened here: not a spot to resume (not a field room, or a story area with its own "
            "return point)\n");
  } else {
    fprintf(stderr, "[field_menu] the PC opened in room 0x%X at (%.1f, %.1f, %.1f), facing %d\n", unsigned(s_spot.room),
            double(s_spot.x), double(s_spot.y), double(s_spot.z), int(s_spot.facingDegrees));
  }
}

// Resolves the two added ids to their records and passes other requests to the handler installed
// before, or answers null if there was none.
void* menu_extra(s32 kind, u32 id) {
  if (kind == 0 && s_items != nullptr && (id == kItemButton || id == kItemRail)) {
    return s_items + (id == kItemButton ? 0 : kRec);
  }
  return s_prevMenuExtra != nullptr ? s_prevMenuExtra(kind, id) : nullptr;
}

s32 menu_wrap(u32 menu) { return (menu == u32(kMenuPause) || menu == u32(kMenuPauseMtBattle)) && enabled() ? 1 : 0; }

u32 menu_back_keys(u32 menu) {
  return (menu == u32(kMenuPause) || menu == u32(kMenuPauseMtBattle)) && enabled() ? 0x0800u : 0u;
}

// Sets up the exit that later hooks carry out: fade_duration shortens the fades, window_close_now
// drops the closing slide once the screen has had time to go black, and after_gapp_update hurries
// the loader. If the feature is off, it clears what an earlier exit left.
void pc_menu_exit(void) {
  const bool on = enabled();
  if (on) {
    s_shortFades = 2;
    s_exitTogether = starts_with_1("VASK_PC_EXIT_TOGETHER");
    const char* slide = getenv("VASK_PC_EXIT_SLIDE");
    s_closeNow = slide == nullptr || slide[0] != '1';
  } else {
    s_shortFades = 0;
    s_exitTogether = false;
    s_closeNow = false;
  }
  s_exitAt = now();
  const float out = seconds_of("VASK_PC_EXIT_FADE_OUT", 0.0f);
  // The wait in retraces is the fade's length at 60 a second, rounded, plus one: 0.5 s gives 31.
  // The default of 10 is what the same sum gives for kPcExitFade, 9 + 1.
  s_blackAfter = out > 0.0f ? u32(int(out * 60.0f + 0.5f) + 1) : 10;
  if (!on) {
    s_hurry = false;
    return;
  }
  const char* hurry = getenv("VASK_PC_EXIT_HURRY");
  s_hurry = pc_option("fast_loading") != 0 && !(hurry != nullptr && hurry[0] == '0');
  s_hurryFrames = s_hurryJobs = 0;
  fprintf(stderr, "[field_menu] leaving the PC: windows %s, %s, fade out %.2f s, fade in %.2f s\n",
          s_exitTogether ? "closed together" : "one after another",
          s_closeNow ? "no closing slide" : "with the closing slide",
          double(seconds_of("VASK_PC_EXIT_FADE_OUT", kPcExitFade)),
          double(seconds_of("VASK_PC_EXIT_FADE_IN", kPcExitFade)));
}

// Reading the answer clears it, so one exit closes the windows together at most once.
s32 pc_menu_close_together(void) {
  const bool t = s_exitTogether;
  s_exitTogether = false;
  return t ? 1 : 0;
}

s32 window_close_now(u32 window) {
  // The unsigned difference stays right when the retrace counter wraps: from 0xFFFFFFFE to 8 it is
  // 10.
  return s_closeNow && window >= 24 && window <= 35 && now() - s_exitAt >= s_blackAfter ? 1 : 0;
}

// Type 3 is handled as a fade out and type 2 as a fade in; other types keep their length. When
// backing out, the first fade out takes 0.1 s by default and further ones 0.01 s, until the fade
// in ends that state.
f32 fade_duration(u16 type, f32 seconds) {
  if (s_backout) {
    if (type == 3) {
      ++s_backoutOuts;
      return s_backoutOuts == 1 ? seconds_of("VASK_NAME_BACK_FADE_OUT", 0.1f) : 0.01f;
    }
    if (type == 2) {
      s_backout = false;
      s_backoutOuts = 0;
      return seconds_of("VASK_NAME_BACK_FADE_IN", 0.1f);
    }
    return seconds;
  }
  if (s_shortFades > 0 && type == 3) {
    --s_shortFades;
    return seconds_of("VASK_PC_EXIT_FADE_OUT", kPcExitFade);
  }
  // This fade in closes the exit: windows slide again, no further fade is shortened, and the
  // loader is no longer hurried.
  if (s_shortFades > 0 && type == 2) {
    s_closeNow = false;
    s_shortFades = 0;
    end_hurry("the field's fade in starts");
    return seconds_of("VASK_PC_EXIT_FADE_IN", kPcExitFade);
  }
  return seconds;
}

// Returns 1 with *out filled, or 0 with *out untouched, and then the save's own return point
// applies. The stored line carries the digest of the save it was made with, so a spot isn't used
// with a save whose digest differs.
s32 continue_spot(VaskFieldSpot* out) {
  if (!enabled() || !pc_saves_ready() || out == nullptr) return 0;
  const int slot = pc_saves_current();
  char line[kSpotLineMax + 1] = "";
  if (pc_saves_spot_get(slot, line, sizeof line) == 0) return 0;
  char digest[41] = "";
  VaskFieldSpot spot{};
  if (spot_parse(line, digest, &spot) == 0) {
    fprintf(stderr,
            "[field_menu] slot %d's spot line can't be read: Continue goes on from the save's own return point\n",
            slot);
    return 0;
  }
  char now_digest[41] = "";
  if (pc_saves_save_digest(slot, now_digest) != 1 || strcmp(now_digest, digest) != 0) {
    fprintf(stderr,
            "[field_menu] slot %d's spot belongs to an older save: Continue goes on from the save's own return point\n",
            slot);
    // Removing the outdated line spares the next Continue the same comparison and message.
    pc_saves_spot_set(slot, "");
    return 0;
  }
  *out = spot;
  fprintf(stderr,
          "[field_menu] Continue goes on from the PC MENU save's spot: room 0x%X at (%.1f, %.1f, %.1f), facing %d\n",
          unsigned(spot.room), double(spot.x), double(spot.y), double(spot.z), int(spot.facingDegrees));
  return 1;
}

// Runs the earlier handler first, then stores or drops the spot for the current slot. The digest
// is taken here, after the task's end, so that it matches the save that continue_spot will find.
void card_task_end(s32 kind, s32 result) {
  if (s_prevCardTaskEnd != nullptr) s_prevCardTaskEnd(kind, result);
  if (result != 4 || !(kind == 4 || kind == 9 || kind == 10 || kind == 11)) return;
  if (!pc_saves_ready() || !enabled()) return;
  const int slot = pc_saves_current();
  char digest[41] = "";
  if (s_pcOpen && s_spot.room != 0 && pc_saves_save_digest(slot, digest) == 1) {
    pc_saves_spot_set(slot, spot_line(digest, s_spot).c_str());
    fprintf(stderr, "[field_menu] saved from PC MENU: Continue goes on from this spot (slot %d)\n", slot);
  } else {
    pc_saves_spot_set(slot, "");  // a save made anywhere else drops the spot
  }
}

// Gives the loader a budget of 6000 microseconds in each update during an exit. After 600 such
// updates the next one stops it, so an exit without a fade in doesn't hurry the loader forever.
void after_gapp_update(void) {
  if (s_prevAfterGapp != nullptr) s_prevAfterGapp();
  if (!s_hurry || pc_game_ui.fsys_hurry == nullptr) return;
  ++s_hurryFrames;
  if (s_hurryFrames > kHurryMaxFrames) {
    end_hurry("stopped: the field's fade in never came");
    return;
  }
  s_hurryJobs += pc_game_ui.fsys_hurry(kHurryBudgetUs);
}

bool applied(void) { return s_applied; }
u32 black_after(void) { return s_blackAfter; }
// Replaces the retrace counter that now() reads; null brings back VIGetRetraceCount.
void set_retrace_clock(u32 (*clock)(void)) { s_clock = clock; }

// Keeps the allocated records, the earlier handlers and a replaced clock, so the installed hooks
// go on working.
void reset(void) {
  s_saved = s_applied = s_told = false;
  s_shortFades = 0;
  s_closeNow = s_exitTogether = false;
  s_exitAt = 0;
  s_blackAfter = 10;
  s_hurry = false;
  s_hurryFrames = s_hurryJobs = 0;
  s_backout = false;
  s_backoutOuts = 0;
  s_pcOpen = false;
  s_spot = VaskFieldSpot{};
}

}  // namespace pc_field_menu

extern "C" {

// Sets the count rather than adding to it; the fades then take the same lengths as when leaving
// the PC.
void pc_fast_fades(int32_t fadeOuts) { pc_field_menu::s_shortFades = fadeOuts; }

void pc_fast_fades_backout(void) {
  pc_field_menu::s_backout = true;
  pc_field_menu::s_backoutOuts = 0;
}

// Fills *out and returns 1 while the PC is open on a spot that can be resumed. The open flag is
// needed because s_spot keeps its last value after closing.
int32_t pc_field_menu_pc_spot(VaskFieldSpot* out) {
  if (!pc_field_menu::s_pcOpen || pc_field_menu::s_spot.room == 0 || out == nullptr) return 0;
  *out = pc_field_menu::s_spot;
  return 1;
}

// Three hooks may already have a handler, which is saved before it is replaced and is still
// called. This must run once: a second run would save menu_extra as its own predecessor, and it
// would then call itself without end.
void pc_field_menu_start(void) {
  using namespace pc_field_menu;
  s_prevMenuExtra = VaskHook_MenuExtra;
  VaskHook_MenuExtra = menu_extra;
  s_prevCardTaskEnd = VaskHook_CardTaskEnd;
  VaskHook_CardTaskEnd = card_task_end;
  VaskHook_FieldMenuSpot = field_menu_spot;
  VaskHook_ContinueSpot = continue_spot;
  VaskHook_FieldMenuOpen = field_menu_open;
  VaskHook_FieldMenuItem = field_menu_item;
  VaskHook_FieldMenuChoice = field_menu_choice;
  VaskHook_MenuBackKeys = menu_back_keys;
  VaskHook_MenuWrap = menu_wrap;
  VaskHook_PcMenuExit = pc_menu_exit;
  VaskHook_PcMenuCloseTogether = pc_menu_close_together;
  VaskHook_WindowCloseNow = window_close_now;
  VaskHook_FadeDuration = fade_duration;
  s_prevAfterGapp = VaskHook_AfterGappUpdate;
  VaskHook_AfterGappUpdate = after_gapp_update;
}

}  // extern "C"
