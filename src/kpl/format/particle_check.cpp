#include "kpl/particle_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "doredo/byte_order.hpp"

namespace {

int fail(KPL_ParticleFault* fault, const char* field, uint32_t index, uint64_t value, uint64_t limit) {
  if (fault != nullptr) *fault = KPL_ParticleFault{field, index, value, limit};
  return -1;
}

bool paletted(uint32_t fmt) { return fmt == 8 || fmt == 9 || fmt == 10; }

}  // namespace

extern "C" uint64_t KPL_ParticleGroupEntries(uint32_t fmt, uint32_t num, uint16_t palnum, uint16_t palflag) {
  if (!paletted(fmt)) return num;
  if (palflag & 1) return uint64_t(num) + 1;
  if (palnum != 0) return uint64_t(num) + palnum;
  return 2 * uint64_t(num);
}

extern "C" uint64_t KPL_ParticleImageBytes(uint32_t fmt, uint32_t width, uint32_t height) {
  // Tile width, tile height and bytes per tile of each format.
  uint32_t tw = 0, th = 0, bytes = 32;
  switch (fmt) {
    case 0:
    case 8:
    case 14: tw = 8, th = 8; break;  // I4, C4, CMPR
    case 1:
    case 2:
    case 9: tw = 8, th = 4; break;  // I8, IA4, C8
    case 3:
    case 4:
    case 5:
    case 10: tw = 4, th = 4; break;
    case 6: tw = 4, th = 4, bytes = 64; break;  // RGBA8
    default: return 0;
  }
  return ((uint64_t(width) + tw - 1) / tw) * ((uint64_t(height) + th - 1) / th) * bytes;
}

extern "C" uint64_t KPL_ParticlePaletteBytes(uint32_t fmt) {
  switch (fmt) {
    case 8: return 16 * 2;
    case 9: return 256 * 2;
    case 10: return 16384 * 2;
    default: return 0;
  }
}

extern "C" int KPL_ParticleFileCheck(const uint8_t* b, uint64_t size, KPL_ParticleFault* fault) {
  using doredo::load_be16;
  using doredo::load_be32;
  if (b == nullptr || size < KPL_PARTICLE_HEADER_SIZE) return fail(fault, "header", 0, size, KPL_PARTICLE_HEADER_SIZE);
  const uint64_t desc = load_be32(b + 4), data = load_be32(b + 8), data_size = load_be32(b + 12);
  const uint64_t ref = load_be32(b + 16);
  // The records the program reads in place are word-aligned in every file the tools write;
  // an offset that is not would have them read across word boundaries.
  if (desc + 4 > size || desc % 4 != 0) return fail(fault, "description", 0, desc, size);
  if (data + 4 > size || data % 4 != 0) return fail(fault, "data", 0, data, size);
  if (data + data_size > size) return fail(fault, "dataSize", 0, data_size, size - data);
  if (ref > size) return fail(fault, "texture", 0, ref, size);

  // Command bank: versioned (first word not 0) or not; then the offsets table.
  const bool versioned = load_be16(b + desc) != 0;
  const uint64_t count_at = desc + (versioned ? 8 : 4);
  if (count_at + 4 > size) return fail(fault, "description", 0, desc, size);
  const uint64_t first_id = versioned ? load_be32(b + desc + 4) : 0;
  const uint64_t count = load_be32(b + count_at);
  const uint64_t table = count_at + 4;
  if (table + 4 * count > size) return fail(fault, "count", 0, count, (size - table) / 4);
  // The command-list table gets first id + count entries: both bound by the file.
  if (first_id > size) return fail(fault, "first id", 0, first_id, size);
  // Registration swaps each list's head in place between reading table entries, so a head
  // over the table, over another head or over the texture bank's group table would turn
  // offsets read afterwards into garbage: every head lies apart, after the table.
  std::vector<std::pair<uint64_t, uint32_t>> heads;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t off = load_be32(b + table + 4 * i);
    if (off == 0) continue;
    if (desc + off + KPL_PARTICLE_LIST_HEAD > size || off % 4 != 0)
      return fail(fault, "command list", uint32_t(i), off, size - desc);
    if (desc + off < table + 4 * count) return fail(fault, "command list", uint32_t(i), off, table + 4 * count - desc);
    heads.emplace_back(desc + off, uint32_t(i));
  }
  std::sort(heads.begin(), heads.end());
  for (size_t k = 1; k < heads.size(); ++k) {
    if (heads[k].first < heads[k - 1].first + KPL_PARTICLE_LIST_HEAD)
      return fail(fault, "command list", heads[k].second, heads[k].first - desc, heads[k - 1].first - desc);
  }

  // Texture bank: group table, group heads, entry tables, images and palettes, all
  // inside [data, data + dataSize).
  const uint64_t groups = load_be32(b + data);
  if (4 + 4 * groups > data_size) return fail(fault, "group count", 0, groups, data_size / 4);
  for (const auto& [head, index] : heads) {
    if (head < data + 4 + 4 * groups && data < head + KPL_PARTICLE_LIST_HEAD)
      return fail(fault, "command list", index, head - desc, data - desc);
  }
  for (uint64_t g = 0; g < groups; ++g) {
    const uint64_t go = load_be32(b + data + 4 + 4 * g);
    if (go == 0) continue;
    if (go + KPL_PARTICLE_GROUP_HEAD > data_size || go % 4 != 0)
      return fail(fault, "texture group", uint32_t(g), go, data_size);
    const uint8_t* gp = b + data + go;
    const uint32_t num = load_be32(gp), fmt = load_be32(gp + 4);
    const uint32_t width = load_be32(gp + 12), height = load_be32(gp + 16);
    const uint16_t palnum = load_be16(gp + 20), palflag = load_be16(gp + 22);
    const uint64_t entries = KPL_ParticleGroupEntries(fmt, num, palnum, palflag);
    if (go + KPL_PARTICLE_GROUP_HEAD + 4 * entries > data_size)
      return fail(fault, "group entries", uint32_t(g), entries, (data_size - go - KPL_PARTICLE_GROUP_HEAD) / 4);
    const uint64_t image = KPL_ParticleImageBytes(fmt, width, height);
    for (uint64_t e = 0; e < entries; ++e) {
      const uint64_t eo = load_be32(gp + KPL_PARTICLE_GROUP_HEAD + 4 * e);
      if (eo == 0) continue;
      const bool is_image = e < num;
      const uint64_t bytes = is_image ? image : KPL_ParticlePaletteBytes(fmt);
      if (eo + bytes > data_size)
        return fail(fault, is_image ? "image" : "palette", uint32_t(g), eo, data_size - bytes);
    }
  }
  return 0;
}
