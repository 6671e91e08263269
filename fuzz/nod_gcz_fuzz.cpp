// Fuzz target: the GCZ reader.
#include "nod_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nodfuzz::exercise_with_magic(data, size, "\x01\xC0\x0B\xB1", 4);
  return 0;
}
