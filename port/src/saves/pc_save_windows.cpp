// The save windows: the stretches of play in which the game writes the card, a PC's save
// from its question to its end and the card tasks that event scripts run. A save whose
// card write never ends would leave the player in front of a window that never closes, so
// the hang watch looks at each room pass whether the write has gone on for too long, and
// then says where the player stood and takes the way back to the main menu.
#include <stdio.h>

#include "pc_saves.h"
#include "pc_screens.h"
#include "pelorin/vi.h"
#include "vask/bridge/hooks.h"

namespace {

// Half a minute of game frames: the slowest card write of console-like timing ends within a
// few seconds, so a write still open after this will not end.
constexpr uint32_t kHangRetraces = 30 * 60;

enum Stage : int { kClosed, kAsking, kWriting };

struct Windows {
  bool started = false;
  Stage stage = kClosed;
  uint32_t writeAt = 0;  // the retrace at which the card write began
  bool offered = false;  // the way back was taken for this write
  bool inEvent = false;  // a hero event script runs
  uint32_t (*clock)(void) = nullptr;
  void (*previousEnd)(s32, s32) = nullptr;
  int32_t (*previousLeave)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  s32 (*previousSpot)(VaskFieldSpot*) = nullptr;
};

Windows& win() {
  static Windows w;
  return w;
}

uint32_t now(void) { return win().clock != nullptr ? win().clock() : VIGetRetraceCount(); }

// The card task kinds that write the game's file.
bool writes_card(s32 kind) { return kind == 4 || kind == 9 || kind == 10 || kind == 11; }

void pc_save_step(s32 step) {
  Windows& w = win();
  switch (step) {
    case 0:
    case 1:
      // The question waits on the player, who may take as long as they like.
      w.stage = kAsking;
      break;
    case 2:
      w.stage = kWriting;
      w.writeAt = now();
      w.offered = false;
      break;
    case 3:
      if (w.stage == kWriting && !w.offered) {
        printf("[save_windows] the PC's save ended after %u frame(s)\n", unsigned(now() - w.writeAt));
      }
      w.stage = kClosed;
      break;
    default: break;
  }
}

void hero_event_script(uint32_t running) { win().inEvent = running != 0; }

void card_task_end(s32 kind, s32 result) {
  Windows& w = win();
  if (w.previousEnd != nullptr) w.previousEnd(kind, result);
  if (!writes_card(kind)) return;
  if (w.stage == kWriting) {
    // The PC's own end follows with its step 3; the task's end is enough to stop the watch.
    printf("[save_windows] the card write ended after %u frame(s): card task %d, result %d\n",
           unsigned(now() - w.writeAt), int(kind), int(result));
    w.stage = kClosed;
  } else if (w.inEvent) {
    printf("[save_windows] an event script's save ended: card task %d, result %d\n", int(kind), int(result));
  }
}

// The hang watch's step, once per room pass.
void watch_step(void) {
  Windows& w = win();
  if (w.stage != kWriting || w.offered) return;
  const uint32_t waited = now() - w.writeAt;
  if (waited < kHangRetraces) return;
  w.offered = true;
  VaskFieldSpot spot{};
  if (pc_field_menu_pc_spot(&spot) == 1) {
    printf(
        "[save_windows] the card write has not ended for %u s; the PC was opened from PC MENU in room 0x%X at "
        "(%.1f, %.1f, %.1f)\n",
        unsigned(waited / 60), unsigned(spot.room), double(spot.x), double(spot.y), double(spot.z));
  } else {
    printf("[save_windows] the card write has not ended for %u s\n", unsigned(waited / 60));
  }
  printf("[save_windows] offering the way back to the main menu; the save on the card stays as it was\n");
  pc_pc_screen_leave_for_main_menu();
}

int32_t room_leave(uint32_t room, uint32_t depth, uint32_t running, uint32_t heroEvent) {
  Windows& w = win();
  const int32_t answer = w.previousLeave != nullptr ? w.previousLeave(room, depth, running, heroEvent) : 0;
  watch_step();
  return answer;
}

// Continue starts the play again from the card: no write of the earlier play is open.
s32 continue_spot(VaskFieldSpot* spot) {
  Windows& w = win();
  w.stage = kClosed;
  w.offered = false;
  w.inEvent = false;
  return w.previousSpot != nullptr ? w.previousSpot(spot) : 0;
}

}  // namespace

extern "C" {

void pc_save_windows_start(void) {
  Windows& w = win();
  if (w.started) return;
  w.started = true;
  VaskHook_PcSaveStep = pc_save_step;
  VaskHook_HeroEventScript = hero_event_script;
  w.previousSpot = VaskHook_ContinueSpot;
  VaskHook_ContinueSpot = continue_spot;
  w.previousEnd = VaskHook_CardTaskEnd;
  VaskHook_CardTaskEnd = card_task_end;
  w.previousLeave = VaskHook_RoomLeave;
  VaskHook_RoomLeave = room_leave;
  printf("[save_windows] ready (a card write open for %u s offers the way back)\n", unsigned(kHangRetraces / 60));
}

void pc_save_windows_set_clock(uint32_t (*retraces)(void)) { win().clock = retraces; }

void pc_save_windows_reset(void) {
  Windows& w = win();
  if (w.started) {
    if (VaskHook_PcSaveStep == pc_save_step) VaskHook_PcSaveStep = nullptr;
    if (VaskHook_HeroEventScript == hero_event_script) VaskHook_HeroEventScript = nullptr;
    if (VaskHook_ContinueSpot == continue_spot) VaskHook_ContinueSpot = w.previousSpot;
    if (VaskHook_CardTaskEnd == card_task_end) VaskHook_CardTaskEnd = w.previousEnd;
    if (VaskHook_RoomLeave == room_leave) VaskHook_RoomLeave = w.previousLeave;
  }
  w = Windows{};
}

}  // extern "C"
