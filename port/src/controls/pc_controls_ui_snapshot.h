// What a control profile holds for Player 1: the four binding tables of the input services,
// the rumble strengths and the controls settings, with the settings' keys and defaults; and
// the profile file's text, written and read. The reader takes any bytes, since profiles are
// the user's files: each line is read within itself and one that does not parse is skipped.
// Nothing here touches the live state, so the fuzz target and the tests call it alone.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "doredo/input/pad_records.h"

namespace vask_controls_ui {

constexpr int kIntCount = 14;
constexpr int kStrCount = 7;
extern const char* const kIntKeys[kIntCount];
extern const int kIntDefaults[kIntCount];
extern const char* const kStrKeys[kStrCount];

// Everything a profile holds for Player 1.
struct Snapshot {
  PADButtonMapping buttons[12] = {};
  uint32_t button_count = 0;
  PADKeyButtonBinding keys[12] = {};
  uint32_t key_count = 0;
  PADAxisMapping axes[10] = {};
  uint32_t axis_count = 0;
  PADKeyAxisBinding key_axes[10] = {};
  uint32_t key_axis_count = 0;
  uint16_t rumble_low = 0;
  uint16_t rumble_high = 0;
  bool has_rumble = false;
  std::vector<int> ints;
  std::vector<std::string> strs;
};
bool operator==(const Snapshot& a, const Snapshot& b);

// The text of a profile file of the keyboard (`kb`) or controller family.
std::string profile_text(const Snapshot& s, bool kb);
// Applies every line of a profile file that parses over `s`; the others are skipped.
void apply_profile_text(std::string_view text, Snapshot& s);
// A typed text made into a profile name: the letters a file name may safely hold, at most
// 24, without trailing full stops and spaces or leading spaces. It may be empty.
std::string clean_name(std::string_view text);

}  // namespace vask_controls_ui
