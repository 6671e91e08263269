// Fuzz target: the scripted input-method test's script as a tester writes it: every step has
// a frame from 1 and an action, parts stay within their bound, and the steps never pass
// theirs, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc_ime_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  const std::vector<pc_ime_script::Step> steps = pc_ime_script::parse(script);
  if (steps.size() > pc_ime_script::kStepsMax) __builtin_trap();
  for (const pc_ime_script::Step& s : steps) {
    if (s.frame == 0 || s.parts.empty() || s.parts[0].empty()) __builtin_trap();
    if (s.parts.size() >= pc_ime_script::kPartsMax) __builtin_trap();
  }
  return 0;
}
