// The studio's language files: the reader over any bytes, then every text it gives through
// tx with placeholders (values holding placeholders too), in English and in the pseudo
// language.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_scratch.h"
#include "studio/lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  studio::TextTable table;
  studio::lang_parse(text, table);
  vaskfuzz::write_file(vaskfuzz::scratch() / "en.txt", data, size);
  // At most this many keys are looked up, so that one input stays quick.
  constexpr size_t kKeys = 64;
  for (const char* mode : {"en", "pseudo"}) {
    studio::lang_load(vaskfuzz::scratch(), mode);
    size_t n = 0;
    for (const auto& [key, value] : table) {
      if (++n > kKeys) break;
      const std::u16string wide = studio::widen(value);
      const std::u16string out =
          studio::tx(key.c_str(), {{key.c_str(), wide}, {"n", u"{n}{n}"}, {"file", wide + u"{file}"}});
      // Keys reach tx as C texts: one with a zero byte inside is cut there, and found or not.
      if (key.find('\0') == std::string::npos && !studio::has_text(key.c_str())) __builtin_trap();
      (void)studio::narrow(out);
    }
    (void)studio::tx("no.such.key", {{"n", u"1"}});
  }
  return 0;
}
