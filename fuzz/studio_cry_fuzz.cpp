// The cry chain: project, macro pool, sample directory and sample data of a sound bank.
#include "studio_fuzz.h"
#include "vask/formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint16_t fx = uint16_t(data[0] | data[1] << 8);
  const auto parts = studiofuzz::split(data + 2, size - 2, 4);
  VaskSound snd{};
  if (vask::decode_cry({&parts[0], &parts[1], &parts[2], &parts[3]}, fx, &snd)) {
    volatile int16_t last = snd.pcm[snd.count - 1];
    (void)last;
  }
  vask_sound_free(&snd);
  return 0;
}
