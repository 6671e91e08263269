// Fuzz target: the settings file. The input is settings.ini: it is loaded, every row and
// a few keys are read, values are changed and saved (merged with the file on disc), and
// the result is loaded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_scratch.h"
#include "pc_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = vaskfuzz::scratch().string() + "/";
  vaskfuzz::write_file(folder + "settings.ini", data, size);
  pc_settings_reset();
  pc_settings_load(folder.c_str());
  const int rows = pc_settings_count();
  for (int i = -1; i <= rows; ++i) {
    (void)pc_settings_int(pc_settings_key_at(i), 7);
    (void)pc_settings_string(pc_settings_value_at(i), "");
  }
  (void)pc_settings_int("render_scale", 0);
  (void)pc_settings_string("language", "en");
  pc_settings_set_int("render_scale", 2);
  pc_settings_set_string(rows > 0 ? pc_settings_key_at(rows - 1) : "fuzz", "changed");
  pc_settings_set_string("a_key_of_exactly_forty_seven_characters_to_cut_", std::string(300, 'v').c_str());
  pc_settings_save();
  pc_settings_reset();
  pc_settings_load(folder.c_str());
  pc_settings_reset();
  return 0;
}
