// The way back from the field to the game's main menu: the Main Menu row's question, the
// screen held black while the field room settles, the link to the title menu room, and the
// slot's save read again there so that CONTINUE offers the save as it is now.
#include <stdio.h>
#include <stdlib.h>

#include "pc_pc_screen.h"
#include "pc_saves.h"
#include "pc_screens.h"
#include "vask/bridge/game_ui.h"
#include "vask/bridge/hooks.h"

namespace pc_pc_screen {

namespace {

// The handlers found at installation, null if there were none; ours pass the call on to them.
void (*s_prevTopMenuOpen)(void) = nullptr;
s32 (*s_prevCardMessageSkip)(s32, s32) = nullptr;

constexpr s32 kLoadedMessage = 12;

// A null or empty block is still logged, with an empty hash, and the slot shows as 0 while the
// saves aren't ready. The buffer holds 40 hex digits and the final null.
void log_save_image(const char* why) {
  if (pc_game_ui.save_image == nullptr) return;
  u32 size = 0;
  const u8* block = pc_game_ui.save_image(&size);
  char hex[41] = "";
  if (block != nullptr && size != 0) pc_saves_sha1_hex(block, size, hex);
  const int slot = pc_saves_ready() ? pc_saves_current() : 0;
  fprintf(stderr, "[pc_screen] save image (%s): slot %d, sha1 %s\n", why, slot, hex);
}

void spot_log(uint32_t room, uint32_t depth, uint32_t settled) {
  ScreenState& s = screen();
  // Minus one means the environment hasn't been looked at yet; it is read once and the answer kept
  // in the state.
  if (s.spotLogOn < 0) {
    const char* v = getenv("VASK_SPOT_LOG");
    s.spotLogOn = v != nullptr && v[0] == '1' ? 1 : 0;
  }
  if (s.spotLogOn != 1 || pc_game_ui.hero_spot == nullptr) return;
  // Forgetting the room makes the count start again at 0 when the same room settles next.
  if (depth != 0 || settled == 0) {
    s.spotLogRoom = 0;
    return;
  }
  u32 n = 0;
  if (s.spotLogRoom != room) {
    s.spotLogRoom = room;
    s.spotLogFrames = 1;
  } else {
    n = s.spotLogFrames++;
  }
  // Frames 0 to 29 are each logged, then every 30th from 30 to 1170: at most 69 lines for one
  // stay.
  if (!(n <= 29 || (n <= 1199 && n % 30 == 0))) return;
  f32 cam[3] = {};
  // The state carries three bytes, unpacked in the log line below. Without the bridge call it is
  // -1, which prints as 255 in all three.
  const s32 state = pc_game_ui.field_camera_state != nullptr ? pc_game_ui.field_camera_state(cam) : -1;
  u32 at = 0;
  f32 xyz[3] = {};
  s32 facing = 0;
  if (pc_game_ui.hero_spot(&at, xyz, &facing) != 1) return;
  fprintf(stderr,
          "[spot_log] room 0x%X settled +%u frames: Tavin at (%.3f, %.3f, %.3f), facing %d; field camera on %d, points "
          "%d, blended %d, height %.2f distance %.2f yaw %.4f\n",
          unsigned(room), unsigned(n), double(xyz[0]), double(xyz[1]), double(xyz[2]), int(facing), int(state & 0xFF),
          int((state >> 8) & 0xFF), int((state >> 16) & 0xFF), double(cam[0]), double(cam[1]), double(cam[2]));
}

}  // namespace

// YES only arms the leave and returns 1; the room change itself is issued later by room_leave.
// Each other outcome returns 0 with the state untouched.
s32 menu_choice(s32 choice) {
  ScreenState& s = screen();
  const Row* row = s.applied ? live_row_of(choice) : nullptr;
  if (row == nullptr || row->id != "main_menu") return 0;
  const PcGameUi& g = pc_game_ui;
  if (g.yes_no == nullptr) return 0;
  fprintf(stderr, "[pc_screen] Main Menu: asking\n");
  if (g.msg_window_open != nullptr) g.msg_window_open(row->keyQuestion);
  const s32 answer = g.yes_no(1, s16(s.data.lay.ynX), s16(s.data.lay.ynY));
  if (g.msg_window_close != nullptr) g.msg_window_close();
  // The answer 0 is YES and 1 is NO; another value is logged as B and also goes back to the list.
  if (answer != 0) {
    fprintf(stderr, "[pc_screen] Main Menu: %s, back to the list\n", answer == 1 ? "NO" : "B");
    return 0;
  }
  // The two are set together, because room_leave counts its time limit from yesAt as soon as it
  // sees kArmed.
  s.leave = kArmed;
  s.yesAt = retraces();
  fprintf(stderr, "[pc_screen] Main Menu: YES, leaving the PC for the main menu (the screen stays black)\n");
  return 1;
}

// One fade type is held in each stage: type 2 while armed, type 3 once the room change is issued.
// Back at kNone nothing is held, which is how giving up or reaching the main menu lets the screen
// fade in.
s32 fade_hold(u16 type) {
  const Leave l = screen().leave;
  return (l == kArmed && type == 2) || (l == kIssued && type == 3) ? 1 : 0;
}

s32 field_menu_reopen(void) { return screen().leave == kArmed ? 0 : 1; }

s32 field_menu_unduck_music(void) {
  ScreenState& s = screen();
  if (s.leave != kArmed) return 1;
  // Remembered so that room_leave can tell its caller, if the leave is given up, that the music is
  // still ducked.
  s.musicHeld = true;
  fprintf(stderr,
          "[pc_screen] Main Menu: the pause menu closes with the music left ducked (no swell before the title's "
          "song)\n");
  return 0;
}

int32_t room_leave(uint32_t room, uint32_t depth, uint32_t settled, uint32_t pauseOpen) {
  // Runs before the early returns, so spots are logged with no leave under way.
  spot_log(room, depth, settled);
  ScreenState& s = screen();
  if (s.leave != kArmed) return 0;
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // retraces.
  const u32 waited = retraces() - s.yesAt;
  if (waited > kStallFrames) {
    s.leave = kNone;
    fprintf(stderr,
            "[pc_screen] Main Menu: the room change didn't come within 5 s (room 0x%X, depth %d, settled %d, pause "
            "menu %d): the screen fades back in, nothing changed\n",
            unsigned(room), int(depth), int(settled), int(pauseOpen));
    // Both values mean the leave was given up; -2 adds that the music was held. The flag is read
    // before it is cleared.
    const int32_t r = s.musicHeld ? -2 : -1;
    s.musicHeld = false;
    return r;
  }
  // Until the room is settled, at depth 0 and without the pause menu, the answer is 0 and the next
  // call tries again.
  if (depth != 0 || pauseOpen != 0 || settled == 0) return 0;
  s.musicHeld = false;
  // Moving on from kArmed makes later calls return 0, so the link is given once; kIssued is also
  // what tells top_menu_open to read the slot again.
  s.leave = kIssued;
  pc_fast_fades(0);
  fprintf(stderr, "[pc_screen] Main Menu: room 0x%X settled after %u frames: to the main menu (0x%X)\n", unsigned(room),
          unsigned(waited), unsigned(kTopMenu));
  return int32_t(kTopMenu);
}

void top_menu_open(void) {
  ScreenState& s = screen();
  const PcGameUi& g = pc_game_ui;
  if (s.leave == kIssued) {
    s.quietRead = true;
    s.leave = kNone;
    // A negative result is a failed read, 0 a slot without a save, anything else a save. The card
    // is remounted before each of at most two tries; with no load function the result stays -1 and
    // the title screen follows.
    s32 r = -1;
    for (int attempt = 0; attempt < 2 && r < 0; ++attempt) {
      pc_card_remount_current();
      r = g.card_load_title != nullptr ? g.card_load_title() : -1;
    }
    s.quietRead = false;
    if (r < 0) {
      fprintf(stderr, "[pc_screen] Main Menu: the slot couldn't be read: to the title screen\n");
      if (g.title_restart != nullptr) g.title_restart();
    } else {
      if (g.top_menu_glove_default != nullptr) g.top_menu_glove_default();
      fprintf(stderr, "[pc_screen] Main Menu: back at the main menu, the slot read again (%s)\n",
              r != 0 ? "a save: CONTINUE" : "no save: NEW GAME");
      log_save_image("re-read after Main Menu");
    }
  } else {
    const char* v = getenv("VASK_SAVE_IMAGE_LOG");
    if (v != nullptr && v[0] == '1') log_save_image("main menu");
  }
  // The earlier handler runs on both paths, after the slot has been read again.
  if (s_prevTopMenuOpen != nullptr) s_prevTopMenuOpen();
}

// The message is dropped only while quietRead is set, that is during top_menu_open's own read;
// other messages go to the earlier handler, or are shown when there is none.
s32 card_message_skip(s32 type, s32 kind) {
  if (screen().quietRead && type == kLoadedMessage) {
    fprintf(stderr, "[pc_screen] Main Menu: the re-read's \"loaded\" message left out\n");
    return 1;
  }
  return s_prevCardMessageSkip != nullptr ? s_prevCardMessageSkip(type, kind) : 0;
}

// Call this once: a second call would save our own two handlers as the previous ones, and they
// would then call themselves without end.
void install_main_menu_hooks(void) {
  VaskHook_PcMenuChoice = menu_choice;
  VaskHook_FadeHold = fade_hold;
  VaskHook_RoomLeave = room_leave;
  VaskHook_FieldMenuReopen = field_menu_reopen;
  VaskHook_FieldMenuUnduckMusic = field_menu_unduck_music;
  s_prevTopMenuOpen = VaskHook_TopMenuOpen;
  VaskHook_TopMenuOpen = top_menu_open;
  s_prevCardMessageSkip = VaskHook_CardMessageSkip;
  VaskHook_CardMessageSkip = card_message_skip;
}

}  // namespace pc_pc_screen

// Skips the question and enters at the same armed state as YES, so the same fade hold, time limit
// and room change follow.
extern "C" void pc_pc_screen_leave_for_main_menu(void) {
  pc_pc_screen::ScreenState& s = pc_pc_screen::screen();
  s.leave = pc_pc_screen::kArmed;
  s.yesAt = pc_pc_screen::retraces();
  fprintf(stderr, "[pc_screen] back to the main menu from the field (asked by the hang watch)\n");
}
