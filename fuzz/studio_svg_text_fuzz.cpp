// The SVG text operations of the studio's pictures: the root size removal and the colour
// replacement over any text, with finds and replacements taken from the input.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "studio/theme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The first two lines, when there are, name what to find and what to put in.
  std::string find = "#C8452E", replacement = "#8FA98A";
  const size_t a = text.find('\n');
  if (a != std::string::npos) {
    const size_t b = text.find('\n', a + 1);
    if (b != std::string::npos && a > 0) {
      find = text.substr(0, a);
      replacement = text.substr(a + 1, b - a - 1);
      text.erase(0, b + 1);
    }
  }
  const size_t before = text.size();
  studio::svg_fit(text);
  if (text.size() > before) __builtin_trap();
  std::string copy = text;
  studio::replace_all(copy, find, replacement);
  studio::replace_all(copy, "currentColor", "#123456");
  return 0;
}
