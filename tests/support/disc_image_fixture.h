// Synthetic disc images of the console and writers for every container nod reads.
// Nothing here comes from a real disc: the image is built from scratch, and the
// writers follow the container layouts the reader is meant to accept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nod.h"

namespace nodtest {

using Bytes = std::vector<uint8_t>;

struct ImageOptions {
  uint64_t size = 4ull << 20;  // a multiple of 0x8000
  bool padding = true;  // fill the gaps after files with the discs' padding
  std::string game_code = "TSTE";
  uint8_t disc_num = 0;
  bool tiny = false;  // a few small files on a disc of `size` >= 0x20000 (fuzzing seeds)
  // The caller's disc: when `files` is not empty they replace the built-in tree (paths
  // such as "dir/name", folders made as needed, in the order given) and are laid out one
  // after another behind the file table; the image grows to hold them. A non-empty `dol`
  // replaces the built-in main executable, and a six-character `game_id` the game code
  // and maker ("TSTE" "ZZ").
  std::vector<std::pair<std::string, Bytes>> files;
  Bytes dol;
  std::string game_id;
};

// A disc image kept sparse: explicit extents, padding ranges, zeros elsewhere.
struct Image {
  struct File {
    uint32_t index;  // file-table index
    std::string path;
    uint64_t offset;
    Bytes data;
  };

  uint64_t size = 0;
  std::string game_code;
  uint8_t disc_num = 0;
  std::map<uint64_t, Bytes> extents;  // offset -> bytes
  std::vector<std::pair<uint64_t, uint64_t>> padding;  // [begin, end)
  std::vector<File> files;
  // Every entry after the root, in table order: (index, path, is directory, size field).
  struct Entry {
    uint32_t index;
    std::string name;
    bool dir;
    uint32_t size;
  };
  std::vector<Entry> entries;
  Bytes boot, bi2, apploader, dol, fst;

  void read(uint64_t off, uint8_t* out, size_t len) const;
  Bytes bytes(uint64_t off, uint64_t len) const;
  Bytes flat() const { return bytes(0, size); }
};

// Header, bi2, apploader, a main executable, a file table with nested and empty
// folders, a zero-length file, files ending mid-sector, identical twins, an all-zero
// file, a file across a 2 MiB boundary and one in the last sector; or the caller's files,
// main executable and game id (ImageOptions).
Image build_image(const ImageOptions& opt = {});

// Flattens a modified copy: for hostile plain images.
Bytes with_patch(Bytes img, uint64_t off, const Bytes& patch);

// The padding seed of disc sector `sector` for a game code and disc number.
void console_seed(const std::string& game_code, uint8_t disc_num, uint32_t sector, uint32_t seed[17]);

Bytes write_ciso(const Image& img, uint32_t block_size);
Bytes write_gcz(const Image& img, uint32_t block_size);

enum Method : uint32_t { kNone = 0, kPurge = 1, kBzip2 = 2, kLzma = 3, kLzma2 = 4, kZstd = 5 };

struct WiaOptions {
  bool rvz = false;
  uint32_t method = kNone;
  uint32_t chunk = 0x200000;
  std::vector<uint64_t> splits;  // extra raw data entries start here
  bool pack = true;  // RVZ: store padding as seeds
  bool dedupe = true;  // identical groups share stored data
  bool zstd_content_size = true;
  // Hooks for hostile fixtures: change a group's stored form, the tables before they
  // are compressed, or their stored (compressed) forms.
  std::function<void(uint32_t index, Bytes& stored, uint32_t& size_word, uint32_t& packed)> on_group;
  std::function<void(Bytes& raw_table, Bytes& group_table)> on_tables;
  std::function<void(Bytes& raw_stored, Bytes& group_stored)> on_stored_tables;
};
Bytes write_wia(const Image& img, const WiaOptions& opt);

// WIA/RVZ layout helpers for hostile fixtures: field offsets and re-hashing after a
// patch so that the change reaches the checks behind the hashes.
void wia_rehash(Bytes& file);
uint64_t rd_be64(const uint8_t* p);
uint32_t rd_be32(const uint8_t* p);
void wr_be32(uint8_t* p, uint32_t v);
void wr_be64(uint8_t* p, uint64_t v);
void wr_le32(uint8_t* p, uint32_t v);
void wr_le64(uint8_t* p, uint64_t v);

// Compression used by the writers (and by hostile fixtures).
Bytes compress(uint32_t method, const Bytes& in, bool zstd_content_size = true);

// An in-memory stream for nod_disc_open_stream; counts closes.
struct MemStream {
  Bytes data;
  int closes = 0;
  NodDiscStream stream();
};

// Writes bytes to a fresh temporary file and returns its path.
std::string write_temp(const Bytes& data, const std::string& suffix);

}  // namespace nodtest
