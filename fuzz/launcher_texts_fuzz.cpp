// Fuzz target: the small programs' text files. The input is read as the launchers read a
// settings file (its language line) and a one-line file of the update folder (`ready`,
// `version.txt`), and as the adapter setup reads a UI language file, key by key, from
// the text and from a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_scratch.h"
#include "vask_adapter_setup.h"
#include "vask_launcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)launcher::language_setting(text);
  const std::string line = launcher::first_line(text);
  if (line.size() > 63) __builtin_trap();
  (void)launcher::text_for(line);

  const std::string file = vaskfuzz::scratch().string() + "/lang.txt";
  vaskfuzz::write_file(file, data, size);
  const std::string read = launcher::read_line(file);
  if (read != line) __builtin_trap();  // the file and its bytes read alike
  static const char* const kKeys[] = {"adapter.helper.title", "adapter.helper.none", "a", "="};
  const size_t sizes[] = {1, 2, 256, 1024};
  for (size_t i = 0; i < 4; ++i) {
    std::string value;
    if (adapter_setup::read_key_text(text, kKeys[i], sizes[i], &value) && value.size() >= sizes[i]) __builtin_trap();
  }
  std::string value;
  (void)adapter_setup::read_key(file, "adapter.helper.done", 1024, &value);
  return 0;
}
