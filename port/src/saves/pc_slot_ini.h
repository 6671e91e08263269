// A save slot's setup, slot.ini: "key = value" lines ("#" and ";" begin comments) of which
// the store reads name, tessaron_accurate and spot. The file lies in a folder the player
// may edit or copy in, so it is read within fixed bounds, and a rewrite changes only the
// line of the key it sets: lines it does not know stay as they were.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

namespace pc_saves {

enum : size_t {
  kSlotIniMaxBytes = 64 * 1024,  // a larger slot.ini is refused as unreadable
  kSlotIniMaxLines = 1024,  // lines past these are dropped
  kSlotIniValueMax = 1024,  // bytes kept of a value
};

struct SlotIni {
  std::vector<std::string> lines;  // as read, without their line ends
  std::string name;  // at most 159 bytes, cut between letters
  int accurate = 0;  // tessaron_accurate
  std::string spot;  // at most 199 letters
};

// Reads slot.ini's text. False (and *out empty) for a text over kSlotIniMaxBytes or one
// holding a NUL byte.
bool parse_slot_ini(const char* text, size_t size, SlotIni* out);

// Sets a key's value: its first line is rewritten, or a line is added. The value loses its
// control characters and is cut to kSlotIniValueMax bytes between letters; the parsed
// field of the key follows.
void slot_ini_set(SlotIni& ini, const char* key, const std::string& value);

// The text to write: every line ended by "\n".
std::string slot_ini_text(const SlotIni& ini);

// `text` without control characters, cut to at most `max_bytes` bytes and `max_letters`
// code points, never inside a UTF-8 sequence; invalid sequences become U+FFFD.
std::string clean_text(const std::string& text, size_t max_bytes, size_t max_letters);

}  // namespace pc_saves
