// GCZ: zlib-compressed fixed-size blocks behind a pointer table and Adler-32 checksums.
#include <zlib.h>

#include <cstring>

#include "internal.h"

namespace nod {

namespace gcz_local {
namespace {

constexpr uint64_t kHeaderSize = 32;
constexpr uint32_t kMagic = 0xB10BC001;
constexpr uint64_t kMaxBlockSize = 64ull << 20;
// Set in a block pointer when the block is stored uncompressed; the other 63 bits are its offset
// in the data area.
constexpr uint64_t kRawBit = 1ull << 63;

// The constructor checks every pointer before any block is read, so that decode can use the tables
// without range tests.
class GczContainer final : public UnitContainer {
 public:
  explicit GczContainer(std::unique_ptr<Stream> stream) : UnitContainer(std::move(stream)) {
    const uint64_t file_size = stream_->size();
    if (file_size < kHeaderSize) fail_format("GCZ: the file is shorter than its header");
    uint8_t h[kHeaderSize];
    stream_->read(0, h, sizeof h);
    if (load_le32(h) != kMagic) fail_format("GCZ: bad magic");
    const uint64_t compressed_size = load_le64(h + 8);
    const uint64_t data_size = load_le64(h + 16);
    block_size_ = load_le32(h + 24);
    const uint64_t blocks = load_le32(h + 28);
    if (block_size_ == 0 || block_size_ > kMaxBlockSize) fail_format("GCZ: invalid block size " + hex(block_size_));
    if (data_size > kMaxDiscSize) fail_format("GCZ: the disc size " + hex(data_size) + " is implausible");
    // Rounds up, so a partial last block counts: 0x9000 bytes in 0x4000-byte blocks make 3. The
    // tests above rule out a division by zero and an overflow of the sum.
    if (blocks != (data_size + block_size_ - 1) / block_size_)
      fail_format("GCZ: the block count " + std::to_string(blocks) + " does not match the disc size " + hex(data_size));
    data_start_ = kHeaderSize + 12 * blocks;  // cannot overflow: blocks < 2^32
    if (data_start_ > file_size) fail_format("GCZ: the block tables run past the end of the file");
    if (!range_inside(data_start_, compressed_size, file_size))
      fail_format("GCZ: the data area runs past the end of the file");
    compressed_size_ = compressed_size;
    disc_size_ = data_size;

    // All the pointers come first, then all the checksums. Their size was held against the file's
    // length above, which bounds this allocation.
    std::vector<uint8_t> tables(size_t(12 * blocks));
    stream_->read(kHeaderSize, tables.data(), tables.size());
    pointers_.resize(size_t(blocks));
    checksums_.resize(size_t(blocks));
    for (uint64_t i = 0; i < blocks; ++i) {
      pointers_[i] = load_le64(tables.data() + 8 * i);
      checksums_[i] = load_le32(tables.data() + 8 * blocks + 4 * i);
    }
    for (uint64_t i = 0; i < blocks; ++i) {
      uint64_t start = pointers_[i] & ~kRawBit;
      // A block's stored length is the gap to the next pointer, so pointers 0 and 0x3000 give
      // block 0 a length of 0x3000; the last block ends at compressed_size.
      uint64_t end = i + 1 < blocks ? pointers_[i + 1] & ~kRawBit : compressed_size;
      if (start > end || end > compressed_size)
        fail_format("GCZ: the pointer of block " + std::to_string(i) + " is out of order or past the data area");
      if (end - start > block_size_) fail_format("GCZ: block " + std::to_string(i) + " is stored larger than a block");
      // decode reads a raw block straight into the unit's buffer, so a shorter one would leave
      // part of it unfilled.
      if ((pointers_[i] & kRawBit) && end - start != block_size_)
        fail_format("GCZ: uncompressed block " + std::to_string(i) + " is not a whole block");
    }
    init_cache(block_size_);
  }

  const char* format() const override { return "GCZ"; }

 protected:
  // The last unit is a whole block too, even if it extends past the end of the disc. With
  // 0x4000-byte blocks, offset 0x9000 falls in unit 2, which starts at 0x8000.
  Unit locate(uint64_t off) const override {
    Unit u;
    u.index = off / block_size_;
    u.start = u.index * block_size_;
    u.size = block_size_;
    u.key = u.index;
    return u;
  }

  void decode(const Unit& u, uint8_t* out) const override {
    const uint64_t i = u.index;
    const uint64_t start = pointers_[i] & ~kRawBit;
    const uint64_t end = i + 1 < pointers_.size() ? pointers_[i + 1] & ~kRawBit : compressed_size_;
    const size_t stored = size_t(end - start);
    const bool raw = (pointers_[i] & kRawBit) != 0;
    std::vector<uint8_t> buf;
    uint8_t* data = out;  // a raw block is read straight into place
    if (!raw) {
      buf.resize(stored);
      data = buf.data();
    }
    stream_->read(data_start_ + start, data, stored);
    // The checksum covers the bytes as stored, so it is tested before inflating.
    uint32_t sum = uint32_t(adler32(adler32(0, nullptr, 0), data, uInt(stored)));
    if (sum != checksums_[i] && !kIgnoreChecksums)
      fail_format("GCZ: block " + std::to_string(i) + " fails its checksum");
    if (!raw) inflate_zlib(data, stored, out, size_t(block_size_), "GCZ block " + std::to_string(i));
  }

 private:
  uint64_t block_size_ = 0;
  uint64_t data_start_ = 0;
  uint64_t compressed_size_ = 0;
  // Kept with kRawBit still set; mask it off before using a value as an offset from data_start_.
  std::vector<uint64_t> pointers_;
  std::vector<uint32_t> checksums_;
};

}  // namespace
}  // namespace gcz_local

std::unique_ptr<Container> open_gcz(std::unique_ptr<Stream> stream) {
  return std::make_unique<gcz_local::GczContainer>(std::move(stream));
}

}  // namespace nod
