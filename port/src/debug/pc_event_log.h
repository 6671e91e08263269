// The event log's state and steps apart from the process: what it reads of the game (texts,
// dialogue windows, the frame counter, the room) and where it writes come in as sources, so
// the log can run against fakes of the game's records and the entries only bind it.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>


#include "vask/bridge/debug.h"

namespace pc_event_log {

// The game's 16-bit character codes as Unicode into UTF-8 of at most cap - 1 bytes and a
// terminating zero (cap 0 writes nothing): blanks, line feeds and ideographic spaces fold into
// one blank, leading and trailing blanks go, corner brackets and control codes are dropped,
// and a code that does not fit whole is left out. Returns the bytes written.
size_t to_text(const uint16_t* codes, size_t count, char* out, size_t cap);

// A message's stored text (at most 64 codes, control markers skipped) as UTF-8; empty for key
// 0, an unknown key or no text table.
void bank_text(const PcEventLogText* text, uint32_t key, char* out, size_t cap);
// A message's stored text with its control codes turned into blanks and placeholders, for a
// dialogue that left its box before the game measured it.
void long_bank_text(const PcEventLogText* text, uint32_t key, char* out, size_t cap);

struct Sources {
  FILE* out;  // the run's log
  const volatile uint32_t* frame;  // the retrace heartbeat
};

class Log {
 public:
  explicit Log(Sources sources) : src_(sources) {}

  void set_text(const PcEventLogText* text) { text_ = text; }
  const PcEventLogText* text() const { return text_; }
  void room(uint32_t room) { room_ = room; }

  void battle_message(uint32_t key);
  void message_measured(uint32_t key, const uint16_t* chars, uint32_t count);
  void flag_changed(int flag, uint32_t old_value, uint32_t new_value);
  void talk_started(uint32_t group, uint32_t index);
  void character_talk(uint32_t group, uint32_t index, uint32_t key, uint32_t name_record, uint32_t name_key);
  void dialog_frame();
  // "-" for move 0, its name, or "?" when the name has no text; overwritten by the next call.
  const char* move_name(uint32_t move);

 private:
  struct Box {
    int32_t window;
    uint32_t key;
    uint32_t frame;
    bool printed;
  };
  uint32_t now() const { return src_.frame != nullptr ? *src_.frame : 0; }
  // The game's own room where it tells it, else the last room entered.
  uint32_t room_now() const { return text_ != nullptr && text_->room != nullptr ? text_->room() : room_; }
  void dialog_print(Box& box, const char* text, const char* suffix);
  void line(const char* format, ...) __attribute__((format(printf, 2, 3)));

  Sources src_;
  const PcEventLogText* text_ = nullptr;
  uint32_t room_ = 0xFFFFFFFFu;
  bool pending_ = false;
  uint32_t pending_key_ = 0;
  Box boxes_[2] = {{0x40, 0, 0, false}, {0x10, 0, 0, false}};
  uint32_t speaker_key_ = 0;
  char speaker_[160] = {};
  int64_t talk_group_ = -1;
  uint32_t talk_index_ = 0;
  uint32_t talk_frame_ = 0;
  char move_name_[64] = {};
};

// The switch from VASK_EVENT_LOG when set (on when it reads as a decimal integer other than
// 0), otherwise from settings.ini's event_log.
bool decide(const char* env_value, int settings_value);

}  // namespace pc_event_log
