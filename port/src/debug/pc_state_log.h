// The per-frame game-state logs, kept apart from their entries so that tests can run them
// against records and switches of their own: each switch is read once, and a line is printed
// only when the state it shows changed (the character, owner and animation logs print every
// frame of their ranges), so that two runs' logs compare with a text diff. Lines are built in
// fixed buffers and every list the game hands over is bounded by the log's own cap.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "vask/bridge/debug.h"

namespace pc_state_log {

struct Sources {
  FILE* out;  // the run's log
  uint32_t (*retrace)(void);  // the retrace count
  const char* (*env)(const char* name);  // the switches
  int (*event_log_on)(void);  // the event log's own decision
  // The controller script's anchors: the hero appeared, a fade-in ended (room, frame).
  void (*hero_appeared)(uint32_t room, uint32_t frame);
  void (*fadein_done)(uint32_t room, uint32_t frame);
  // The event log's dialogue step, which runs between the message and camera-parameter logs.
  void (*dialog_frame)(void);
  // The linked modules' pointer scans on entering a room (VASK_RELPTR_LOG 1 and 2).
  void (*rel_scan_main)(uint32_t room);
  void (*rel_scan_globals)(uint32_t room);
  // The program's zero-initialised and initialised data (VASK_RELPTR_LOG 3); 0 when unknown.
  int (*program_data)(const uint8_t** bss, size_t* bss_size, uintptr_t* data_begin, uintptr_t* data_end);
  // The random draws' per-frame step (their record, replay and count), which runs between the
  // animation and voice logs.
  void (*rolls_frame)(uint32_t frame);
};

// A range of game frames; `to` is inclusive.
struct FrameRange {
  uint32_t from = 0;
  uint32_t to = UINT32_MAX;
  bool has(uint32_t frame) const { return frame >= from && frame <= to; }
};
// VASK_NPC_LOG's value: ROOM (hexadecimal, or "*" for any) and an optional ",FROM[-TO]".
struct NpcFilter {
  bool any_room = true;
  uint32_t room = 0;
  FrameRange frames;
};


// Appends an item to a list with a single space between items, never past the buffer.
void add_item(char* list, size_t cap, const char* item);
// A list built in a fixed buffer that keeps its length, so that long lists cost no rescans;
// items are taken while the list is shorter than `limit` characters.
struct List {
  char* text;
  size_t cap;
  size_t limit;
  size_t len = 0;
  List(char* buffer, size_t buffer_cap, size_t below) : text(buffer), cap(buffer_cap), limit(below) { text[0] = 0; }
  bool open() const { return len < limit && len + 1 < cap; }
  // printf-style item, with its leading space; false once the list is full.
  bool add(const char* format, ...) __attribute__((format(printf, 2, 3)));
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
// "FROM", "FROM-", "-TO" or "FROM-TO" in decimal; false for other text, a number past 32
// bits or TO below FROM (out is then left as it was).
bool parse_range(const char* text, FrameRange* out);
// VASK_NPC_LOG: false for a value that is neither ROOM nor ROOM,FROM[-TO].
bool parse_npc(const char* value, NpcFilter* out);
// VASK_ANIM_LOG: 0 off (unset, empty or "0"), 1 on over *out (every frame without '-'), -1 a
// range that does not read.
int parse_anim(const char* value, FrameRange* out);
// VASK_OWNERS_LOG: 0 off (unset or empty), 1 on over *out, -1 not FROM-TO.
int parse_owners(const char* value, FrameRange* out);
// VASK_MSG_WINDOW: the window id in any base (0x40 unset); false for text that is no id.
bool parse_msg_window(const char* value, uint32_t* id);
// VASK_MSG_LOG's and VASK_RELPTR_LOG's levels: a number is that level (at most `most`), other
// text 1, unset, empty or "0" off.
int number_level(const char* value, int most);
// The program's own zero-initialised data and the bounds of its initialised data, for the
// scan of VASK_RELPTR_LOG 3 (operating-system half); 0 when the system does not tell.
int program_data(const uint8_t** bss, size_t* bss_size, uintptr_t* data_begin, uintptr_t* data_end);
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

  static constexpr uint32_t kNpcs = 512;
  static constexpr uint32_t kCacheNodes = 1024;
  static constexpr uint32_t kWindows = 64;
  static constexpr uint32_t kSfx = 4096;
  static constexpr uint32_t kOwners = 256;
  static constexpr uint32_t kAnimOwners = 64;
  static constexpr uint32_t kVids = 512;
  static constexpr uint32_t kPads = 4;
  static constexpr uint32_t kBssPairs = 32768;

  // The per-frame logs in their order, the event log's dialogue step among them.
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
  void npc_frame(uint32_t game_frame);
  void msg_frame(uint32_t game_frame);
  void camp_frame(uint32_t game_frame);
  void cache_frame(uint32_t game_frame);
  void menu_frame(uint32_t game_frame);
  void fade_frame(uint32_t game_frame);
  void sound_frame(uint32_t game_frame);
  void sfx_frame(uint32_t game_frame);
  void win_frame(uint32_t game_frame);
  void floor_frame(uint32_t game_frame);
  void owners_frame(uint32_t game_frame);
  void anim_frame(uint32_t game_frame);
  void vids_frame(uint32_t game_frame);
  void pads_frame(uint32_t game_frame);
  void msgwin_frame(uint32_t game_frame);
  void bss_scan(uint32_t room);
  const char* env(const char* name) const { return src_.env != nullptr ? src_.env(name) : nullptr; }
  bool read_switches_once();
  uint32_t room() const;
  uint32_t retrace() const { return src_.retrace != nullptr ? src_.retrace() : 0; }
  // "[tag] frame,retrace,list" when the list differs from the one printed before.
  template <size_t N>
  void print_if_changed(char (&last)[N], bool& printed, const char* tag, uint32_t game_frame, const char* list) {
    if (printed && strcmp(last, list) == 0) return;
    snprintf(last, N, "%s", list);
    printed = true;
    fprintf(src_.out, "[%s] %u,%u,%s\n", tag, game_frame, retrace(), list);
  }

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

  // The switches below are read together at the first frame.
  bool switches_read_ = false;
  bool records_on_ = false;  // any of the logs below
  int npc_ = 0, msg_ = 0, camp_ = 0, cache_ = 0, menu_ = 0, fade_ = 0, sound_ = 0, sfx_ = 0, win_ = 0;
  int floor_ = 0, owners_ = 0, anim_ = 0, vids_ = 0, relptr_ = -1;
  NpcFilter npc_filter_;
  FrameRange owners_range_, anim_range_;
  uint32_t msg_window_ = 0x40;
  bool npc_started_ = false;
  uint32_t npc_first_frame_ = 0;
  char msg_last_[512] = {}, cache_last_[40960] = {}, menu_last_[2048] = {}, fade_last_[128] = {};
  char win_last_[512] = {};
  bool msg_printed_ = false, cache_printed_ = false, menu_printed_ = false, fade_printed_ = false;
  bool win_printed_ = false;
  alignas(16) char scratch_[40960] = {};  // also the records of the long lists
  bool camp_known_ = false;
  int32_t camp_first_ = 0;
  float camp_values_[12] = {};
  uint32_t bmsg_last_ = 0;
  bool sound_known_ = false;
  uint32_t sound_last_[2] = {};
  PcStateSfx sfx_last_[kSfx] = {};
  bool floor_known_ = false;
  long floor_last_[3] = {};
  struct AnimMemory {
    uint64_t sequence = 0;
    int32_t move = -1, part = -1;
  };
  AnimMemory anim_last_[kAnimOwners];
  uint32_t vids_last_[kVids] = {};
  uint32_t vids_last_count_ = 0;
  bool msgwin_known_ = false;
  int32_t msgwin_last_ = 0;
  uint64_t* bss_pairs_ = nullptr;  // open addressing over twice the pairs remembered
  uint32_t bss_count_ = 0;
};

}  // namespace pc_state_log
