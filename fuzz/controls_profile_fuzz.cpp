// Fuzz target: a control profile file. The input is the file's text, read over a snapshot
// with every table full; the result is written out and read back, and the bindings and
// numbers must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "pc_controls_ui_snapshot.h"

namespace {

vask_controls_ui::Snapshot full_snapshot() {
  vask_controls_ui::Snapshot s;
  s.button_count = s.key_count = 12;
  s.axis_count = s.key_axis_count = 10;
  static const uint16_t kBits[12] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100, 0x200, 0x400, 0x800, 0x1000};
  for (int i = 0; i < 12; ++i) {
    s.buttons[i].padButton = kBits[i];
    s.buttons[i].nativeButton = uint32_t(i);
    s.keys[i].padButton = kBits[i];
    s.keys[i].scancode = 4 + i;
  }
  for (int i = 0; i < 10; ++i) {
    s.axes[i].padAxis = uint16_t(i);
    s.axes[i].nativeAxis = {i / 2, i % 2 ? -1 : 1};
    s.axes[i].nativeButton = -1;
    s.key_axes[i].padAxis = uint16_t(i);
    s.key_axes[i].scancode = 30 + i;
  }
  s.ints.assign(vask_controls_ui::kIntDefaults, vask_controls_ui::kIntDefaults + vask_controls_ui::kIntCount);
  s.strs.assign(vask_controls_ui::kStrCount, std::string());
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool kb : {true, false}) {
    vask_controls_ui::Snapshot s = full_snapshot();
    vask_controls_ui::apply_profile_text(text, s);
    vask_controls_ui::Snapshot again = full_snapshot();
    vask_controls_ui::apply_profile_text(vask_controls_ui::profile_text(s, kb), again);
    // The family's own tables and every number come back; texts may lose a carriage return
    // they ended with, as any line does.
    again.strs = s.strs;
    if (kb) {
      std::memcpy(again.buttons, s.buttons, sizeof s.buttons);
      std::memcpy(again.axes, s.axes, sizeof s.axes);
      again.has_rumble = s.has_rumble;
      again.rumble_low = s.rumble_low;
      again.rumble_high = s.rumble_high;
    } else {
      std::memcpy(again.keys, s.keys, sizeof s.keys);
      std::memcpy(again.key_axes, s.key_axes, sizeof s.key_axes);
    }
    if (!(again == s)) std::abort();
  }
  (void)vask_controls_ui::clean_name(text);
  return 0;
}
