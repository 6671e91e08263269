// Particle programs: the input is cut into nine programs and settings, written as one
// bank of nine emitters (one of each emission shape, each able to name the others as
// children), and each emitter is started and stepped 60 frames with reclaim and quads: a
// step's work is bounded, and 60 of the heaviest steps are what one input may cost.
#include <string.h>

#include <vector>

#include "studio_fuzz.h"
#include "vask_core.h"

namespace {

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// The first 64 bytes of a part, when it has them, are the emitter's settings word for
// word; the rest is its program. Lives are kept short so that an effect ends within the run.
std::vector<uint8_t> record(uint16_t shape, const std::vector<uint8_t>& part) {
  std::vector<uint8_t> r(60, 0);
  const size_t head = part.size() < 60 ? part.size() : 60;
  if (head != 0) memcpy(r.data(), part.data(), head);
  r[0] = 0, r[1] = uint8_t(shape);
  r[4] = 0, r[5] = uint8_t(r[5] % 24);  // generator life
  r[6] = 0, r[7] = uint8_t(r[7] % 32);  // particle life
  float rate;
  uint32_t bits = uint32_t(r[40]) << 24 | uint32_t(r[41]) << 16 | uint32_t(r[42]) << 8 | r[43];
  memcpy(&rate, &bits, 4);
  if (!(rate > -8 && rate < 8)) r[40] = 0xC0, r[41] = r[42] = r[43] = 0;  // -2 a frame
  r.insert(r.end(), part.begin() + ptrdiff_t(head), part.end());
  return r;
}

std::vector<uint8_t> bank(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> b(0x20 + 8 + 4 * records.size(), 0);
  memcpy(b.data(), "GPT1", 4);
  put32(b, 4, 0x20);
  put32(b, 0x24, uint32_t(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    while (b.size() % 4 != 0) b.push_back(0);
    put32(b, 0x28 + 4 * i, uint32_t(b.size() - 0x20));
    b.insert(b.end(), records[i].begin(), records[i].end());
  }
  while (b.size() % 32 != 0) b.push_back(0);
  put32(b, 8, uint32_t(b.size()));
  b.resize(b.size() + 4, 0);  // no texture groups
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::vector<uint8_t>> parts = studiofuzz::split(data, size, 9);
  std::vector<std::vector<uint8_t>> records;
  for (uint16_t shape = 0; shape < 9; ++shape) records.push_back(record(shape, parts[shape]));
  const std::vector<uint8_t> file = bank(records);
  VaskParticleBank* b = vask_particle_bank_read(file.data(), file.size());
  if (b == nullptr) return 0;
  VaskParticleSystem* s = vask_particles_create();
  vask_particles_set_bank(s, 0, b);
  vask_particles_reset(s, 1);
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100};
  static VaskParticleQuad quads[256];
  const float p[3] = {1, 2, 3}, r[3] = {0.1f, 0.2f, 0.3f}, sc[3] = {1.5f, 1, 0.5f};
  for (int32_t id = 0; id < 9; ++id) {
    const int32_t h = vask_particles_start_link(s, 0, id, id & 1);
    vask_particles_node_flags(s, h, 0xFFFFFFFFu);
    vask_particles_node_set(s, h, 2, sc, 1, 1);
    vask_particles_node_link(s, h, 7, 0, 0, 1);
  }
  vask_particles_set_point(s, 1, p);
  for (int frame = 0; frame < 60; ++frame) {
    vask_particles_reclaim(s);
    for (int32_t h = 1; h <= 9; ++h)
      if (vask_particles_node_due(s, h)) vask_particles_node_follow(s, h, p, r, sc);
    vask_particles_step(s);
    vask_particles_quads(s, view, nullptr, quads, 256);
  }
  vask_particles_free(s);
  vask_particle_bank_free(b);
  return 0;
}
