// WIA and RVZ: disc ranges ("raw data entries") split into groups, each compressed on
// its own, behind SHA-1-protected headers. RVZ adds Zstandard, small chunks, groups
// stored uncompressed and padding runs stored as generator seeds.
#include <algorithm>
#include <cstring>

#include "internal.h"
#include "padding.h"
#include "doredo/sha1.hpp"

namespace nod {

namespace {

constexpr uint64_t kHeadSize = 0x48;
// The disc struct up to the compressor parameters; the seven parameter bytes after it make up
// kStructFullSize (0xD5 + 7 = 0xDC).
constexpr uint64_t kStructMinSize = 0xD5;
constexpr uint64_t kStructFullSize = 0xDC;
constexpr uint64_t kStructMaxSize = 1 << 20;
constexpr uint32_t kNewestVersion = 0x01000000;
constexpr uint64_t kMaxChunkSize = 256ull << 20;
constexpr uint64_t kStoredHeader = 0x80;  // disc bytes kept in the disc struct

// The values are those stored in the file, and the constructor checks them by range, so their
// order matters.
enum Method : uint32_t { kNone = 0, kPurge = 1, kBzip2 = 2, kLzma = 3, kLzma2 = 4, kZstd = 5 };

// A disc range whose groups lie consecutively in the group table, each covering chunk_size_ bytes
// except perhaps the last.
struct RawEntry {
  uint64_t start;  // rounded down to a sector
  uint64_t end;
  uint32_t first_group;
  uint32_t group_count;
};

// Where one chunk's data lies in the file. Reading it takes up to two steps: decompression if
// compressed is set, then unpacking if packed_size is not 0.
struct Group {
  uint64_t file_offset;
  uint32_t stored_size;  // 0: all zero
  bool compressed;
  uint32_t packed_size;  // RVZ: 0 when not packed
};

// The constructor checks the headers and both tables and throws on the first fault. locate() and
// decode() rely on that: they index groups_ without a check of their own because each entry's
// group numbers and count were verified. Both are const and read only what the constructor filled
// in, plus the stream, which locks its own reads.
class WiaContainer final : public UnitContainer {
 public:
  WiaContainer(std::unique_ptr<Stream> stream, bool rvz) : UnitContainer(std::move(stream)) {
    // Set before any check, because bad() puts name_ into its message.
    name_ = rvz ? "RVZ" : "WIA";
    const uint64_t file_size = stream_->size();
    if (file_size < kHeadSize + kStructMinSize) bad("the file is shorter than its headers");

    uint8_t head[kHeadSize];
    stream_->read(0, head, sizeof head);
    if (std::memcmp(head, rvz ? "RVZ\x01" : "WIA\x01", 4) != 0) bad("bad magic");
    // These 0x34 bytes include the disc struct's own hash at 0x10, so the head's hash covers that
    // one too.
    if (!kIgnoreChecksums && std::memcmp(doredo::Sha1::of(head, 0x34).data(), head + 0x34, 20) != 0)
      bad("the file head's SHA-1 does not match");
    const uint32_t version = load_be32(head + 4), compatible = load_be32(head + 8);
    const uint32_t oldest_readable = rvz ? 0x00030000 : 0x00080000;
    // The file names the oldest reader version that can handle it. A newer file still opens as
    // long as that value is not above kNewestVersion.
    if (kNewestVersion < compatible || version < oldest_readable)
      fail(NOD_RESULT_ERR_UNSUPPORTED,
           std::string(name_) + ": version " + hex(version) + " (compatible " + hex(compatible) + ") is not supported");
    // Catches a truncated file, or one with bytes appended, before any table is read.
    if (load_be64(head + 0x2C) != file_size)
      bad("the file is " + hex(file_size) + " bytes but its head says " + hex(load_be64(head + 0x2C)));
    const uint64_t iso_size = load_be64(head + 0x24);
    if (iso_size <= kStoredHeader || iso_size > kMaxDiscSize) bad("implausible disc size " + hex(iso_size));
    disc_size_ = iso_size;

    // Disc struct: hash all stored bytes, use the known ones, missing ones read as zero.
    const uint64_t struct_size = load_be32(head + 0x0C);
    // The upper bound also limits the allocation below to 1 MiB, whatever the head claims.
    if (struct_size < kStructMinSize || struct_size > kStructMaxSize ||
        !range_inside(kHeadSize, struct_size, file_size))
      bad("invalid disc struct size " + hex(struct_size));
    std::vector<uint8_t> stored_struct(static_cast<size_t>(struct_size));
    stream_->read(kHeadSize, stored_struct.data(), stored_struct.size());
    if (!kIgnoreChecksums &&
        std::memcmp(doredo::Sha1::of(stored_struct.data(), stored_struct.size()).data(), head + 0x10, 20) != 0)
      bad("the disc struct's SHA-1 does not match");
    uint8_t ds[kStructFullSize] = {};
    std::memcpy(ds, stored_struct.data(), size_t(std::min(struct_size, kStructFullSize)));
    const uint32_t param_count = ds[0xD4];
    // The declared parameters must really be stored: a count of 5 needs a struct of at least 0xDA
    // bytes. The limit of 7 matches params_.
    if (param_count > 7 || struct_size < kStructMinSize + param_count) bad("invalid compressor parameter count");
    std::memcpy(params_, ds + 0xD5, 7);

    std::memcpy(disc_head_, ds + 0x10, kStoredHeader);
    const uint32_t disc_type = load_be32(ds);
    if (disc_type == 2)
      fail(NOD_RESULT_ERR_UNSUPPORTED, std::string(name_) + ": images of the later console are not supported");
    // Type 0 is accepted only if the stored disc header has this word at 0x1C, so disc_head_ must
    // be filled before this test.
    if (disc_type != 1 && !(disc_type == 0 && load_be32(disc_head_ + 0x1C) == 0xC2339F3D))
      bad("unknown disc type " + std::to_string(disc_type));

    method_ = load_be32(ds + 4);
    // RVZ excludes kPurge and WIA excludes kZstd.
    const bool method_ok = rvz ? (method_ == kNone || (method_ >= kBzip2 && method_ <= kZstd)) : method_ <= kLzma2;
    if (!method_ok) bad("compression method " + std::to_string(method_) + " is not allowed");
    // params_ is zero-filled, so without this test a missing parameter would reach the
    // decompressor as 0.
    if ((method_ == kLzma && param_count < 5) || (method_ == kLzma2 && param_count < 1))
      bad("the compressor parameters are missing");

    chunk_size_ = load_be32(ds + 0x0C);
    // Both formats take multiples of 2 MiB; RVZ also takes powers of two from 32 KiB up. 0x20000
    // passes for RVZ only, 0x600000 for both, and 0x30000 for neither.
    const bool multiple_of_2m = chunk_size_ != 0 && chunk_size_ % 0x200000 == 0;
    const bool small_pow2 = chunk_size_ >= 0x8000 && chunk_size_ <= 0x200000 && (chunk_size_ & (chunk_size_ - 1)) == 0;
    if (!(multiple_of_2m || (rvz && small_pow2)) || chunk_size_ > kMaxChunkSize)
      bad("invalid chunk size " + hex(chunk_size_));

    if (load_be32(ds + 0x90) != 0)
      fail(NOD_RESULT_ERR_UNSUPPORTED, std::string(name_) + ": partitions of the later console are not supported");

    // Raw data entries. Each non-empty entry spans at least one sector of its own, so
    // their number is bounded by the disc size.
    const uint64_t raw_count = load_be32(ds + 0xB4);
    // Checked before load_table, which allocates 24 bytes per entry from this count.
    if (raw_count > iso_size / kSector + 1) bad("implausible raw data entry count " + std::to_string(raw_count));
    std::vector<uint8_t> raw_table =
        load_table(load_be64(ds + 0xB8), load_be32(ds + 0xC0), raw_count * 24, "raw data table");

    // Group entries: bounded by the sectors of the disc and the entries.
    const uint64_t group_count = load_be32(ds + 0xC4);
    // An entry may end in a partly filled chunk, hence the extra raw_count on top of the sectors.
    if (group_count > iso_size / kSector + raw_count + 1) bad("implausible group count " + std::to_string(group_count));
    const uint64_t group_entry_size = rvz ? 12 : 8;
    std::vector<uint8_t> group_table =
        load_table(load_be64(ds + 0xC8), load_be32(ds + 0xD0), group_count * group_entry_size, "group table");

    groups_.resize(size_t(group_count));
    // Leaves room for data that grew when compressed, yet keeps a bad entry from making decode()
    // allocate far more than a chunk.
    const uint64_t stored_cap = 2 * chunk_size_ + 0x10000;
    for (uint64_t i = 0; i < group_count; ++i) {
      const uint8_t* e = group_table.data() + i * group_entry_size;
      Group& g = groups_[i];
      // Offsets are stored divided by four, so a word of 0x1000 means file offset 0x4000.
      g.file_offset = uint64_t(load_be32(e)) * 4;
      uint32_t size_word = load_be32(e + 4);
      // RVZ marks each group in the top bit of its size word: 0x80001234 is 0x1234 compressed
      // bytes. In WIA the file's method decides for every group.
      g.compressed = rvz ? (size_word & 0x80000000u) != 0 : method_ != kNone;
      g.stored_size = rvz ? size_word & 0x7FFFFFFFu : size_word;
      g.packed_size = rvz ? load_be32(e + 8) : 0;
      // An all-zero group has no data in the file, so its offset and packed size are neither
      // checked nor used.
      if (g.stored_size == 0) continue;
      if (rvz && method_ == kNone && g.compressed)
        bad("group " + std::to_string(i) + " is marked compressed in an uncompressed file");
      if (g.stored_size > stored_cap || !range_inside(g.file_offset, g.stored_size, file_size))
        bad("group " + std::to_string(i) + " lies outside the file");
      if (g.packed_size > 2 * chunk_size_) bad("group " + std::to_string(i) + " has an implausible packed size");
    }

    for (uint64_t i = 0; i < raw_count; ++i) {
      const uint8_t* e = raw_table.data() + i * 24;
      const uint64_t offset = load_be64(e), size = load_be64(e + 8);
      const uint32_t first = load_be32(e + 16), count = load_be32(e + 20);
      if (size == 0) continue;
      if (!range_inside(offset, size, iso_size))
        bad("raw data entry " + std::to_string(i) + " runs past the disc size");
      // Only the start is rounded, and the end stays exact: offset 0x80 with size 0x4FF80 becomes
      // 0 to 0x50000. Group boundaries count from the rounded start.
      RawEntry r{offset - offset % kSector, offset + size, first, count};
      if (uint64_t(first) + count > group_count)
        bad("raw data entry " + std::to_string(i) + " names groups past the group table");
      // The count must be the length divided by the chunk size, rounded up: 0x50000 bytes in
      // chunks of 0x20000 need 3. This keeps the index computed in locate() within the entry's own
      // groups.
      if (count != (r.end - r.start + chunk_size_ - 1) / chunk_size_)
        bad("raw data entry " + std::to_string(i) + " has the wrong number of groups");
      raws_.push_back(r);
    }
    // locate() searches by start, so the order is required. Once sorted, comparing neighbours is
    // enough to find an overlap, including one made by rounding a start down.
    std::sort(raws_.begin(), raws_.end(), [](const RawEntry& a, const RawEntry& b) { return a.start < b.start; });
    for (size_t i = 1; i < raws_.size(); ++i)
      if (raws_[i].start < raws_[i - 1].end) bad("raw data entries overlap");
    init_cache(chunk_size_);
  }

  const char* format() const override { return name_; }

 protected:
  // Finds the first entry that starts after off and steps back one. With an entry from 0 to
  // 0x50000 and chunks of 0x20000, offset 0x45000 gives k = 2: a unit at 0x40000, cut to 0x10000
  // bytes by the entry's end.
  Unit locate(uint64_t off) const override {
    auto it =
        std::upper_bound(raws_.begin(), raws_.end(), off, [](uint64_t o, const RawEntry& r) { return o < r.start; });
    if (it == raws_.begin() || off >= (it - 1)->end) bad("disc offset " + hex(off) + " is covered by no data entry");
    const RawEntry& r = *(it - 1);
    const uint64_t k = (off - r.start) / chunk_size_;
    Unit u;
    u.start = r.start + k * chunk_size_;
    u.size = std::min(chunk_size_, r.end - u.start);
    // Entries do not overlap, so a unit's start identifies it in the cache.
    u.key = u.start;
    u.index = r.first_group + k;
    // The disc's first bytes live in the disc struct, so that group is always decoded.
    u.zero = groups_[u.index].stored_size == 0 && u.start >= kStoredHeader;
    return u;
  }

  // Fills out with exactly u.size bytes or throws. The forms are all zero, stored as is,
  // compressed, packed, or packed and then compressed; the last is undone in reverse,
  // decompressing to packed_size bytes before unpack() runs.
  void decode(const Unit& u, uint8_t* out) const override {
    const Group& g = groups_[u.index];
    const size_t len = size_t(u.size);
    const std::string what = std::string(name_) + " group " + std::to_string(u.index);
    if (g.stored_size == 0) {
      std::memset(out, 0, len);
    } else if (!g.compressed && g.packed_size == 0) {
      // Nothing later would notice a difference here, as the bytes go straight into the caller's
      // buffer.
      if (g.stored_size != len) bad(what + ": stored size does not match the group's length");
      stream_->read(g.file_offset, out, len);
    } else {
      std::vector<uint8_t> stored(g.stored_size);
      stream_->read(g.file_offset, stored.data(), stored.size());
      if (g.packed_size == 0) {
        decompress(stored.data(), stored.size(), out, len, what);
      } else {
        std::vector<uint8_t> packed;
        const uint8_t* p = stored.data();
        if (g.compressed) {
          packed.resize(g.packed_size);
          decompress(stored.data(), stored.size(), packed.data(), packed.size(), what);
          p = packed.data();
        } else if (g.stored_size != g.packed_size) {
          bad(what + ": stored size does not match the packed size");
        }
        unpack(p, g.packed_size, out, len, u.start, what);
      }
    }
    // Done last, so the header bytes from the disc struct replace whatever the group held there,
    // including the zeros of an empty group.
    if (u.start < kStoredHeader) {
      const uint64_t n = std::min<uint64_t>(kStoredHeader - u.start, len);
      std::memcpy(out, disc_head_ + u.start, size_t(n));
    }
  }

 private:
  [[noreturn]] void bad(const std::string& why) const { fail_format(std::string(name_) + ": " + why); }

  // Must yield exactly out_len bytes. The kNone case serves the tables: uncompressed groups are
  // read or unpacked by decode() without coming here.
  void decompress(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, const std::string& what) const {
    switch (method_) {
      case kNone:
        if (in_len != out_len) bad(what + ": stored size does not match the expected length");
        if (out_len > 0) std::memcpy(out, in, out_len);  // an empty table has no buffer
        return;
      case kPurge: decode_purge(in, in_len, out, out_len, what); return;
      case kBzip2: decompress_bzip2(in, in_len, out, out_len, what); return;
      case kLzma: decompress_lzma(params_, in, in_len, out, out_len, what); return;
      case kLzma2: decompress_lzma2(params_[0], in, in_len, out, out_len, what); return;
      case kZstd: decompress_zstd(in, in_len, out, out_len, what); return;
    }
    bad(what + ": unknown compression method");
  }

  // Tables are compressed with the file's own method, so method_ and params_ must be set before
  // the first call. The stored size is bounded by the file; the expected size must be bounded by
  // the caller.
  std::vector<uint8_t> load_table(uint64_t offset, uint64_t stored, uint64_t expected, const char* what) const {
    if (!range_inside(offset, stored, stream_->size())) bad(std::string("the ") + what + " lies outside the file");
    std::vector<uint8_t> in(static_cast<size_t>(stored)), out(static_cast<size_t>(expected));
    stream_->read(offset, in.data(), in.size());
    decompress(in.data(), in.size(), out.data(), out.size(), std::string(name_) + " " + what);
    return out;
  }

  // A packed stream: literal runs and padding runs stored as generator seeds.
  void unpack(const uint8_t* in, size_t in_len, uint8_t* out, size_t out_len, uint64_t disc_off,
              const std::string& what) const {
    size_t pos = 0, done = 0;
    PaddingGenerator gen;
    // Each run begins with a big-endian word: the top bit selects padding, the other 31 bits give
    // the output length. A word of 0x80000200 is followed by 68 seed bytes and produces 0x200
    // bytes.
    while (pos < in_len) {
      if (in_len - pos < 4) bad(what + ": truncated packed run header");
      const uint32_t h = load_be32(in + pos);
      const size_t n = h & 0x7FFFFFFFu;
      pos += 4;
      // done never exceeds out_len, so the subtraction cannot wrap; comparing done + n instead
      // could overflow where size_t is 32 bits.
      if (n > out_len - done) bad(what + ": packed run runs past the end of the group");
      if (h & 0x80000000u) {
        if (in_len - pos < 4 * PaddingGenerator::kSeedWords) bad(what + ": truncated padding seed");
        uint32_t seed[PaddingGenerator::kSeedWords];
        for (size_t i = 0; i < PaddingGenerator::kSeedWords; ++i) seed[i] = load_be32(in + pos + 4 * i);
        pos += 4 * PaddingGenerator::kSeedWords;
        // The generator's position follows the disc offset, not the run: in a group at 0x20000
        // with 0x8100 bytes done, 32 KiB sectors give a skip of 0x100.
        gen.start(seed, (disc_off + done) % kSector);
        gen.generate(out + done, n);
      } else {
        if (n > in_len - pos) bad(what + ": truncated literal run");
        std::memcpy(out + done, in + pos, n);
        pos += n;
      }
      done += n;
    }
    // A short stream would otherwise leave the tail of the caller's buffer unwritten.
    if (done != out_len) bad(what + ": packed runs do not fill the group");
  }

  const char* name_;
  uint32_t method_ = 0;
  uint8_t params_[7] = {};
  uint64_t chunk_size_ = 0;
  // Laid over the decoded data of the unit at disc offset 0.
  uint8_t disc_head_[kStoredHeader] = {};
  // Non-empty entries only, sorted by start and free of overlap.
  std::vector<RawEntry> raws_;
  // In the file's table order, since the entries refer to groups by index.
  std::vector<Group> groups_;
};

}  // namespace

// Takes ownership of the stream; a file that fails the checks throws from here, and the stream is
// destroyed with it.
std::unique_ptr<Container> open_wia(std::unique_ptr<Stream> stream, bool rvz) {
  return std::make_unique<WiaContainer>(std::move(stream), rvz);
}

}  // namespace nod
