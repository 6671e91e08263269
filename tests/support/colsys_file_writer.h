// Room collision files written the way the disc holds them (big-endian, offsets from the
// file's start): a head, the object records, and blocks appended one after another, so
// that a test can share a block between models by giving its offset twice. Used by the
// collision tests, its fuzz seeds and its benchmark.
#pragma once

#include <stdint.h>
#include <string.h>

#include <array>
#include <vector>

namespace colwriter {

struct Tri {
  std::array<float, 9> v{};  // v0, v1, v2
  std::array<float, 3> n{};
  uint8_t b48 = 0xFF;  // walk: surface and attribute nibbles (15: none); check: event id high byte
  uint8_t b49 = 0;  // walk: layer and sub-layer; walls and thru: edge flags
  uint16_t id = 0;
};

struct Object {
  std::array<float, 3> trans{};
  std::array<float, 3> rot{};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::array<uint32_t, 6> models{};  // walk, hit, thru, check, second hit, sun: offsets
  uint16_t flags = 0;  // bit 0: moving
};

class File {
 public:
  explicit File(uint32_t objects) : count_(objects) {
    bytes_.resize(8 + 64 * size_t(objects));
    put32(0, objects != 0 ? 8 : 0);
    put32(4, objects);
  }

  // 52-byte triangles; with `checkIds` the id goes into the u16 at 48 as well.
  uint32_t tris(const std::vector<Tri>& list, bool checkIds = false) {
    const uint32_t at = grow(52 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const Tri& t = list[i];
      const uint32_t o = at + 52 * uint32_t(i);
      for (int k = 0; k < 9; ++k) putf(o + 4 * k, t.v[k]);
      for (int k = 0; k < 3; ++k) putf(o + 36 + 4 * k, t.n[k]);
      if (checkIds) {
        put16(o + 48, t.id);
      } else {
        bytes_[o + 48] = t.b48;
        bytes_[o + 49] = t.b49;
      }
      put16(o + 50, t.id);
    }
    return at;
  }

  // 48-byte sun triangles.
  uint32_t sun_tris(const std::vector<Tri>& list) {
    const uint32_t at = grow(48 * list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const uint32_t o = at + 48 * uint32_t(i);
      for (int k = 0; k < 9; ++k) putf(o + 4 * k, list[i].v[k]);
      for (int k = 0; k < 3; ++k) putf(o + 36 + 4 * k, list[i].n[k]);
    }
    return at;
  }

  // A grid header over a triangle block; cells[x + z * cx] lists triangle numbers.
  uint32_t grid(uint32_t tris, uint32_t triCount, uint16_t cx, uint16_t cz, float cellWidth, float cellDepth,
                float minX, float minZ, const std::vector<std::vector<uint32_t>>& cells) {
    uint32_t cellsAt = 0, indicesAt = 0;
    if (!cells.empty()) {
      std::vector<uint32_t> indices;
      cellsAt = grow(8 * cells.size());
      for (size_t i = 0; i < cells.size(); ++i) {
        put32(cellsAt + 8 * uint32_t(i), uint32_t(indices.size()));
        put32(cellsAt + 8 * uint32_t(i) + 4, uint32_t(cells[i].size()));
        indices.insert(indices.end(), cells[i].begin(), cells[i].end());
      }
      indicesAt = grow(4 * indices.size());
      for (size_t i = 0; i < indices.size(); ++i) put32(indicesAt + 4 * uint32_t(i), indices[i]);
    }
    const uint32_t at = grow(36);
    put32(at, tris);
    put32(at + 4, triCount);
    put32(at + 8, cellsAt);
    put32(at + 12, indicesAt);
    put16(at + 16, cx);
    put16(at + 18, cz);
    putf(at + 20, cellWidth);
    putf(at + 24, cellDepth);
    putf(at + 28, minX);
    putf(at + 32, minZ);
    return at;
  }

  // The list header of check and sun models.
  uint32_t list(uint32_t tris, uint32_t count) {
    const uint32_t at = grow(8);
    put32(at, tris);
    put32(at + 4, count);
    return at;
  }

  void object(uint32_t index, const Object& o) {
    const uint32_t at = 8 + 64 * index;
    for (int k = 0; k < 3; ++k) {
      putf(at + 4 * k, o.trans[k]);
      putf(at + 12 + 4 * k, o.rot[k]);
      putf(at + 24 + 4 * k, o.scale[k]);
    }
    for (int k = 0; k < 6; ++k) put32(at + 36 + 4 * k, o.models[k]);
    put16(at + 60, o.flags);
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

  void put32(uint32_t at, uint32_t v) {
    bytes_[at] = uint8_t(v >> 24), bytes_[at + 1] = uint8_t(v >> 16), bytes_[at + 2] = uint8_t(v >> 8);
    bytes_[at + 3] = uint8_t(v);
  }

 private:
  uint32_t grow(size_t n) {
    const uint32_t at = uint32_t(bytes_.size());
    bytes_.resize(bytes_.size() + n);
    return at;
  }
  void put16(uint32_t at, uint16_t v) { bytes_[at] = uint8_t(v >> 8), bytes_[at + 1] = uint8_t(v); }
  void putf(uint32_t at, float f) {
    uint32_t v;
    memcpy(&v, &f, 4);
    put32(at, v);
  }

  uint32_t count_;
  std::vector<uint8_t> bytes_;
};

// A flat square floor at height y from (x0, z0) to (x1, z1) in two triangles that turn
// their front (+y) up, with the given surface and layer bytes.
inline std::vector<Tri> floor_square(float x0, float z0, float x1, float z1, float y, uint8_t b48, uint8_t b49) {
  Tri a, b;
  // Corners wound so that the ground test sees the square from above.
  a.v = {x0, y, z0, x0, y, z1, x1, y, z1};
  b.v = {x0, y, z0, x1, y, z1, x1, y, z0};
  a.n = b.n = {0.0f, 1.0f, 0.0f};
  a.b48 = b.b48 = b48;
  a.b49 = b.b49 = b49;
  return {a, b};
}

}  // namespace colwriter
