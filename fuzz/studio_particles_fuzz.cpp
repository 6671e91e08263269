// Particle banks and every accessor over them.
#include "vask_core.h"

// Reads the input as a particle bank and, if that succeeds, walks up to 512 emitters and the
// groups' images before freeing it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VaskParticleBank* b = vask_particle_bank_read(data, size);
  if (b == nullptr) return 0;
  int32_t first = 0;
  const uint32_t count = vask_particle_bank_count(b, &first);
  for (uint32_t i = 0; i < count && i < 512; ++i) {
    VaskParticleEmitter e{};
    vask_particle_emitter(b, int(i), &e);
    const uint8_t* code = vask_particle_emitter_code(b, int(i));
    // Volatile keeps the compiler from dropping the loop, so every code byte up to code_size is
    // really read.
    volatile uint8_t sum = 0;
    for (int32_t k = 0; code != nullptr && k < e.code_size; ++k) sum = uint8_t(sum + code[k]);
    vask_particle_bank_ref(b, int(i));
  }
  for (int g = 0; g < vask_particle_group_count(b); ++g) {
    int32_t fmt, w, h, images;
    vask_particle_group(b, g, &fmt, &w, &h, &images);
    for (int i = 0; i < images; ++i) {
      const VaskImage* img = vask_particle_group_image(b, g, i);
      if (img != nullptr) {
        // Four bytes a pixel: a 2 by 2 image is read at index 15, its last.
        volatile uint8_t last = img->rgba[size_t(img->width) * size_t(img->height) * 4 - 1];
        (void)last;
      }
    }
  }
  vask_particle_bank_free(b);
  return 0;
}
