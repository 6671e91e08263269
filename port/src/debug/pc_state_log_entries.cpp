// The game-state logs' entries: one shared set of logs bound to the run's log, the retrace
// count and the environment, fed by the records the game registers. The camera file, once
// open, stays open for the run; its lines are flushed every 64 frames.
#include <stdio.h>
#include <stdlib.h>

#include "pc_debug.h"
#include "pc_state_log.h"
#include "pelorin/vi.h"
#include "pc_rel_link.h"
#include "vask/bridge/debug.h"

namespace {

const char* env_of(const char* name) { return getenv(name); }
uint32_t retrace_now() { return VIGetRetraceCount(); }

pc_state_log::Logs& shared_logs() {
  static pc_state_log::Logs logs(
      pc_state_log::Sources{stdout, retrace_now, env_of, pc_event_log_on, pc_pad_script_hero_appeared,
                            pc_pad_script_fadein_done, pc_event_log_dialog_frame, pc_rel_scan_main_pointers,
                            pc_rel_scan_globals, pc_state_log::program_data, pc_rolls_frame});
  return logs;
}

}  // namespace

extern "C" {

void pc_state_log_set_game(const PcStateLogGame* game) { shared_logs().set_game(game); }

void pc_event_log_frame(uint32_t game_frame) { shared_logs().frame(game_frame); }

void pc_slice_log_room(uint32_t room, uint32_t game_frame) { shared_logs().room_entered(room, game_frame); }

void pc_fsys_log_now(const char* reason) { shared_logs().fsys_now(reason); }

void pc_hero_watch_frame(uint32_t game_frame) { shared_logs().hero_watch(game_frame); }

void pc_camera_log_frame(uint32_t game_frame) { shared_logs().camera_frame(game_frame); }

}  // extern "C"
