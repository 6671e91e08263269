// CISO: fixed-size blocks, all-zero blocks left out, a one-byte-per-block map.
#include <cstring>

#include "internal.h"

namespace nod {

namespace {

constexpr uint64_t kHeaderSize = 0x8000;
constexpr uint32_t kMapSize = 0x7FF8;
constexpr uint64_t kMaxBlockSize = 64ull << 20;
constexpr uint32_t kAbsent = 0xFFFFFFFF;

class CisoContainer final : public Container {
 public:
  explicit CisoContainer(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {
    if (stream_->size() < kHeaderSize) fail_format("CISO: the file is shorter than its 32 KiB header");
    std::vector<uint8_t> head(kHeaderSize);
    stream_->read(0, head.data(), head.size());
    if (std::memcmp(head.data(), "CISO", 4) != 0) fail_format("CISO: bad magic");
    block_size_ = load_le32(head.data() + 4);
    if (block_size_ == 0x18)
      fail(NOD_RESULT_ERR_UNSUPPORTED,
           "CISO: this is the handheld console's CISO format, not a disc image of the console");
    if (block_size_ == 0 || block_size_ % kSector != 0 || block_size_ > kMaxBlockSize)
      fail_format("CISO: invalid block size " + hex(block_size_));
    phys_.assign(kMapSize, kAbsent);
    uint32_t present = 0;
    uint64_t highest_end = 0;
    for (uint32_t b = 0; b < kMapSize; ++b) {
      uint8_t m = head[8 + b];
      if (m > 1) fail_format("CISO: block map entry " + std::to_string(b) + " is neither 0 nor 1");
      if (m == 1) {
        phys_[b] = present++;
        highest_end = (uint64_t(b) + 1) * block_size_;
      }
    }
    if (!range_inside(kHeaderSize, uint64_t(present) * block_size_, stream_->size()))
      fail_format("CISO: the file holds fewer blocks than its map lists");
    // The size is not stored: a disc that fits is reported at the console's full size,
    // anything larger at the end of its last block.
    disc_size_ = highest_end <= kConsoleDiscSize + block_size_ ? kConsoleDiscSize : highest_end;
  }

  const char* format() const override { return "CISO"; }

  void read(uint64_t off, uint8_t* out, size_t len) override {
    while (len > 0) {
      uint64_t b = off / block_size_;
      uint64_t in_block = off % block_size_;
      size_t take = size_t(std::min<uint64_t>(len, block_size_ - in_block));
      if (b >= kMapSize || phys_[b] == kAbsent) {
        std::memset(out, 0, take);
      } else {
        // Present neighbours are stored back to back: read the whole run at once.
        uint64_t first = phys_[b];
        uint64_t next = b + 1;
        while (take < len && next < kMapSize && phys_[next] != kAbsent) {
          take += size_t(std::min<uint64_t>(len - take, block_size_));
          ++next;
        }
        stream_->read(kHeaderSize + first * block_size_ + in_block, out, take);
      }
      out += take;
      off += take;
      len -= take;
    }
  }

 private:
  std::unique_ptr<Stream> stream_;
  uint64_t block_size_ = 0;
  std::vector<uint32_t> phys_;  // physical index of each present block
};

}  // namespace

std::unique_ptr<Container> open_ciso(std::unique_ptr<Stream> stream) {
  return std::make_unique<CisoContainer>(std::move(stream));
}

}  // namespace nod
