/*
 * Lays out a sparse disc image in memory and encodes it as CISO, GCZ, WIA or RVZ bytes.
 * build_image fills the extents, padding ranges and file lists, and the writers then pull blocks
 * through Image::read, which computes padding on demand. That read and the RVZ packer both take
 * their seeds from console_seed, so they agree on what counts as padding. The LZMA settings used
 * for compression are repeated as property bytes in the WIA disc struct, so the two must change
 * together. The WIA hashes are computed last and have to be renewed after a later patch to the
 * headers.
 */
#include "support/disc_image_fixture.h"

#include <bzlib.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "padding.h"
#include "doredo/sha1.hpp"

namespace nodtest {

uint32_t rd_be32(const uint8_t* p) {
  // The bytes are widened before shifting because a plain p[0] << 24 would be done in signed int
  // and overflow for bytes from 0x80 up.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint64_t rd_be64(const uint8_t* p) { return (uint64_t(rd_be32(p)) << 32) | rd_be32(p + 4); }
void wr_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
void wr_be64(uint8_t* p, uint64_t v) {
  wr_be32(p, uint32_t(v >> 32));
  wr_be32(p + 4, uint32_t(v));
}
void wr_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void wr_le64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

namespace {

constexpr uint64_t kSector = 0x8000;

// Repeatable noise from a 32-bit xorshift generator: the same n and seed give the same bytes, so
// twins and expected contents can be rebuilt. The + 1 gives seed 0 a starting state of 1, since a
// zero state would stay zero through every shift and yield only zeros.
Bytes random_bytes(size_t n, uint32_t seed) {
  Bytes b(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = uint8_t(x >> 7);
  }
  return b;
}

Bytes text_bytes(const std::string& line, size_t repeat) {
  Bytes b;
  for (size_t i = 0; i < repeat; ++i) b.insert(b.end(), line.begin(), line.end());
  return b;
}

// One file or folder of the tree. A folder uses children and leaves data and offset unset; a file
// uses data and its absolute disc offset.
struct Node {
  std::string name;
  bool dir = false;
  std::vector<Node> children;
  Bytes data;
  uint64_t offset = 0;
};

Node file(std::string name, uint64_t offset, Bytes data) {
  Node n;
  n.name = std::move(name);
  n.offset = offset;
  n.data = std::move(data);
  return n;
}

Node dir(std::string name, std::vector<Node> children) {
  Node n;
  n.name = std::move(name);
  n.dir = true;
  n.children = std::move(children);
  return n;
}

// Serialises a tree depth first into 12-byte entries and a separate pool of NUL-terminated names,
// and records the same entries, files and extents in img. The root is not handled by add: the
// caller reserves its entry and empty name first, so the first child gets index 1.
struct FstBuilder {
  Bytes entries, names;
  Image* img;

  uint32_t count() const { return uint32_t(entries.size() / 12); }

  uint32_t add_name(const std::string& n) {
    uint32_t off = uint32_t(names.size());
    names.insert(names.end(), n.begin(), n.end());
    names.push_back(0);
    return off;
  }

  void add(const Node& n, uint32_t parent, const std::string& parent_path) {
    const uint32_t index = count();
    // The slot is reserved before the children are visited, so a folder's entry precedes its
    // contents and index stays valid as the table grows.
    entries.resize(entries.size() + 12);
    uint8_t* e;
    const uint32_t name_off = add_name(n.name);
    const std::string path = parent_path.empty() ? n.name : parent_path + "/" + n.name;
    if (n.dir) {
      const size_t at = img->entries.size();
      img->entries.push_back({index, n.name, true, 0});
      for (const Node& c : n.children) add(c, index, path);
      // The pointer is taken only now because the recursive calls resize entries and may move its
      // storage.
      e = entries.data() + 12 * index;
      e[0] = 1;
      wr_be32(e + 4, parent);
      // A folder's second word is the index just past its last descendant, known only after the
      // recursion. In the tiny tree, d has index 2 and its contents take 3 to 6, so it stores 7;
      // the empty folder at index 7 stores 8.
      wr_be32(e + 8, count());
      img->entries[at].size = count();
    } else {
      e = entries.data() + 12 * index;
      e[0] = 0;
      wr_be32(e + 4, uint32_t(n.offset));
      wr_be32(e + 8, uint32_t(n.data.size()));
      img->entries.push_back({index, n.name, false, uint32_t(n.data.size())});
      img->files.push_back({index, path, n.offset, n.data});
      // Extents are keyed by offset, and an empty file may share its offset with another file, as
      // empty.dat and deep.txt do at 0x30000. Leaving empty files out keeps them from replacing
      // real data.
      if (!n.data.empty()) img->extents[n.offset] = n.data;
    }
    // The name offset has 24 bits here, since the entry's first byte is the folder flag.
    e[1] = uint8_t(name_off >> 16);
    e[2] = uint8_t(name_off >> 8);
    e[3] = uint8_t(name_off);
  }
};

}  // namespace

// The game code must have at least four characters. They are mixed into one key, which for "TSTE"
// (54 53 54 45) and disc 0 is 0x545399A7: the third byte, the second, 45 + 54 = 99 and 54 + 53 =
// A7. Key and sector then start a linear congruential generator that supplies the seed words.
void console_seed(const std::string& g, uint8_t disc_num, uint32_t sector, uint32_t seed[17]) {
  const uint8_t* c = reinterpret_cast<const uint8_t*>(g.data());
  uint32_t key = (uint32_t(c[2]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t((c[3] + c[2]) & 0xFF) << 8) |
                 uint32_t((c[0] + c[1]) & 0xFF);
  key ^= disc_num;
  uint32_t x = (key * 0x260BCD5u) ^ (sector * 0x1EF29123u);
  for (int i = 0; i < 17; ++i) {
    uint32_t w = 0;
    for (int b = 0; b < 32; ++b) {
      x = x * 0x5D588B65u + 1;
      // Each step contributes its top bit, shifted in from above, so after 32 steps the first bit
      // drawn is the lowest bit of the word.
      w = (w >> 1) | (x & 0x80000000u);
    }
    seed[i] = w;
  }
  // The last word is folded with the first and with its own value from before this line, so it has
  // to come after the loop.
  seed[16] ^= (seed[0] >> 9) ^ (seed[16] << 23);
}

// Zeros are laid down first, then the overlapping part of each extent, then padding, so whatever
// no range covers reads as zero. Bytes past the image's end also read as zero rather than failing,
// so callers that need exact sizes must clip the length themselves.
void Image::read(uint64_t off, uint8_t* out, size_t len) const {
  std::memset(out, 0, len);
  const uint64_t end = off + len;
  for (const auto& [pos, data] : extents) {
    const uint64_t lo = std::max(off, pos), hi = std::min(end, pos + data.size());
    if (lo < hi) std::memcpy(out + (lo - off), data.data() + (lo - pos), size_t(hi - lo));
  }
  nod::PaddingGenerator gen;
  for (const auto& [pb, pe] : padding) {
    uint64_t lo = std::max(off, pb);
    const uint64_t hi = std::min(end, pe);
    while (lo < hi) {
      const uint64_t sector = lo / kSector;
      // Padding is produced at most one sector at a time because the seed changes with the sector
      // number.
      const uint64_t n = std::min(hi, (sector + 1) * kSector) - lo;
      uint32_t seed[17];
      console_seed(game_code, disc_num, uint32_t(sector), seed);
      // Starting the generator at the offset within the sector makes a read that begins mid-sector
      // return the same bytes as a read of the whole sector.
      gen.start(seed, lo % kSector);
      gen.generate(out + (lo - off), size_t(n));
      lo += n;
    }
  }
}

Bytes Image::bytes(uint64_t off, uint64_t len) const {
  Bytes b(static_cast<size_t>(len));
  read(off, b.data(), b.size());
  return b;
}

// The caller's files as a tree: folders in the order their first file names them.
static Node tree_of(const std::vector<std::pair<std::string, Bytes>>& files) {
  Node root = dir("", {});
  for (const auto& [path, data] : files) {
    Node* at = &root;
    size_t from = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', from)) {
      const std::string part = path.substr(from, slash - from);
      from = slash + 1;
      // Only folders are matched, so a file with the same name as a path component is not
      // descended into.
      auto it = std::find_if(at->children.begin(), at->children.end(),
                             [&](const Node& n) { return n.dir && n.name == part; });
      if (it == at->children.end()) {
        at->children.push_back(dir(part, {}));
        it = at->children.end() - 1;
      }
      // Moving down is done after the push_back, which may relocate the children; the iterator was
      // renewed from end() in that case.
      at = &*it;
    }
    at->children.push_back(file(path.substr(from), 0, data));
  }
  return root;
}

// Gives every file of the tree its place from `at` on, 32-byte aligned; returns the end.
static uint64_t place(Node& n, uint64_t at) {
  if (!n.dir) {
    n.offset = at;
    // With at = 0x20000, a file of 5 bytes makes the next one start at 0x20020. An empty file at
    // an aligned position leaves it unchanged, so the next file shares its offset.
    return (at + n.data.size() + 31) & ~uint64_t(31);
  }
  for (Node& c : n.children) at = place(c, at);
  return at;
}

Image build_image(const ImageOptions& opt) {
  const bool own = !opt.files.empty();
  if (!own && (opt.size < (opt.tiny ? 0x20000 : 0x300000) || opt.size % kSector != 0))
    throw std::invalid_argument("image size");
  if (!opt.game_id.empty() && opt.game_id.size() != 6) throw std::invalid_argument("game id");
  Image img;
  img.size = opt.size;
  // The image's code must equal the one in the boot header, because padding seeds are derived from
  // it. With a full game id, the first four characters are therefore used here too.
  img.game_code = opt.game_id.empty() ? opt.game_code : opt.game_id.substr(0, 4);
  img.disc_num = opt.disc_num;

  const uint64_t dol_off = 0x4000;
  uint64_t fst_off = 0x6000;

  // Main executable: one text and one data section.
  img.dol.assign(0x400, 0);
  // The header's fields describe the layout of these 0x400 bytes: text at 0x100 for 0x200 bytes,
  // then data at 0x300 for 0x100 bytes. The 0x300 random bytes copied in below fill both sections
  // exactly.
  wr_be32(img.dol.data() + 0x00, 0x100);
  wr_be32(img.dol.data() + 0x48, 0x80003100);
  wr_be32(img.dol.data() + 0x90, 0x200);
  wr_be32(img.dol.data() + 0x1C, 0x300);
  wr_be32(img.dol.data() + 0x64, 0x80010000);
  wr_be32(img.dol.data() + 0xAC, 0x100);
  wr_be32(img.dol.data() + 0xD8, 0x80020000);
  wr_be32(img.dol.data() + 0xDC, 0x1000);
  wr_be32(img.dol.data() + 0xE0, 0x80003100);
  Bytes code = random_bytes(0x300, 7);
  std::copy(code.begin(), code.end(), img.dol.begin() + 0x100);
  if (!opt.dol.empty()) img.dol = opt.dol;
  // The file table moves up only for a large executable. The built-in one ends at 0x4400 and keeps
  // the table at 0x6000, while one of 0x3000 bytes ends at 0x7000 and puts it there.
  fst_off = std::max<uint64_t>(fst_off, (dol_off + img.dol.size() + 0xFF) & ~uint64_t(0xFF));

  if (opt.size < (opt.tiny ? 0x20000 : 0x300000) || opt.size % kSector != 0) throw std::invalid_argument("image size");

  const Bytes twin = random_bytes(0x20000, 42);
  const Node tiny_root = dir("", {
                                     file("a.txt", 0x10000, text_bytes("tiny\n", 0x40)),
                                     dir("d",
                                         {
                                             file("b.bin", 0x10400, random_bytes(0x200, 11)),
                                             dir("e", {file("c.bin", 0x18000, random_bytes(0x1000, 12))}),
                                             file("z.dat", 0x19000, {}),
                                         }),
                                     dir("empty", {}),
                                 });
  // The offsets of the built-in tree are chosen for edge cases. The twins fill 0x20000 bytes each
  // on matching boundaries, tail.bin starts at the very byte where big.bin ends, and last.bin
  // starts 0x100 bytes into the final sector. The size minimum of 0x300000 keeps last.bin clear of
  // tail.bin, which ends at 0x2499AB.
  Node root =
      own ? tree_of(opt.files)
      : opt.tiny
          ? tiny_root
          : dir("", {
                        file("opening.bnr", 0x10000, random_bytes(0x1960, 1)),
                        dir("data",
                            {
                                file("a.bin", 0x18000, random_bytes(0x12345, 2)),
                                file("empty.dat", 0x30000, {}),
                                dir("sub", {file("deep.txt", 0x30000, text_bytes("hello from deep inside\n", 23))}),
                                dir("Sub2", {}),
                            }),
                        dir("empty", {}),
                        file("twin1.bin", 0x40000, twin),
                        file("twin2.bin", 0x60000, twin),
                        file("zeros.bin", 0x80000, Bytes(0x40000, 0)),
                        file("big.bin", 0x1F8000, random_bytes(0x51234, 3)),
                        file("tail.bin", 0x1F8000 + 0x51234, random_bytes(0x777, 4)),
                        file("last.bin", opt.size - 0x7F00, random_bytes(0x1000, 5)),
                    });

  if (own) {
    // The table's size does not depend on the files' places: measure it, then lay out.
    Image scratch;
    // The dry run writes into a scratch image because add also appends to the image's lists; run
    // on img, it would leave every file and entry recorded twice. Its offsets are still zero, but
    // only the lengths of the entries and names are used.
    FstBuilder measure;
    measure.img = &scratch;
    measure.entries.resize(12);
    measure.add_name("");
    for (const Node& c : root.children) measure.add(c, 0, "");
    const uint64_t fst_size = measure.entries.size() + measure.names.size();
    // Files start on the first sector boundary after the table, and place must run before the real
    // table is built below, since add copies the offsets.
    const uint64_t end = place(root, (fst_off + fst_size + kSector - 1) & ~(kSector - 1));
    img.size = std::max<uint64_t>(std::max<uint64_t>(opt.size, 0x20000), (end + kSector - 1) & ~(kSector - 1));
  }

  FstBuilder fb;
  fb.img = &img;
  fb.entries.resize(12);
  fb.add_name("");  // the root's name offset points at an empty name
  fb.entries[0] = 1;
  for (const Node& c : root.children) fb.add(c, 0, "");
  wr_be32(fb.entries.data() + 8, fb.count());
  img.fst = fb.entries;
  // The names directly follow the entries, so the name offsets stored in the entries count from
  // the end of the entry array.
  img.fst.insert(img.fst.end(), fb.names.begin(), fb.names.end());

  img.boot.assign(0x440, 0);
  // The four-character code and fixed maker are written first, and a full game id then overwrites
  // all six bytes.
  std::memcpy(img.boot.data(), opt.game_code.data(), 4);
  std::memcpy(img.boot.data() + 4, "ZZ", 2);
  if (!opt.game_id.empty()) std::memcpy(img.boot.data(), opt.game_id.data(), 6);
  img.boot[6] = opt.disc_num;
  img.boot[7] = 1;  // version
  img.boot[8] = 1;  // audio streaming
  img.boot[9] = 0x0A;  // stream buffer size
  wr_be32(img.boot.data() + 0x1C, 0xC2339F3D);
  const char* title = "NOD TEST DISC";
  std::memcpy(img.boot.data() + 0x20, title, std::strlen(title));
  wr_be32(img.boot.data() + 0x420, uint32_t(dol_off));
  wr_be32(img.boot.data() + 0x424, uint32_t(fst_off));
  wr_be32(img.boot.data() + 0x428, uint32_t(img.fst.size()));
  wr_be32(img.boot.data() + 0x42C, uint32_t(img.fst.size()));

  img.bi2.assign(0x2000, 0);
  wr_be32(img.bi2.data() + 0x04, 0x01800000);
  wr_be32(img.bi2.data() + 0x18, 1);

  img.apploader.assign(0x20, 0);
  std::memcpy(img.apploader.data(), "2001/01/01", 10);
  wr_be32(img.apploader.data() + 0x10, 0x81200000);
  wr_be32(img.apploader.data() + 0x14, 0x100);
  // The sizes at 0x14 and 0x18 add up to 0x120, the number of random bytes appended after the
  // 0x20-byte header.
  wr_be32(img.apploader.data() + 0x18, 0x20);
  Bytes app = random_bytes(0x120, 9);
  img.apploader.insert(img.apploader.end(), app.begin(), app.end());

  img.extents[0] = img.boot;
  img.extents[0x440] = img.bi2;
  img.extents[0x2440] = img.apploader;
  img.extents[dol_off] = img.dol;
  img.extents[fst_off] = img.fst;

  if (opt.padding) {
    // Padding from each file's end to the next file's start, and to the disc's end.
    std::vector<std::pair<uint64_t, uint64_t>> used;
    // Empty files are left out because they occupy no bytes and would split or duplicate a gap.
    // The area before the first file gets no padding and reads as zero where no extent lies.
    for (const auto& f : img.files)
      if (!f.data.empty()) used.push_back({f.offset, f.offset + f.data.size()});
    std::sort(used.begin(), used.end());
    for (size_t i = 0; i < used.size(); ++i) {
      // The last file's gap runs to the disc's end. Files that touch, such as big.bin and
      // tail.bin, give no range because the end equals the next start.
      const uint64_t next = i + 1 < used.size() ? used[i + 1].first : img.size;
      if (used[i].second < next) img.padding.push_back({used[i].second, next});
    }
  }
  return img;
}

Bytes with_patch(Bytes img, uint64_t off, const Bytes& patch) {
  // A patch that reaches past the end lengthens the image, with zeros in any gap before it. The
  // image is taken by value, so the caller's copy is unchanged.
  if (img.size() < off + patch.size()) img.resize(size_t(off + patch.size()));
  std::copy(patch.begin(), patch.end(), img.begin() + off);
  return img;
}

// ---- CISO and GCZ --------------------------------------------------------------------

Bytes write_ciso(const Image& img, uint32_t block_size) {
  // The block map starts at byte 8 of this 0x8000-byte header with one byte per block, so
  // block_size must be large enough for the image to need at most 0x7FF8 blocks.
  Bytes out(0x8000, 0);
  std::memcpy(out.data(), "CISO", 4);
  wr_le32(out.data() + 4, block_size);
  const uint64_t blocks = (img.size + block_size - 1) / block_size;
  Bytes block(block_size);
  for (uint64_t b = 0; b < blocks; ++b) {
    const uint64_t off = b * block_size;
    // Image::read clears only the length it is asked for, so without this fill a short last block
    // would keep the tail of the block before it.
    std::fill(block.begin(), block.end(), 0);
    img.read(off, block.data(), size_t(std::min<uint64_t>(block_size, img.size - off)));
    if (std::all_of(block.begin(), block.end(), [](uint8_t v) { return v == 0; })) continue;
    // Stored blocks follow one another in map order. A block of zeros leaves its map byte at 0 and
    // takes no space in the file.
    out[8 + b] = 1;
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

Bytes write_gcz(const Image& img, uint32_t block_size) {
  const uint64_t blocks = (img.size + block_size - 1) / block_size;
  std::vector<uint64_t> pointers;
  std::vector<uint32_t> sums;
  Bytes data, block(block_size), packed(compressBound(block_size)), zero_block;
  for (uint64_t b = 0; b < blocks; ++b) {
    const uint64_t off = b * block_size;
    std::fill(block.begin(), block.end(), 0);
    img.read(off, block.data(), size_t(std::min<uint64_t>(block_size, img.size - off)));
    // Empty blocks all compress alike: do it once (mostly-empty full-size discs).
    const bool zero = std::all_of(block.begin(), block.end(), [](uint8_t v) { return v == 0; });
    uLongf len = uLongf(packed.size());
    // zero_block stays empty until the first zero block has been compressed, and later ones copy
    // that result. Padding the short last block to full size keeps the reuse valid for it too.
    if (zero && !zero_block.empty()) {
      len = uLongf(zero_block.size());
      std::copy(zero_block.begin(), zero_block.end(), packed.begin());
    } else {
      if (compress2(packed.data(), &len, block.data(), block_size, 6) != Z_OK) throw std::runtime_error("zlib");
      if (zero) zero_block.assign(packed.begin(), packed.begin() + len);
    }
    // A block that does not shrink is stored as it is, and bit 63 of its pointer says so. The
    // checksum covers the bytes as stored, compressed or raw, not the original block.
    const bool raw = len >= block_size;
    const uint8_t* stored = raw ? block.data() : packed.data();
    const size_t stored_len = raw ? block_size : size_t(len);
    pointers.push_back(data.size() | (raw ? 1ull << 63 : 0));
    sums.push_back(uint32_t(adler32(adler32(0, nullptr, 0), stored, uInt(stored_len))));
    data.insert(data.end(), stored, stored + stored_len);
  }
  // The tables take 8 bytes of pointer and 4 of checksum per block. With two blocks, the pointers
  // are at 32 and 40, the checksums at 48 and 52, and the data starts at 56; the pointers count
  // from there.
  Bytes out(32 + 12 * blocks);
  wr_le32(out.data(), 0xB10BC001);
  wr_le32(out.data() + 4, 0);
  wr_le64(out.data() + 8, data.size());
  wr_le64(out.data() + 16, img.size);
  wr_le32(out.data() + 24, block_size);
  wr_le32(out.data() + 28, uint32_t(blocks));
  for (uint64_t i = 0; i < blocks; ++i) {
    wr_le64(out.data() + 32 + 8 * i, pointers[i]);
    wr_le32(out.data() + 32 + 8 * blocks + 4 * i, sums[i]);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// ---- Compression ----------------------------------------------------------------------

namespace {

// Produces a bare LZMA stream without a header, so a decoder has to get these settings elsewhere.
// write_wia records them by hand, which is why dict_size, lc, lp and pb are fixed here instead of
// being left to the preset.
Bytes lzma_raw(const Bytes& in, lzma_vli filter_id) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 1);
  opt.dict_size = 1 << 20;
  opt.lc = 3;
  opt.lp = 0;
  opt.pb = 2;
  lzma_filter filters[2] = {{filter_id, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) throw std::runtime_error("lzma encoder");
  Bytes out(in.size() + in.size() / 2 + 1024);
  s.next_in = in.data();
  s.avail_in = in.size();
  s.next_out = out.data();
  s.avail_out = out.size();
  // A single call must finish the stream, so the buffer has to hold the whole output; running out
  // of space returns something other than LZMA_STREAM_END and throws.
  lzma_ret r = lzma_code(&s, LZMA_FINISH);
  if (r != LZMA_STREAM_END) throw std::runtime_error("lzma encode");
  out.resize(out.size() - s.avail_out);
  lzma_end(&s);
  return out;
}

Bytes purge_encode(const Bytes& in) {
  Bytes out;
  size_t i = 0;
  while (i < in.size()) {
    while (i < in.size() && in[i] == 0) ++i;
    if (i == in.size()) break;
    // end is one past the last non-zero byte, so zeros are kept only when more data follows before
    // a run of 16. For 20 zeros, two data bytes, 3 zeros, one data byte and 30 zeros, the result
    // is one segment with offset 20 and size 6.
    size_t end = i, zeros = 0, j = i;
    // A segment ends at a zero run long enough to pay for the next segment header.
    for (; j < in.size(); ++j) {
      if (in[j] == 0) {
        if (++zeros >= 16) break;
      } else {
        zeros = 0;
        end = j + 1;
      }
    }
    uint8_t h[8];
    wr_be32(h, uint32_t(i));
    wr_be32(h + 4, uint32_t(end - i));
    out.insert(out.end(), h, h + 8);
    out.insert(out.end(), in.begin() + i, in.begin() + end);
    i = end;
  }
  // The digest covers the segment headers and their data. Empty or all-zero input has no segments
  // and yields just the 20-byte digest of nothing.
  doredo::Sha1Digest d = doredo::Sha1::of(out.data(), out.size());
  out.insert(out.end(), d.begin(), d.end());
  return out;
}

}  // namespace

Bytes compress(uint32_t method, const Bytes& in, bool zstd_content_size) {
  switch (method) {
    case kNone: return in;
    case kPurge: return purge_encode(in);
    case kBzip2: {
      Bytes out(in.size() + in.size() / 100 + 1024);
      unsigned len = unsigned(out.size());
      if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &len,
                                   reinterpret_cast<char*>(const_cast<uint8_t*>(in.data())), unsigned(in.size()), 1, 0,
                                   0) != BZ_OK)
        throw std::runtime_error("bzip2");
      out.resize(len);
      return out;
    }
    case kLzma: return lzma_raw(in, LZMA_FILTER_LZMA1);
    case kLzma2: return lzma_raw(in, LZMA_FILTER_LZMA2);
    case kZstd: {
      ZSTD_CCtx* c = ZSTD_createCCtx();
      ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 5);
      ZSTD_CCtx_setParameter(c, ZSTD_c_contentSizeFlag, zstd_content_size ? 1 : 0);
      // The checksum follows the same switch as the content size, so turning the flag off removes
      // both from the frame.
      ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, zstd_content_size ? 1 : 0);
      Bytes out(ZSTD_compressBound(in.size()));
      size_t len;
      if (zstd_content_size) {
        len = ZSTD_compress2(c, out.data(), out.size(), in.data(), in.size());
      } else {
        // Streamed, so that the frame carries no content size.
        ZSTD_inBuffer ib{in.data(), in.size(), 0};
        ZSTD_outBuffer ob{out.data(), out.size(), 0};
        size_t left;
        do {
          // ZSTD_e_end has to be repeated until it returns 0, since a non-zero result means that
          // output is still waiting to be flushed.
          left = ZSTD_compressStream2(c, &ob, &ib, ZSTD_e_end);
        } while (!ZSTD_isError(left) && left != 0);
        len = ZSTD_isError(left) ? left : ob.pos;
      }
      // An error code is carried in len past this point so that the context is freed before either
      // path throws.
      ZSTD_freeCCtx(c);
      if (ZSTD_isError(len)) throw std::runtime_error("zstd");
      out.resize(len);
      return out;
    }
  }
  throw std::invalid_argument("method");
}

// ---- WIA and RVZ ---------------------------------------------------------------------

namespace {

// RVZ packing: each sector's tail that matches the sector's padding becomes a seed run.
Bytes pack_group(const Image& img, uint64_t start, const Bytes& data, bool* any_seed) {
  Bytes out;
  *any_seed = false;
  // Writes a 4-byte length and that many bytes of the group, or nothing for an empty range. The
  // positions count from the group's start, not the disc's.
  auto literal = [&](size_t from, size_t to) {
    if (from >= to) return;
    uint8_t h[4];
    wr_be32(h, uint32_t(to - from));
    out.insert(out.end(), h, h + 4);
    out.insert(out.end(), data.begin() + from, data.begin() + to);
  };
  // Start of the bytes not yet written; they are held back until a seed run interrupts them or the
  // group ends, so literals can span several sectors.
  size_t lit_from = 0;
  nod::PaddingGenerator gen;
  Bytes stream(kSector);
  for (uint64_t lo = start; lo < start + data.size();) {
    const uint64_t sector = lo / kSector;
    const uint64_t hi = std::min<uint64_t>(start + data.size(), (sector + 1) * kSector);
    uint32_t seed[17];
    console_seed(img.game_code, img.disc_num, uint32_t(sector), seed);
    gen.start(seed, 0);
    gen.generate(stream.data(), stream.size());
    uint64_t p = hi;
    while (p > lo && data[size_t(p - 1 - start)] == stream[size_t((p - 1) % kSector)]) --p;
    // A run costs 72 bytes, 4 for its length and 68 for the 17 seed words, so matches under 80
    // bytes stay literal. This also drops short matches that arise by chance at the end of file
    // data.
    if (hi - p >= 4 + 68 + 8) {
      literal(lit_from, size_t(p - start));
      uint8_t h[4];
      // The top bit tells a seed run from a literal. Where a file ends 0x100 bytes into a sector
      // and padding fills the rest, the word is 0x80007F00.
      wr_be32(h, 0x80000000u | uint32_t(hi - p));
      out.insert(out.end(), h, h + 4);
      for (uint32_t w : seed) {
        wr_be32(h, w);
        out.insert(out.end(), h, h + 4);
      }
      lit_from = size_t(hi - start);
      *any_seed = true;
    }
    lo = hi;
  }
  literal(lit_from, data.size());
  return out;
}

void align4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

}  // namespace

Bytes write_wia(const Image& img, const WiaOptions& opt) {
  // The chunk is the number of disc bytes in a group. It should be a multiple of the sector size
  // so that groups after the first also start on sector boundaries.
  const uint64_t C = opt.chunk;
  const uint64_t entry_size = opt.rvz ? 12 : 8;
  struct Raw {
    uint64_t offset, size;
    uint32_t first, count;
  };
  std::vector<Raw> raws;
  // Raw data starts at 0x80 because the first 0x80 bytes are kept in the disc struct. The splits
  // must ascend and lie between 0x80 and the image's size, or the unsigned sizes computed from
  // neighbouring bounds wrap round.
  std::vector<uint64_t> bounds{0x80};
  for (uint64_t s : opt.splits) bounds.push_back(s);
  bounds.push_back(img.size);
  Bytes file(0x124, 0);  // head and disc struct, written last
  Bytes groups;
  std::map<Bytes, std::pair<uint32_t, uint32_t>> seen;  // stored form -> (offset/4, size word)
  uint32_t group_index = 0;
  for (size_t r = 0; r + 1 < bounds.size(); ++r) {
    const uint64_t offset = bounds[r], end = bounds[r + 1];
    // Groups begin at the sector holding the entry's offset, not at the offset itself. For a 4 MiB
    // image without splits and a chunk of 0x200000, the entry says offset 0x80 and size 0x3FFF80,
    // but its two groups start at 0 and 0x200000.
    const uint64_t start = offset - offset % kSector;
    const uint32_t count = uint32_t((end - start + C - 1) / C);
    raws.push_back({offset, end - offset, group_index, count});
    for (uint32_t k = 0; k < count; ++k, ++group_index) {
      const uint64_t gs = start + k * C, ge = std::min(end, gs + C);
      Bytes data = img.bytes(gs, ge - gs);
      uint8_t e[12] = {};
      // A group of zeros gets an all-zero entry and no stored bytes. It still uses up a group
      // index, but on_group is not called for it.
      if (std::all_of(data.begin(), data.end(), [](uint8_t v) { return v == 0; })) {
        groups.insert(groups.end(), e, e + entry_size);
        continue;
      }
      Bytes stored;
      uint32_t size_word, packed_size = 0;
      if (opt.rvz) {
        bool any_seed = false;
        Bytes payload = opt.pack ? pack_group(img, gs, data, &any_seed) : data;
        // Without a seed run, packing would only add a length word, so the plain data is used and
        // packed_size stays 0. A non-zero packed_size therefore marks a packed payload.
        if (!any_seed) payload = data;
        else packed_size = uint32_t(payload.size());
        Bytes comp = opt.method == kNone ? Bytes{} : compress(opt.method, payload, opt.zstd_content_size);
        // RVZ keeps the compressed form only when it is smaller, and the top bit of the size word
        // records that choice. The WIA branch has no such flag and stores the compressor's output
        // even when it grew.
        if (opt.method != kNone && comp.size() < payload.size()) {
          stored = comp;
          size_word = 0x80000000u | uint32_t(comp.size());
        } else {
          stored = payload;
          size_word = uint32_t(payload.size());
        }
      } else {
        stored = compress(opt.method, data);
        size_word = uint32_t(stored.size());
      }
      // The hook runs before the lookup and the write, so a changed form is what gets shared,
      // stored and recorded.
      if (opt.on_group) opt.on_group(group_index, stored, size_word, packed_size);
      Bytes key = stored;
      // The compressed flag is part of the key, so equal bytes that must be decoded differently do
      // not share an entry. With 0x20000 chunks, the groups of twin1.bin and twin2.bin do match
      // and are stored once.
      key.push_back(uint8_t(size_word >> 31));
      uint32_t offset4;
      auto it = opt.dedupe ? seen.find(key) : seen.end();
      if (it != seen.end()) {
        offset4 = it->second.first;
      } else {
        // Offsets are stored divided by 4, so data must start on a multiple of 4. The first stored
        // group starts at 0x124, which is written as 0x49.
        align4(file);
        offset4 = uint32_t(file.size() / 4);
        file.insert(file.end(), stored.begin(), stored.end());
        if (opt.dedupe) seen[key] = {offset4, size_word};
      }
      wr_be32(e, offset4);
      wr_be32(e + 4, size_word);
      if (opt.rvz) wr_be32(e + 8, packed_size);
      groups.insert(groups.end(), e, e + entry_size);
    }
  }

  Bytes raw_table(raws.size() * 24);
  for (size_t i = 0; i < raws.size(); ++i) {
    uint8_t* p = raw_table.data() + 24 * i;
    wr_be64(p, raws[i].offset);
    wr_be64(p + 8, raws[i].size);
    wr_be32(p + 16, raws[i].first);
    wr_be32(p + 20, raws[i].count);
  }
  if (opt.on_tables) opt.on_tables(raw_table, groups);
  Bytes raw_stored = compress(opt.method, raw_table, opt.zstd_content_size);
  Bytes group_stored = compress(opt.method, groups, opt.zstd_content_size);
  // Called before the offsets and sizes are taken, so the header describes the tables as the hook
  // leaves them.
  if (opt.on_stored_tables) opt.on_stored_tables(raw_stored, group_stored);
  align4(file);
  const uint64_t raw_off = file.size();
  file.insert(file.end(), raw_stored.begin(), raw_stored.end());
  align4(file);
  const uint64_t group_off = file.size();
  file.insert(file.end(), group_stored.begin(), group_stored.end());
  align4(file);

  // Taken after the last insertion, because growing the file could move its storage and leave the
  // pointer dangling.
  uint8_t* ds = file.data() + 0x48;
  wr_be32(ds + 0x00, 1);
  wr_be32(ds + 0x04, opt.method);
  wr_be32(ds + 0x08, 9);
  wr_be32(ds + 0x0C, uint32_t(C));
  img.read(0, ds + 0x10, 0x80);
  wr_be32(ds + 0x90, 0);
  wr_be32(ds + 0x94, 0x30);
  wr_be64(ds + 0x98, 0x124);
  // There are no partition entries, so their count is 0 and their hash is that of empty input.
  doredo::Sha1Digest empty = doredo::Sha1::of(nullptr, 0);
  std::memcpy(ds + 0xA0, empty.data(), 20);
  wr_be32(ds + 0xB4, uint32_t(raws.size()));
  wr_be64(ds + 0xB8, raw_off);
  wr_be32(ds + 0xC0, uint32_t(raw_stored.size()));
  // This count comes from the table's length after on_tables, so it follows a hook that adds or
  // removes groups, while the raw entry count above is that of the original list.
  wr_be32(ds + 0xC4, uint32_t(groups.size() / entry_size));
  wr_be64(ds + 0xC8, group_off);
  wr_be32(ds + 0xD0, uint32_t(group_stored.size()));
  if (opt.method == kLzma) {
    ds[0xD4] = 5;
    // The decoder properties matching lzma_raw: 0x5D is (pb 2 * 5 + lp 0) * 9 + lc 3 = 93, and the
    // other four bytes are the dictionary size 0x100000 in little-endian order.
    const uint8_t p[5] = {0x5D, 0x00, 0x00, 0x10, 0x00};
    std::memcpy(ds + 0xD5, p, 5);
  } else if (opt.method == kLzma2) {
    ds[0xD4] = 1;
    // LZMA2 packs the dictionary size into one byte: 0x10 is 16, which means 2 << (16 / 2 + 11),
    // again 0x100000.
    ds[0xD5] = 0x10;
  }
  uint8_t* head = file.data();
  std::memcpy(head, opt.rvz ? "RVZ\x01" : "WIA\x01", 4);
  wr_be32(head + 4, 0x01000000);
  wr_be32(head + 8, opt.rvz ? 0x00030000 : 0x00090000);
  wr_be32(head + 0x0C, 0xDC);
  wr_be64(head + 0x24, img.size);
  wr_be64(head + 0x2C, file.size());
  wia_rehash(file);
  return file;
}

// Recomputes both header hashes in place; the file must hold at least the 0x48-byte head. The
// struct's hash comes first because it lies inside the 0x34 bytes that the head's own hash covers.
void wia_rehash(Bytes& file) {
  uint8_t* head = file.data();
  const uint32_t struct_size = rd_be32(head + 0x0C);
  // A struct size patched to reach past the file's end leaves the old struct hash in place, and
  // the head hash is still renewed over the patched size.
  if (0x48 + uint64_t(struct_size) <= file.size()) {
    doredo::Sha1Digest d = doredo::Sha1::of(head + 0x48, struct_size);
    std::memcpy(head + 0x10, d.data(), 20);
  }
  doredo::Sha1Digest h = doredo::Sha1::of(head, 0x34);
  std::memcpy(head + 0x34, h.data(), 20);
}

// ---- Streams and files ---------------------------------------------------------------

NodDiscStream MemStream::stream() {
  NodDiscStream s;
  // The callbacks capture nothing and reach the data through this pointer, so the MemStream must
  // neither move nor be destroyed while the stream is in use.
  s.user_data = this;
  s.read_at = [](void* u, uint64_t off, void* out, size_t len) -> int64_t {
    auto* m = static_cast<MemStream*>(u);
    // An offset past the end is an error, while one exactly at the end reads 0 bytes. Reads near
    // the end are short: with 10 bytes of data, asking for 4 at offset 8 returns 2.
    if (off > m->data.size()) return -1;
    size_t n = std::min<size_t>(len, m->data.size() - size_t(off));
    std::memcpy(out, m->data.data() + off, n);
    return int64_t(n);
  };
  s.stream_len = [](void* u) -> int64_t { return int64_t(static_cast<MemStream*>(u)->data.size()); };
  s.close = [](void* u) { ++static_cast<MemStream*>(u)->closes; };
  return s;
}

std::string write_temp(const Bytes& data, const std::string& suffix) {
  char tmpl[] = "/tmp/nod_test_XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) throw std::runtime_error("mkstemp");
  close(fd);
  // mkstemp needs the X characters at the very end of its template, so the suffix is added by
  // renaming the created file. Nothing here deletes it, so removal is left to the caller.
  std::string path = std::string(tmpl) + suffix;
  std::rename(tmpl, path.c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("fopen");
  if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace nodtest
