// The toolkit's per-frame step (start-up lines, the schedule, the queue, the deferred
// checkpoint load), the pause loop, the keyboard shortcuts and the title tracking that a
// checkpoint load waits for.
#include <SDL3/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kaisyn/kaisyn.h"
#include "pc_debug_internal.h"
#include "pc_options.h"
#include "pc_vi.h"

namespace pc_debug_detail {

// Works through the debug commands at one fixed point of the game's frame: first the scheduled
// ones that are due, then the queued ones, and last a checkpoint load that was held back. The
// parts share one State, so a shortcut or a room change only leaves a mark there or a line in the
// queue for the next step. A held-back load waits 30 frames after the three sound groups are in,
// or 600 frames after the title if they are not.
bool title_ready() {
  const State& s = state();
  if (s.title_seen != 2) return false;
  // Complete groups take over from the longer wait. With the title at frame 400, groups complete
  // at 500 make it ready at 530, and without them it is ready at 1000.
  if (s.title_groups == 7) return s.frame - s.groups_frame >= 30;
  return s.frame - s.title_frame >= 600;
}

}  // namespace pc_debug_detail

using namespace pc_debug_detail;

namespace {

void startup_step() {
  State& s = state();
  s.startup_done = true;
  s.music_mute = getenv("VASK_MUSIC_MUTE") != nullptr;
  if (s.music_mute) answer("VASK_MUSIC_MUTE: music at master volume 0 (re-applied every 30 frames)");
  answer("debug toolkit on (F1: menu)%s", pc_debug_api() != nullptr ? "" : "; game side not connected yet");
  const char* commands = getenv("VASK_DEBUG_CMD");
  if (commands != nullptr) pc_debug_queue(commands);
  load_schedule();
}

void deferred_load() {
  State& s = state();
  const PcDebugApi* api = pc_debug_api();
  // While the game side is not connected the slot stays pending and is tried again at the next
  // step.
  if (s.pending_load < 0 || !title_ready() || api == nullptr || api->checkpoint_load == nullptr) return;
  const int slot = s.pending_load;
  // Cleared before the call, so a refused load is reported once and not tried again each frame.
  s.pending_load = -1;
  const int done = api->checkpoint_load(slot);
  answer("load checkpoint %d (after the title%s): %s", slot,
         s.title_groups == 7 ? "'s sound groups" : "; its sound groups never arrived", done ? "ok" : "refused");
}

// Whether the key went down since the previous check.
bool pressed(const bool* keys, int count, int scancode) {
  State& s = state();
  const bool down = scancode < count && keys[scancode];
  const bool was = s.keys[scancode] != 0;
  s.keys[scancode] = down ? 1 : 0;
  return down && !was;
}

}  // namespace

extern "C" {

void pc_debug_frame(uint32_t game_frame) {
  if (!pc_debug_enabled()) return;
  State& s = state();
  s.frame = game_frame;
  if (!s.startup_done) startup_step();
  if (s.music_mute && game_frame % 30 == 0) sndMasterVolume(0, 0, 1, 0);
  if (s.title_seen == 1) {
    s.title_seen = 2;
    s.title_frame = game_frame;
  }
  // Testing with <= lets a command run late when its exact frame was skipped: one set for 100 runs
  // at 102 if the steps go from 99 to 102. An entry waits behind an earlier one with a larger
  // frame.
  while (s.schedule_next < s.schedule_frames.size() && s.schedule_frames[s.schedule_next] <= game_frame) {
    const size_t due = s.schedule_next++;
    answer("frame %u: scheduled '%s'", game_frame, s.schedule_commands[due].c_str());
    run(s.schedule_commands[due].c_str());
  }
  char line[kLineMax];
  while (take_queued(line)) run(line);
  deferred_load();
}

void pc_debug_hotkeys_from(const bool* keys, int count) {
  if (!pc_debug_enabled() || keys == nullptr) return;
  const bool only_screenshot = pc_option_tessaron_accurate() && getenv("VASK_DEBUG") == nullptr;
  State& s = state();
  char line[32];
  if (!only_screenshot) {
    if (pressed(keys, count, SDL_SCANCODE_F5)) {
      snprintf(line, sizeof line, "save %d", s.hotkey_slot);
      pc_debug_queue(line);
    }
    if (pressed(keys, count, SDL_SCANCODE_F9)) {
      snprintf(line, sizeof line, "load %d", s.hotkey_slot);
      pc_debug_queue(line);
    }
  }
  // Both keys are read before the test because pressed() also stores the key's state. Inside one
  // || expression a new F12 press would leave Print Screen unread, and it could count as a second
  // press later.
  const bool f12 = pressed(keys, count, SDL_SCANCODE_F12);
  const bool print = pressed(keys, count, SDL_SCANCODE_PRINTSCREEN);
  if (f12 || print) {
    pc_frame_dump_request_screenshot();
    answer("screenshot: saving the next frame");
  }
  if (only_screenshot) return;
  if (pressed(keys, count, SDL_SCANCODE_PAUSE)) toggle_pause();
  if (pressed(keys, count, SDL_SCANCODE_PERIOD)) pc_debug_step();
}

void pc_debug_hotkeys(void) {
  if (!pc_debug_enabled()) return;
  int count = 0;
  const bool* keys = SDL_GetKeyboardState(&count);
  pc_debug_hotkeys_from(keys, count < kKeyCount ? count : kKeyCount);
}

void pc_debug_pause_point(void (*poll)(void), void (*present)(void), volatile int* exit_requested) {
  State& s = state();
  while (s.paused && !s.step && (exit_requested == nullptr || *exit_requested == 0)) {
    pc_vi_alive = pc_vi_alive + 1;
    if (poll != nullptr) poll();
    pc_debug_hotkeys();
    // The frame number is passed unchanged, so queued commands, a resume among them, still run
    // while the waits counted in frames stand still.
    pc_debug_frame(s.frame);
    if (present != nullptr) present();
    if (s.paused && !s.step) SDL_Delay(15);
  }
  // One step lets the game through once; if it is still paused, the next call holds it again.
  s.step = false;
}

int pc_debug_paused(void) { return state().paused ? 1 : 0; }
void pc_debug_step(void) {
  if (state().paused) state().step = true;
}
void pc_debug_set_hotkey_slot(int slot) { state().hotkey_slot = slot; }

void pc_debug_room_entered(uint32_t room) {
  if (room == 0x39A && state().title_seen == 0) state().title_seen = 1;
}

void pc_debug_sound_group_pushed(unsigned group) {
  State& s = state();
  if (s.title_seen == 0 || s.title_groups == 7) return;
  // The groups may come in any order: 5, 1, 8 gives 1, then 3, then 7. A repeated group changes
  // nothing.
  const unsigned bit = group == 1 ? 2u : group == 5 ? 1u : group == 8 ? 4u : 0u;
  if (bit == 0) return;
  s.title_groups |= bit;
  if (s.title_groups == 7) s.groups_frame = s.frame;
}

void pc_debug_set_build_stamp(const char* stamp) {
  if (stamp == nullptr) return;
  state().build_stamp = stamp;
  state().has_build_stamp = true;
}

const char* pc_debug_build_stamp(void) {
  return state().has_build_stamp ? state().build_stamp.c_str() : "Velmaris (build stamp unknown)";
}

void pc_debug_reset(void) {
  reset_queue_and_log();
  state() = State{};
}

// The party screen's portraits load on their own; nothing is due at the frame's end.
void pc_party_portraits_frame(void) {}

}  // extern "C"
