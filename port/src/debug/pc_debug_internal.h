// What the toolkit's files share: its state (one per run, on the game thread but for the
// queue) and the answer log, so that the interpreter, the per-frame step and the files it
// reads stay in files of their own.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "pc_debug.h"

namespace pc_debug_detail {

constexpr int kLineMax = 160;  // 159 characters and the terminator
constexpr int kSpotMax = 160;
constexpr int kSpotFlags = 320;
constexpr int kSpotClears = 16;
constexpr int kKeyCount = 512;

struct Spot {
  char id[24];
  char name[64];
  PcDebugU32 room;
  PcDebugU32 entry;
  uint16_t set[kSpotFlags];
  uint16_t clear[kSpotClears];
  int32_t nset;
  int32_t nclear;
};

struct State {
  uint32_t frame = 0;
  bool startup_done = false;
  bool music_mute = false;
  int title_seen = 0;
  uint32_t title_frame = 0;
  unsigned title_groups = 0;
  uint32_t groups_frame = 0;
  int pending_load = -1;
  bool paused = false;
  bool step = false;
  int hotkey_slot = 0;
  bool schedule_loaded = false;
  std::vector<uint32_t> schedule_frames;
  std::vector<std::string> schedule_commands;
  size_t schedule_next = 0;
  std::vector<Spot> spots;
  int spot_count = -1;
  unsigned char keys[kKeyCount] = {};
  std::string build_stamp;
  bool has_build_stamp = false;
};

State& state();
// Formats an answer, writes it to standard error and keeps it in the log.
void answer(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Runs one command line now.
void run(const char* line);
// Toggles the pause.
void toggle_pause();
// Looks for the spot file once.
void ensure_spots();
// Loads VASK_DEBUG_AT's schedule once.
void load_schedule();
// The title screen's sound set-up is done (a deferred load may run).
bool title_ready();
// Writes the slot's label file after a save.
void write_slot_label(int slot, int count, char** words);
// Clears the queue (under its lock), the log and the on/off decision.
void reset_queue_and_log();
// Takes the oldest queued line; false when the queue is empty.
bool take_queued(char* out);

}  // namespace pc_debug_detail
