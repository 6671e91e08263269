// Fuzz target: the controller scripts' text reader. The first byte chooses the reader (even:
// script text, odd: the route checkpoints); the rest is the input. Every step read must
// keep its text within the step's bound.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_pad_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    const auto steps = pc_pad_script::parse_script(text.data(), text.size());
    for (const pc_pad_script::Step& s : steps) {
      if (s.command.size() > pc_pad_script::kTokenMax) abort();
    }
  } else {
    const auto route = pc_pad_script::parse_route(text.c_str());
    if (route.size() > static_cast<size_t>(pc_pad_script::kCheckpointMax)) abort();
  }
  return 0;
}
