// The per-frame game-state logs, kept apart from their entries so that tests can run them
// against records and switches of their own: each switch is read once, and a line is printed
// only when the state it shows changed, so that two runs' logs compare with a text diff.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "vask/bridge/debug.h"

namespace pc_state_log {

struct Sources {
  FILE* out;                               // the run's log
  uint32_t (*retrace)(void);               // the retrace count
  const char* (*env)(const char* name);    // the switches
  int (*event_log_on)(void);               // the event log's own decision
  // The controller script's anchors: the hero appeared, a fade-in ended (room, frame).
  void (*hero_appeared)(uint32_t room, uint32_t frame);
  void (*fadein_done)(uint32_t room, uint32_t frame);
};

// A switch that is on when set, not empty and not beginning with '0'.
bool switch_on(const char* value);
// VASK_FSYS_LOG's level: 0 off, 1 the per-frame line, 2 and more also the read-time lines.
int fsys_level(const char* value);
// VASK_PARTY_LOG's level: a number is that level, other text 1, unset, empty or "0" the
// event log's choice (2 when it is on, else 0).
int party_level(const char* value, bool event_log_on);
// VASK_EVENT_LOG's level for the game-state lines: 0 off, 1 or 2.
int event_level(const char* value);
// The CRC-32 of the four flag classes' words, each word most significant byte first.
uint32_t flags_crc(const PcStateLogGame* game);

class Logs {
 public:
  static constexpr uint32_t kFlagClasses = 4;
  static constexpr uint32_t kFlagWords = 4096;
  static constexpr uint32_t kSlots = 256;

  explicit Logs(Sources sources) : src_(sources) {}
  ~Logs();
  Logs(const Logs&) = delete;
  Logs& operator=(const Logs&) = delete;
  void set_game(const PcStateLogGame* game) { game_ = game; }

  // The per-frame logs in their order (without the event log's dialogue step).
  void frame(uint32_t game_frame);
  void room_entered(uint32_t room, uint32_t game_frame);
  void fsys_now(const char* reason);
  void hero_watch(uint32_t game_frame);
  // One line of the camera file (VASK_CAMERA_LOG), at the end of each presented frame.
  void camera_frame(uint32_t game_frame);

 private:
  int level(int& cached, const char* name, int (*decide)(const char*));
  void fsys_frame(uint32_t game_frame);
  void party_frame(uint32_t game_frame);
  void event_frame(uint32_t game_frame);
  void flags_frame(uint32_t game_frame);
  uint32_t room() const;
  uint32_t retrace() const { return src_.retrace != nullptr ? src_.retrace() : 0; }
  template <size_t N>
  void print_if_changed(char (&last)[N], bool& printed, const char* tag, uint32_t game_frame, const char* list);

  Sources src_;
  const PcStateLogGame* game_ = nullptr;
  int fsys_ = -1, party_ = -1, event_ = -1, slice_ = -1, pad_script_ = -1;
  char fsys_last_[4096] = {}, tms_last_[1024] = {}, dp_last_[256] = {}, party_last_[128] = {};
  bool fsys_printed_ = false, tms_printed_ = false, dp_printed_ = false, party_printed_ = false;
  uint32_t flag_count_[kFlagClasses] = {};
  bool flag_known_[kFlagClasses] = {};
  uint32_t flag_copy_[kFlagClasses][kFlagWords] = {};
  uint32_t hero_room_ = 0xFFFFFFFFu;
  bool hero_seen_ = false;
  bool fade_was_pending_ = false;
  int camera_ = -1;
  FILE* camera_file_ = nullptr;
};

}  // namespace pc_state_log
