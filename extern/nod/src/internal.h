// Shared pieces of the image readers: errors, the image stream, the
// container interface and the decoded-block cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "nod.h"

namespace nod {

// Readers throw Error; the C interface turns it into a result code and the thread's
// message.
class Error : public std::exception {
 public:
  Error(NodResult code, std::string message) : code_(code), message_(std::move(message)) {}
  NodResult code() const { return code_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  NodResult code_;
  std::string message_;
};

[[noreturn]] void fail(NodResult code, std::string message);
// A format failure of an image that was recognised as one: it is damaged, and the message
// says so first, so that a reader's caller can pass it on as it is. A file that is no
// disc image at all fails with its own message instead.
[[noreturn]] inline void fail_format(std::string message) {
  fail(NOD_RESULT_ERR_FORMAT, "damaged image: " + std::move(message));
}

// The image formats' words, in the product's one byte-order header.
using doredo::load_be16;
using doredo::load_be32;
using doredo::load_be64;
using doredo::load_le32;
using doredo::load_le64;

// True when [off, off + len) lies inside [0, size), without overflow.
inline bool range_inside(uint64_t off, uint64_t len, uint64_t size) { return off <= size && len <= size - off; }

std::string hex(uint64_t v);

// Limits that bound every allocation driven by numbers read from an image.
inline constexpr uint64_t kMaxDiscSize = 16ull << 30;  // far above any disc of the family
inline constexpr uint64_t kConsoleDiscSize = 0x57058000;
inline constexpr uint64_t kSector = 0x8000;

// The image file. Reads are serialised: a caller-supplied stream is usually one file
// position shared by everything.
class Stream {
 public:
  virtual ~Stream() = default;
  uint64_t size() const { return size_; }
  // Reads exactly len bytes at off; a range past the end or a short read is an error.
  void read(uint64_t off, void* buf, size_t len);

 protected:
  // Up to len bytes at off; fewer only at the end; negative on error.
  virtual int64_t read_some(uint64_t off, void* buf, size_t len) = 0;
  uint64_t size_ = 0;

 private:
  std::mutex mutex_;
};

// Takes ownership of the caller's stream (closing it also when this throws).
std::unique_ptr<Stream> make_callback_stream(const NodDiscStream& s);
std::unique_ptr<Stream> open_file_stream(const char* path);

// A disc image in some container: random access to the plain disc bytes.
class Container {
 public:
  virtual ~Container() = default;
  virtual const char* format() const = 0;
  uint64_t disc_size() const { return disc_size_; }
  // Fills out with disc bytes [off, off + len), which must lie inside disc_size().
  // Safe to call from several threads at once.
  virtual void read(uint64_t off, uint8_t* out, size_t len) = 0;

 protected:
  uint64_t disc_size_ = 0;
};

std::unique_ptr<Container> open_container(std::unique_ptr<Stream> stream);
std::unique_ptr<Container> open_plain(std::unique_ptr<Stream> stream);
std::unique_ptr<Container> open_ciso(std::unique_ptr<Stream> stream);
std::unique_ptr<Container> open_gcz(std::unique_ptr<Stream> stream);
std::unique_ptr<Container> open_wia(std::unique_ptr<Stream> stream, bool rvz);

struct Block {
  explicit Block(size_t n) : data(new uint8_t[n]), size(n) {}
  std::unique_ptr<uint8_t[]> data;
  size_t size;
};

// A small LRU of decoded blocks, shared by every handle of one disc: a file's handle
// is short-lived, while neighbouring files share blocks.
class BlockCache {
 public:
  explicit BlockCache(size_t capacity) : capacity_(capacity ? capacity : 1) {}
  std::shared_ptr<const Block> get(uint64_t key);
  void put(uint64_t key, std::shared_ptr<const Block> block);

 private:
  struct Entry {
    uint64_t key;
    uint64_t used;
    std::shared_ptr<const Block> block;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  size_t capacity_;
  uint64_t clock_ = 0;
};

// Cache capacity for blocks of a given size: about 32 MiB, between 1 and 32 blocks.
size_t cache_capacity_for(uint64_t block_size);

// A container whose disc bytes come in separately decoded units (blocks or groups).
class UnitContainer : public Container {
 public:
  void read(uint64_t off, uint8_t* out, size_t len) override;

 protected:
  struct Unit {
    uint64_t start = 0;  // disc offset of the unit's first byte
    uint64_t size = 0;  // decoded length
    uint64_t key = 0;  // cache key
    bool zero = false;  // all zero, nothing stored
    uint64_t index = 0;  // the format's own unit number
    uint64_t aux = 0;
  };
  explicit UnitContainer(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}
  void init_cache(uint64_t unit_size) { cache_ = std::make_unique<BlockCache>(cache_capacity_for(unit_size)); }
  // The unit holding disc offset off (< disc size).
  virtual Unit locate(uint64_t off) const = 0;
  // Decodes exactly u.size bytes into out.
  virtual void decode(const Unit& u, uint8_t* out) const = 0;

  std::unique_ptr<Stream> stream_;

 private:
  std::unique_ptr<BlockCache> cache_;
};

// Decompressors. Each takes the whole stored stream and must produce exactly out_len
// bytes from exactly in_len bytes; anything else is a format error naming `what`.
void inflate_zlib(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what);
void decompress_bzip2(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what);
// props: the 5 LZMA parameter bytes (lc/lp/pb byte, le u32 dictionary size).
void decompress_lzma(const uint8_t props[5], const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len,
                     const std::string& what);
// prop: the LZMA2 dictionary byte.
void decompress_lzma2(uint8_t prop, const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len,
                      const std::string& what);
void decompress_zstd(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what);
// WIA's zero-run eliminator.
void decode_purge(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what);

// True when a checksum that does not match may be ignored (fuzzing builds only, so
// that mutated inputs reach the code behind the checks).
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr bool kIgnoreChecksums = true;
#else
inline constexpr bool kIgnoreChecksums = false;
#endif

}  // namespace nod
