// Fuzz target: the CISO reader.
#include "nod_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nodfuzz::exercise_with_magic(data, size, "CISO", 4);
  return 0;
}
