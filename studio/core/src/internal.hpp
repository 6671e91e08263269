// The state behind a VaskDisc and what every reader of the core shares: the guarded
// big-endian readers, through which damaged game data reads as zeros instead of faulting,
// and the wrapper that keeps C++ exceptions inside the flat interface. Only the core's
// own sources include this.
#pragma once

#include <stdint.h>
#include <string.h>

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doredo/byte_order.hpp"
#include "nod.h"
#include "vask/formats.hpp"
#include "vask_core.h"

namespace vask {

// ---- Guarded readers ----------------------------------------------------------------

// A word of the bytes, or 0 where it does not lie wholly inside them.
inline bool inside(uint64_t off, uint64_t n, uint64_t size) { return off <= size && n <= size - off; }
inline uint32_t be32(const Bytes& b, uint64_t off) {
  return inside(off, 4, b.size()) ? doredo::load_be32(b.data() + off) : 0;
}
inline uint16_t be16(const Bytes& b, uint64_t off) {
  return inside(off, 2, b.size()) ? doredo::load_be16(b.data() + off) : 0;
}
inline uint8_t u8(const Bytes& b, uint64_t off) { return off < b.size() ? b[off] : 0; }
inline float bef32(const Bytes& b, uint64_t off) {
  const uint32_t bits = be32(b, off);
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

// The largest file of the data partition the core reads, and so the most an archive entry
// may unpack to: no stream can make more of the bytes a disc file holds than a disc file.
constexpr int64_t kLargestFile = 0x1FFFFFFF;

// ---- The handle's state -----------------------------------------------------------

// Texts kept for a handle's life, NUL-terminated, in blocks that never move: the address
// a caller was given stays good, and twenty thousand texts cost a few blocks instead of
// an allocation each.
class TextStore {
 public:
  const char* add(const char* text, size_t length);

 private:
  static constexpr size_t kBlock = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0;
  size_t size_ = 0;
};

// A file of the data partition, open for reads at chosen offsets: a reader that needs a
// few parts of a large file reads only those.
class DiscFile {
 public:
  DiscFile() = default;
  ~DiscFile() { nod_free(f_); }
  DiscFile(const DiscFile&) = delete;
  DiscFile& operator=(const DiscFile&) = delete;
  uint64_t length() const { return length_; }
  // Reads the `n` bytes at `at` (which must lie inside the file) into `dst`.
  bool read(uint64_t at, uint8_t* dst, size_t n);

 private:
  friend struct Disc;
  NodHandle* f_ = nullptr;
  uint64_t length_ = 0;
};

struct Disc {
  std::recursive_mutex lock;
  NodHandle* nod_disc = nullptr;
  NodHandle* nod_part = nullptr;
  std::string game_id;
  Bytes dol;
  std::map<std::string, uint32_t> files;
  Bytes common_rel;
  bool rel_loaded = false;
  std::unordered_map<uint32_t, const char*> text_raw;  // into text_store
  TextStore text_store;
  std::unordered_map<uint32_t, std::string> text_clean;
  bool text_rel_done = false;
  bool text_known_done = false;
  bool text_all_done = false;
  std::map<uint32_t, std::pair<std::string, FsysEntry>> face_tex;
  bool face_tex_done = false;
  std::map<std::string, Bytes> archive_cache;
  std::map<uint32_t, std::string> toc;
  bool toc_done = false;

  ~Disc();

  bool read_file(const std::string& path, Bytes& out);
  // Opens a file of the data partition (at most kLargestFile bytes long); false when
  // there is none.
  bool open_file(const std::string& path, DiscFile& out);
  bool dol_read(uint32_t addr, uint32_t n, Bytes& out) const { return vask::dol_read(dol, addr, n, out); }
  bool read_archive(const std::string& name, Bytes& out);
  const Bytes* archive(const std::string& name);
  void load_toc();
  const Bytes& rel();
  void load_rel_text();
  void load_known_banks();
  void load_all_text();
  // The text of a message id (raw, or with the control codes dropped), null when none.
  const char* find_text(uint32_t id, bool clean);
  void load_face_textures();
};

bool find_entry(Disc& d, uint32_t archive_id, uint32_t entry_id, Bytes& out);

// The main executable's value at a console address, through dol_read; false when absent.
bool dol_word(const Bytes& dol, uint32_t addr, uint32_t* out);
bool dol_half(const Bytes& dol, uint32_t addr, uint16_t* out);

// Writes text into a caller's buffer as the core always does: nothing for a null buffer
// or length 0, else cut to length - 1 bytes and NUL-terminated.
void put_text(char* out, int out_len, const std::string& text);

// Whether group g of a particle bank names data for image i (decoded or not).
bool particle_image_present(const VaskParticleBank* b, int g, int i);

// Runs `body` and answers its result, or `failure` when it throws (memory ran out, a
// container refused to grow): no exception crosses the C interface.
template <typename T, typename F>
T guarded(T failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}
template <typename F>
void guarded_void(F&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// ---- The effects' generator ------------------------------------------------------

// The xorshift generator of the bolts and the leaves, one per effect so that a seed replays
// the same effect. Zero would stay zero for ever, so it stands for one.
struct EffectRandom {
  uint32_t seed = 1;

  void start(uint32_t s) { seed = s == 0 ? 1 : s; }
  // In [0, 1).
  float randf() {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return float(seed >> 8) * (1.0f / 16777216.0f);
  }
  // In (-1, 1), more often near 0.
  float randpm() {
    const float a = randf();
    return a + randf() - 1.0f;
  }
};

}  // namespace vask

struct VaskDisc {
  vask::Disc d;
};
