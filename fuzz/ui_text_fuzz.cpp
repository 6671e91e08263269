// Fuzz target: the UI text files. The input is a language file: it is loaded as English,
// as the chosen language or as the pseudo language (by its first byte), every key it
// holds is looked up, counted, filled and asked of another language, and the input is
// also run through the page translator.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_scratch.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "pc_text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = [] {
    const std::string p = vaskfuzz::scratch().string() + "/";
    std::filesystem::create_directories(p + "ui/lang");
    pc_paths_setup(p.c_str());
    pc_text_clock_force(1);
    return p;
  }();
  const char* mode = size > 0 && data[0] % 3 == 0 ? "pseudo" : size > 0 && data[0] % 3 == 1 ? "fz" : "en";
  vaskfuzz::write_file(program + "ui/lang/en.txt", data, size);
  vaskfuzz::write_file(program + "ui/lang/fz.txt", data, size / 2);
  setenv("VASK_LANG", mode, 1);
  pc_text_init();
  pc_text_internal::Table table;
  pc_text_internal::parse(reinterpret_cast<const char*>(data), size, table);
  for (const auto& [key, text] : table) {
    (void)pc_text(key.c_str());
    (void)tx(key.c_str(), {{"n", text}, {"name", "x"}});
    (void)tx_count(key.c_str(), int(text.size()) - 3);
    (void)pc_text_lang("fz", key.c_str());
  }
  (void)tx_date(2026, int(size % 15) - 1, 1, int(size % 24), 5, size % 2 == 0);
  std::string translated;
  pc_text_translate(translated, std::string(reinterpret_cast<const char*>(data), size));
  (void)pc_text_languages();
  return 0;
}
