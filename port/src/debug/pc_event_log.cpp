// The event log: dialogue texts, battle messages, talks and story-flag changes as readable
// lines, and the text services over the game's message banks that other logs share.
#include "pc_event_log.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "doredo/message_codes.hpp"
#include "doredo/text.hpp"

namespace pc_event_log {
namespace {

// Turns the game's 16-bit message codes into UTF-8 and writes events as single lines. A battle
// message or dialogue is first noted by its key, and its line waits until the game reports the
// measured text under that key. A dialogue replaced before that is read from the message bank
// instead, which dialog_frame notices by comparing each box's key with the one it remembered. The
// speaker noted by character_talk is joined to a dialogue through the same key.
constexpr size_t kBankCodes = 64;
constexpr size_t kLongCodes = 390;
constexpr size_t kLongCodesMax = 398;
// Codes copied from the bank for one text: room for the longest text a box holds with its
// control codes' parameters.
constexpr uint32_t kStoredCodes = 2048;

bool is_blank(uint32_t c) { return c == 0x20 || c == 0x0A || c == 0x3000; }

// The message's codes, copied by the game within its bank; 0 for key 0 or no text table.
size_t stored(const PcEventLogText* text, uint32_t key, uint16_t* out) {
  if (key == 0 || text == nullptr || text->message == nullptr) return 0;
  const uint32_t n = text->message(key, out, kStoredCodes);
  // The count returned may exceed the buffer, so it is cut to what out can hold.
  return n < kStoredCodes ? n : kStoredCodes;
}

// Does not check for room and adds no terminator; the caller must leave space for the whole word.
void append(uint16_t* codes, size_t& n, const char* word) {
  for (; *word != 0; ++word) codes[n++] = static_cast<uint8_t>(*word);
}

}  // namespace

size_t to_text(const uint16_t* codes, size_t count, char* out, size_t cap) {
  if (out == nullptr || cap == 0) return 0;
  size_t n = 0;
  bool blank = false;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = codes[i];
    if (is_blank(c)) {
      // A blank is only remembered here and written before the next visible character, which drops
      // leading and trailing ones. The codes for " A", blank, line feed, "B" and blank give "A B".
      blank = n > 0;
      continue;
    }
    if (c == 0x300C || c == 0x300D || c < 0x20) continue;
    const size_t need = doredo::text::utf8_size(c) + (blank ? 1 : 0);
    // Goes on instead of stopping, so a shorter character may still fit: with cap 4 and 2 bytes
    // written, a 3-byte character is left out but a following 1-byte one is kept.
    if (n + need + 1 > cap) continue;
    if (blank) out[n++] = ' ';
    blank = false;
    n += doredo::text::encode_utf8(c, out + n);
  }
  out[n] = 0;
  return n;
}

void bank_text(const PcEventLogText* text, uint32_t key, char* out, size_t cap) {
  if (out == nullptr || cap == 0) return;
  out[0] = 0;
  uint16_t stored_codes[kStoredCodes];
  const size_t count = stored(text, key, stored_codes);
  uint16_t codes[kBankCodes];
  size_t n = 0;
  for (size_t i = 0; i < count && n < kBankCodes; ++i) {
    if (stored_codes[i] == 0xFFFF) {
      // The marker's code and the code's arguments, which are no letters.
      if (++i < count) i += doredo::message::control_arguments(stored_codes[i]);
      continue;
    }
    codes[n++] = stored_codes[i];
  }
  to_text(codes, n, out, cap);
}

void long_bank_text(const PcEventLogText* text, uint32_t key, char* out, size_t cap) {
  if (out == nullptr || cap == 0) return;
  out[0] = 0;
  uint16_t stored_codes[kStoredCodes];
  const size_t count = stored(text, key, stored_codes);
  uint16_t codes[kLongCodesMax + 2];
  size_t n = 0;
  // Stopping at 390 leaves room for one more placeholder: at n = 389 the longest, "<partner>" with
  // 9 letters, ends at 398, within the array of 400.
  for (size_t i = 0; i < count && n < kLongCodes; ++i) {
    if (stored_codes[i] != 0xFFFF) {
      codes[n++] = stored_codes[i];
      continue;
    }
    if (++i >= count) break;
    const uint16_t code = stored_codes[i];
    // A code's arguments are no letters; a code with arguments names nothing.
    const size_t arguments = doredo::message::control_arguments(code);
    if (arguments != 0) {
      // Moves to the last argument, and the loop's ++i then steps past it. With the marker at 4
      // and two arguments, i goes to 5, 7 and 8.
      i += arguments;
      continue;
    }
    switch (code) {
      case 0:
      case 1:
      case 2:
      case 3: codes[n++] = ' '; break;
      case 43: append(codes, n, "<player>"); break;
      case 44: append(codes, n, "<partner>"); break;
      case 89: append(codes, n, "<speaker>"); break;
      default:
        if (code >= 13 && code <= 81 && code != 61 && code != 62) append(codes, n, "<name>");
        break;
    }
  }
  to_text(codes, n, out, cap < 1024 ? cap : 1024);
}

void Log::line(const char* format, ...) {
  if (src_.out == nullptr) return;
  va_list args;
  va_start(args, format);
  vfprintf(src_.out, format, args);
  va_end(args);
}

void Log::battle_message(uint32_t key) {
  // A message still waiting when the next one opens would lose its line, so its key is logged
  // first.
  if (pending_) line("[btext] (message 0x%X opened, no text measured)\n", pending_key_);
  pending_ = true;
  pending_key_ = key;
}

void Log::message_measured(uint32_t key, const uint16_t* chars, uint32_t count) {
  char text[512];
  to_text(chars, chars != nullptr ? count : 0, text, sizeof text);
  if (pending_ && key == pending_key_) {
    pending_ = false;
    line("[btext] %s   (message 0x%X, frame %u)\n", text, key, now());
    return;
  }
  for (Box& box : boxes_) {
    // A box already printed is passed over, so measuring the same message again does not repeat
    // its line.
    if (box.key != 0 && key == box.key && !box.printed) {
      dialog_print(box, text, "");
      return;
    }
  }
}

void Log::dialog_print(Box& box, const char* text, const char* suffix) {
  const bool speaker = speaker_key_ != 0 && speaker_key_ == box.key;
  line("[text] %s   (message 0x%X, box 0x%X, frame %u, room 0x%X%s%s%s)\n", text, box.key,
       static_cast<uint32_t>(box.window), box.frame, room_now(), suffix, speaker ? ", speaker " : "",
       speaker ? speaker_ : "");
  box.printed = true;
}

void Log::dialog_frame() {
  for (Box& box : boxes_) {
    const uint32_t key = text_ != nullptr && text_->box_key != nullptr ? text_->box_key(box.window) : 0;
    if (key == box.key) continue;
    // The old message must be written out before its key and frame are overwritten below. This
    // also covers a box that closes, when the new key is 0.
    if (box.key != 0 && !box.printed) {
      char text[1024];
      long_bank_text(text_, box.key, text, sizeof text);
      dialog_print(box, text, ", from the bank");
    }
    box.key = key;
    box.printed = false;
    box.frame = now();
  }
}

void Log::character_talk(uint32_t group, uint32_t index, uint32_t key, uint32_t name_record, uint32_t name_key) {
  speaker_key_ = key;
  if (name_record == 0xFFFFFFFFu) {
    snprintf(speaker_, sizeof speaker_, "people group %u index %u (no name record)", group, index);
    return;
  }
  char name[64] = "";
  if (name_key != 0) bank_text(text_, name_key, name, sizeof name);
  snprintf(speaker_, sizeof speaker_, "%s (name record %u, people group %u index %u)", name[0] != 0 ? name : "?",
           name_record, group, index);
}

void Log::talk_started(uint32_t group, uint32_t index) {
  const uint32_t frame = now();
  // Repeats of the same talk are silent, and each one renews the time: calls at frames 100, 200
  // and 300 give one line, calls at 100 and 230 give two. The initial group of -1 equals no 32-bit
  // group, so the first talk is logged.
  if (talk_group_ == static_cast<int64_t>(group) && talk_index_ == index && frame - talk_frame_ < 120) {
    talk_frame_ = frame;
    return;
  }
  talk_group_ = group;
  talk_index_ = index;
  talk_frame_ = frame;
  line("[talk] TAVIN talks to people group %u index %u (frame %u, room 0x%X)\n", group, index, frame, room_now());
}

void Log::flag_changed(int flag, uint32_t old_value, uint32_t new_value) {
  line("[flag] %d: %u -> %u (frame %u, room 0x%X)\n", flag, old_value, new_value, now(), room_now());
}

const char* Log::move_name(uint32_t move) {
  if (move == 0) return "-";
  const uint32_t key = text_ != nullptr && text_->move_name_key != nullptr ? text_->move_name_key(move) : 0;
  bank_text(text_, key, move_name_, sizeof move_name_);
  return move_name_[0] != 0 ? move_name_ : "?";
}

// A set variable overrides the settings even when it is no number. Reading in base 10 stops at a
// letter, so "12abc" is on and "0x10" is off.
bool decide(const char* env_value, int settings_value) {
  if (env_value == nullptr) return settings_value != 0;
  char* end = nullptr;
  const long v = strtol(env_value, &end, 10);
  if (end == env_value) return false;  // not a number (for example "yes")
  return v != 0;
}

}  // namespace pc_event_log
