// Species model files around one valid model: the input is the file's header (its first
// 64 bytes, the model's size word put right) and everything after the model (particle
// area, slot records, shiny block), read normal and shiny.
#include <string.h>

#include <vector>

#include "support/studio_model_writer.h"
#include "vask/formats.hpp"
#include "vask_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vask::Bytes model = modeltest::creature_model(0);
  const size_t head = size < 64 ? size : 64;
  vask::Bytes file(64, 0);
  memcpy(file.data(), data, head);
  const uint32_t n = uint32_t(model.size());
  file[0] = uint8_t(n >> 24);
  file[1] = uint8_t(n >> 16);
  file[2] = uint8_t(n >> 8);
  file[3] = uint8_t(n);
  file.insert(file.end(), model.begin(), model.end());
  file.resize((file.size() + 31) & ~size_t(31), 0);
  file.insert(file.end(), data + head, data + size);
  for (bool shiny : {false, true}) {
    VaskModel m{};
    vask::parse_species_model(file, shiny, &m);
    for (int slot = -1; slot <= 17; ++slot) {
      const int a = vask_model_slot_animation(&m, slot);
      if (a >= 0 && m.mesh_count > 0) {
        std::vector<std::vector<VaskVertex>> buffers(size_t(m.mesh_count));
        std::vector<VaskVertex*> out;
        for (int i = 0; i < m.mesh_count; ++i) {
          buffers[size_t(i)].resize(size_t(m.meshes[i].vertex_count));
          out.push_back(buffers[size_t(i)].data());
        }
        vask_model_pose(&m, a, float(m.slot_times[slot][0] & 0xFF), out.data());
      }
    }
    if (m.particles != nullptr) {
      int32_t first = 0;
      vask_particle_bank_count(m.particles, &first);
    }
    vask_model_free(&m);
  }
  return 0;
}
